// A DNA/protein run's journal: what a crash in the middle of a corrected run
// leaves rebuilds the page with every reading of the samples so far, the
// background readings the run never reports among them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>

#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/journal_modes.h"
#include "records/run_journal_reader.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Compares the floats with memcmp, so equal means the same bits came back from the journal; GainA,
// GainB and Dark are not compared.
bool SameBits(const TExamPoint& a, const TExamPoint& b) {
    return a.X == b.X && a.Time == b.Time && std::memcmp(&a.Reference, &b.Reference, 4) == 0 &&
           std::memcmp(&a.Sample, &b.Sample, 4) == 0 && std::memcmp(&a.Ratio, &b.Ratio, 4) == 0;
}

TEST(DNAProtJournal, RebuildsThePageWithItsBackgroundReadings) {
    // The emulator is one per process; resetting at both ends keeps the options set here out of
    // other tests.
    Emulator::process().reset();
    QTemporaryDir home;
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 40;
    profile->CellCount = 6;
    profile->WaveType = 1;
    profile->AutoCell = true;
    auto inst = std::make_shared<TInstrumentRec>();
    inst->Profile = profile;
    inst->LinkByte = 1;
    inst->setStatus(isReady);
    // Gives two cells their samples, for SampleCells {1, 2} below.
    ASSERT_TRUE(Emulator::process().setOptions("cells=dna:20:0:0.1;dna:40:0:0.1"));
    RecordingOwner owner;
    TDNAProtExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=40,cellcount=6")), inst, &owner,
                      home.path());
    TDNAProtParam p = exam.GetParam();
    p.ExamMethod = 1;
    p.WlRevise = true;
    p.Waves = DNAProtWaves(2600, 2800, true);
    p.Formulas = DNAProtFormulas(1, DNAProtPresetCoefficients(1), true, "1");
    p.SampleCells = {1, 2};
    exam.SetParam(p);
    exam.SetRunOption(1);
    // The journal as the first sample's formulas are reported: what a crash
    // then would have left.
    const QString left = home.filePath("left.abj");
    owner.setListener([&](const ExamMessage& m) {
        // QFile::copy does not overwrite an existing file, so left keeps the first copy made.
        if (m.id == WM_EXAM_FORMULA && m.wParam == 0 && m.index == 0) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    // Each message is waited for up to 20 s. The run waits after zeroing until Resume, and a lost
    // link fails the test with its text.
    for (;;) {
        const auto m = owner.next(20s);
        ASSERT_TRUE(m) << "the run did not end";
        if (m->id == WM_ZEROING_DONE) exam.Resume();
        if (m->id == WM_EXAM_DONE) break;
        ASSERT_NE(m->id, WM_EXAM_LINK_LOST) << m->text;
    }
    TJournalContents j;
    // Reads the copy, so the page is rebuilt from what a crash at that point would have left, not
    // from the finished run's journal.
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    const TJournalMode* mode = FindJournalMode(j.Header.Mode);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->FileType, eftDNAProt);
    const QString dpt = home.filePath("recovered.dpt");
    mode->WriteDataFile(j, dpt);
    const TDNAProtRecord r = LoadDNAProtRecord(dpt, home.path());
    EXPECT_EQ(r.Param.Waves, p.Waves);
    EXPECT_EQ(r.Param.Formulas, p.Formulas);
    EXPECT_TRUE(r.Param.WlRevise);
    // Three readings: the first sample's 260, 280 and 320 nm ones, the third being the background
    // reading.
    ASSERT_EQ(r.Points.size(), 3u);
    // Held while the run's points are read.
    auto l = exam.Data->lock();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(r.Points[i], exam.Data->Points[i])) << i;
    EXPECT_EQ(r.Points[2].X, 3200);
    // Cell(0) gives 1, the first of SampleCells.
    EXPECT_EQ(r.Cell(0), 1);
    // After a run that ended, no journal is left in the Temp directory under the home path.
    EXPECT_TRUE(QDir(home.path() + "/Temp").entryList({"*.abj"}, QDir::Files).isEmpty());
    Emulator::process().reset();
}

}  // namespace
