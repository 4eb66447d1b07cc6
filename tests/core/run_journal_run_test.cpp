// Runs and their journals on the emulated instrument: every point a run
// reports is in its journal before the report (so a crash right after it
// loses nothing), a journal holds what the mode needs to rebuild its data
// file, and a run that ends inside the program, however it ends, leaves no
// journal behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>

#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/journal_modes.h"
#include "modes/photometric/photometric_exam.h"
#include "modes/photometric/photometric_journal.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/spectrum_journal.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/run_journal_reader.h"
#include "support/sim_process.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Builds the instrument record a run is given and marks it ready. The serial 4711 and the name
// "Bench <typeId>" are what the journal header checks in the first test compare against.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = true;
    profile->Name = QStringLiteral("Bench %1").arg(typeId);
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->SerialNo = 4711;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

std::shared_ptr<SerialPort> SimPort(const std::string& options) {
    // Opens an in-process emulator port with noise=0 placed ahead of the caller's options, so
    // readings repeat exactly and a flat cell reads its set value.
    return std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0," + options));
}

// Compares the integers with == and each float by its four raw bytes with memcmp. This way a NaN
// matches itself and 0 differs from -0, because a journal must give back exactly the bits the run
// stored.
bool SameBits(const TExamPoint& a, const TExamPoint& b) {
    return a.X == b.X && a.Time == b.Time && a.GainA == b.GainA && a.GainB == b.GainB &&
           std::memcmp(&a.Reference, &b.Reference, 4) == 0 && std::memcmp(&a.Sample, &b.Sample, 4) == 0 &&
           std::memcmp(&a.Ratio, &b.Ratio, 4) == 0 && std::memcmp(&a.Dark, &b.Dark, 4) == 0 &&
           std::memcmp(&a.Factor, &b.Factor, 4) == 0;
}

// Lists the *.abj files in the Temp folder under the home folder the exam was given. An empty list
// means no journal is left there.
QStringList Journals(const QString& home) {
    return QDir(home + "/Temp").entryList({"*.abj"}, QDir::Files);
}

// At every reported point, on the run's own thread: what the journal holds
// then, against the points reported so far.
struct JournalWatch {
    // Guards every field below: onMessage runs on the run's thread, while the test body reads
    // reported, faults and last after the run has ended.
    std::mutex mutex;
    TExam* exam = nullptr;
    int reported = 0;
    std::vector<std::string> faults;
    TJournalContents last;  // the journal as it was at the last point

    void onMessage(const ExamMessage& m) {
        // Only point reports are checked; prompts, zeroing and done messages pass through
        // untouched.
        if (m.id != WM_EXAM_POINT) return;
        std::lock_guard l(mutex);
        ++reported;
        TJournalContents c;
        // The journal is read back from disk at the moment of the report. A point reported before
        // being written therefore shows up as a missing journal or a count mismatch.
        if (ReadRunJournal(exam->JournalPath(), c) != TJournalRead::Read) {
            faults.push_back("no journal at point " + std::to_string(reported));
            return;
        }
        TExamPoint stored;
        {
            // The run's data is locked while the point at the reported index is copied out, since
            // the run thread may still be appending to Points.
            auto dl = exam->Data->lock();
            stored = exam->Data->Points.at(static_cast<size_t>(m.index));
        }
        // The counts must match exactly. With 3 points reported the journal must hold 3, and only
        // then is its last point compared with the stored one.
        if (int(c.Points.size()) != reported)
            faults.push_back("point " + std::to_string(reported) + " reported with " +
                             std::to_string(c.Points.size()) + " journaled");
        else if (!SameBits(c.Points.back(), stored))
            faults.push_back("point " + std::to_string(reported) + " journaled with other values");
        // Each report overwrites this, so after the run it is the journal as it stood at the final
        // point, before the run removed it.
        last = std::move(c);
    }
};

class RunJournalRunTest : public ::testing::Test {
protected:
    // The emulator is process-wide and shared by every port. Resetting it before and after keeps
    // one test's cell settings out of the next.
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }
};

TEST_F(RunJournalRunTest, AScanJournalsEachPointBeforeReportingItAndRemovesTheJournalAtItsEnd) {
    QTemporaryDir home;
    RecordingOwner owner;
    // One reference pass copied for two cells: the journal holds the
    // samples of cell 1, a break, those of cell 2.
    ASSERT_TRUE(Emulator::process().setOptions("cells=flat:0.25;flat:1.5"));
    // The cells were set flat at 0.25 and 1.5 just above, so a later value near 1.5 can only come
    // from cell 2's samples, not from cell 1's.
    TSpectrumExam exam(SimPort("model=40,cellcount=8"), MakeInstrument(40, 8), &owner, home.path());
    JournalWatch watch;
    watch.exam = &exam;
    owner.setListener([&](const ExamMessage& m) { watch.onMessage(m); });
    TSpectrumExamParam p = exam.GetParam();
    // 5000 to 5100 in steps of 10 gives 11 points per cell. With cells 1 and 2 that is 22 reports
    // and a break at index 11.
    p.WaveMin = 5000;
    p.WaveMax = 5100;
    p.Stepping = 10;
    p.SampleCells = {1, 2};
    p.SampleCell = 1;
    p.SpecFileName = home.filePath("Data/run.std");
    exam.SetParam(p);
    exam.SetForceReference(true);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    for (;;) {
        const auto m = owner.next(20s);
        ASSERT_TRUE(m) << "the scan did not end";
        // The forced reference pass ends in WM_ZEROING_DONE and the run waits there. Resume lets
        // it go on to the samples.
        if (m->id == WM_ZEROING_DONE) exam.Resume();
        if (m->id == WM_EXAM_DONE) break;
        ASSERT_NE(m->id, WM_EXAM_LINK_LOST) << m->text;
    }
    std::lock_guard l(watch.mutex);
    // gtest streams the message only when the check fails, so front() is read only when faults is
    // not empty.
    EXPECT_TRUE(watch.faults.empty()) << watch.faults.front();
    ASSERT_EQ(watch.reported, 22);
    const TJournalContents& j = watch.last;
    EXPECT_EQ(j.Breaks, std::vector<int>{11});
    EXPECT_EQ(j.Header.Mode, "spectrum");
    EXPECT_EQ(j.Header.InstrumentType, 40);
    EXPECT_EQ(j.Header.InstrumentSerial, 4711);
    EXPECT_EQ(j.Header.InstrumentName, "Bench 40");
    // What the window's page and the data file are rebuilt from.
    const TSpectrumRecord cell2 = SpectrumRecordFromJournal(j, 1);
    // The record rebuilt from block 1, the 11 samples after the break, must carry the run's
    // parameters unchanged.
    EXPECT_EQ(cell2.Param, p);
    ASSERT_EQ(cell2.Size(), 11);
    EXPECT_EQ(cell2.Points.front().X, 5000);
    EXPECT_NEAR(cell2.Value(0), 1.5, 0.05);  // the sample of cell 2, not 1
    // After WM_EXAM_DONE the journal file is gone and the exam no longer names a journal path.
    EXPECT_TRUE(Journals(home.path()).isEmpty());
    EXPECT_TRUE(exam.JournalPath().isEmpty());
}

TEST_F(RunJournalRunTest, APhotometricJournalRebuildsItsDataFileWithTheCellOfEachReading) {
    QTemporaryDir home;
    RecordingOwner owner;
    // Three flat cells of 0.5, 1 and 2, one for each sample cell.
    ASSERT_TRUE(Emulator::process().setOptions("cells=flat:0.5;flat:1;flat:2"));
    TPhotometricExam exam(SimPort("model=40,cellcount=6"), MakeInstrument(40, 6), &owner, home.path());
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.SampleCells = {1, 2, 3};
    p.Formulas = {{"Diff", "A-B"}};
    exam.SetParam(p);
    exam.SetRunOption(1);
    // A copy of the journal as it stands at the fourth reading: what a
    // crash then would have left.
    const QString left = home.filePath("left.abj");
    // Index 3 is the fourth reading. Copying the journal at that moment keeps a file that the
    // run's removal of its own journal at the end does not touch.
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_POINT && m.index == 3) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    for (;;) {
        const auto m = owner.next(20s);
        ASSERT_TRUE(m) << "the run did not end";
        if (m->id == WM_ZEROING_DONE) exam.Resume();
        if (m->id == WM_EXAM_DONE) break;
        ASSERT_NE(m->id, WM_EXAM_LINK_LOST) << m->text;
    }
    TJournalContents j;
    // The copy must read whole; its header's mode name then selects the journal mode that writes
    // the data file.
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    const TJournalMode* mode = FindJournalMode(j.Header.Mode);
    ASSERT_TRUE(mode);
    const QString pmd = home.filePath("recovered.pmd");
    mode->WriteDataFile(j, pmd);
    const TPhotometricRecord r = LoadPhotometricRecord(pmd, home.path());
    EXPECT_EQ(r.Param.Waves, p.Waves);
    EXPECT_EQ(r.Param.Formulas, p.Formulas);
    EXPECT_EQ(r.Param.SampleCells, p.SampleCells);
    // Only the four points journaled by the time of the copy come back, and each must match the
    // run's own stored point bit for bit.
    ASSERT_EQ(r.Points.size(), 4u);
    auto l = exam.Data->lock();
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(SameBits(r.Points[i], exam.Data->Points[i])) << i;
    EXPECT_EQ(r.Cell(0), 1);
    EXPECT_EQ(r.Cell(1), 2);
    EXPECT_TRUE(Journals(home.path()).isEmpty());
}

TEST_F(RunJournalRunTest, ARunEndedInsideTheProgramLeavesNoJournal) {
    struct EndCase {
        const char* name;
        bool overTerminal;  // the emulator tool on a pseudo-terminal, else the in-process one
        // Each case ends the run after its first point in its own way. The tool is passed in so
        // that the link-lost case can destroy it.
        std::function<void(TSpectrumExam&, RecordingOwner&, std::unique_ptr<test::SimProcess>&)> end;
    } cases[] = {
        {"stopped", false, [](TSpectrumExam& e, RecordingOwner&, auto&) { e.Stop(); }},
        {"released", false, [](TSpectrumExam& e, RecordingOwner&, auto&) { e.Release(); }},
        {"link lost", true,
         [](TSpectrumExam&, RecordingOwner& o, std::unique_ptr<test::SimProcess>& tool) {
             tool.reset();  // the instrument goes away mid-run
             EXPECT_TRUE(o.waitFor(WM_EXAM_LINK_LOST, 20s));
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        RecordingOwner owner;
        std::unique_ptr<test::SimProcess> tool;
        std::shared_ptr<SerialPort> port;
        // Stop and Release use the in-process port. The link-lost case needs a separate emulator
        // process on a pseudo-terminal that can be torn down.
        if (!c.overTerminal) {
            port = SimPort("model=10,timing=wire");  // slow enough to end mid-run
        } else {
            tool = std::make_unique<test::SimProcess>(std::vector<std::string>{"--model", "10", "--timing", "wire"});
            ASSERT_TRUE(tool->ok());
            port = std::shared_ptr<SerialPort>(CreateSerialPort(tool->ptyPath()));
        }
        TSpectrumExam exam(port, MakeInstrument(10, 6), &owner, home.path());
        TSpectrumExamParam p = exam.GetParam();
        p.WaveMin = 5000;
        p.WaveMax = 5300;
        p.Stepping = 10;
        exam.SetParam(p);
        exam.SetRunOption(1);
        ASSERT_TRUE(exam.Start());
        // Waiting for the first point puts the run mid-scan: 5000 to 5300 by 10 is 31 points at
        // the slow wire timing.
        ASSERT_TRUE(owner.waitFor(WM_EXAM_POINT, 20s));
        // Exactly one journal exists while the run is live.
        EXPECT_EQ(Journals(home.path()).size(), 1);
        c.end(exam, owner, tool);
        // However the run ended, its journal file is removed and its path cleared.
        EXPECT_TRUE(Journals(home.path()).isEmpty());
        EXPECT_TRUE(exam.JournalPath().isEmpty());
    }
}

}  // namespace
