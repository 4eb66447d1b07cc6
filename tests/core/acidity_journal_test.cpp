// An acidity run's journal: what a crash after the first sample leaves
// rebuilds an .adt page with that sample's readings as measured and the
// run's method (three wavelengths, its formula, unit and curve choice); a
// run that ends removes its journal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>

#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/acidity/acidity_exam.h"
#include "modes/acidity/acidity_journal.h"
#include "modes/acidity/acidity_method.h"
#include "modes/acidity/acidity_record_file.h"
#include "modes/journal_modes.h"
#include "records/run_journal_reader.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Compares the floats by their bits, so NaN matches NaN and 0.0 differs from -0.0. GainA and GainB
// are not compared.
bool SameBits(const TExamPoint& a, const TExamPoint& b) {
    return a.X == b.X && a.Time == b.Time && std::memcmp(&a.Reference, &b.Reference, 4) == 0 &&
           std::memcmp(&a.Sample, &b.Sample, 4) == 0 && std::memcmp(&a.Ratio, &b.Ratio, 4) == 0;
}

TEST(AcidityJournal, RebuildsThePageOfTheSamplesMeasuredBeforeACrash) {
    // The emulator is shared by the whole process, so it is reset before and after this test.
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
    // Two sample cells hold indicator samples at pH 5 and pH 9, both with pKa 7.
    ASSERT_TRUE(Emulator::process().setOptions("cells=indicator:5:7;indicator:9:7"));
    RecordingOwner owner;
    TAcidityExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=40,cellcount=6")), inst, &owner,
                      home.path());
    TAcidityParam p = exam.GetParam();
    // Method 3 with three wavelengths, 600, 500 and 700 nm, gives one reading per wavelength for
    // each sample.
    ASSERT_EQ(SetAcidityMethod(p, 3, {6000, 5000, 7000}), TQuantMethodFault::None);
    p.ConcUnit = 2;
    p.ZeroInsert = true;
    p.SampleCells = {1, 2};
    exam.SetParam(p);
    exam.SetRunOption(1);
    const QString left = home.filePath("left.abj");
    // When the first sample's formula (index 0) is posted, the journal is copied aside; that copy
    // is what a crash at that point would leave. The run itself goes on to the end.
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_FORMULA && m.index == 0) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    for (;;) {
        const auto m = owner.next(20s);
        ASSERT_TRUE(m) << "the run did not end";
        // The run waits after zeroing until Resume is called.
        if (m->id == WM_ZEROING_DONE) exam.Resume();
        if (m->id == WM_EXAM_DONE) break;
        ASSERT_NE(m->id, WM_EXAM_LINK_LOST) << m->text;
    }
    TJournalContents j;
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    const TJournalMode* mode = FindJournalMode(j.Header.Mode);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->FileType, eftAcidity);
    const QString adt = home.filePath("recovered.adt");
    mode->WriteDataFile(j, adt);
    const TAcidityRecord r = LoadAcidityRecord(adt, home.path());
    EXPECT_EQ(r.Param.Waves, p.Waves);
    EXPECT_EQ(r.Param.Formulas, p.Formulas);
    EXPECT_EQ(r.Param.ExamMethod, 3);
    EXPECT_EQ(r.Param.ConcUnit, 2);
    EXPECT_TRUE(r.Param.ZeroInsert);
    // No acidity values are expected, since the run only measures.
    EXPECT_TRUE(r.Acidity.empty());
    // One sample read at three wavelengths gives three points.
    ASSERT_EQ(r.Points.size(), 3u);
    // The lock is held while the exam's points are read for the comparison below.
    auto l = exam.Data->lock();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(r.Points[i], exam.Data->Points[i])) << i;
    EXPECT_EQ(r.Cell(0), 1);
    // After the run ends, its Temp directory holds no journal.
    EXPECT_TRUE(QDir(home.path() + "/Temp").entryList({"*.abj"}, QDir::Files).isEmpty());
    Emulator::process().reset();
}

}  // namespace
