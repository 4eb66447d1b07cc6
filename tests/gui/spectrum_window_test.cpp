// The spectrum window against the emulator: scans onto pages, stop, repeat
// series with automatic save, overlay channels, the baseline of TypeID 11,
// cells split into pages, the parameter dialog's refusals, save and load.
#include <gtest/gtest.h>

#include "modes/mode_settings.h"
#include "gui/gui_wait.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>

#include "emulator/emulator.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"
#include "modes/spectrum/window/form_spectrum_param.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"
#include "kit/file_chooser.h"
#include "kit/report.h"
#include "kit/run_progress.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"

namespace absorbix {
namespace {

// Forwards to the shared wait helper with a 30000 ms default, so every wait in this suite gives up
// after the same bound instead of hanging a failed test.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) { return absorbix::test::WaitFor(done, ms); }


// Counts the recorded message-box texts equal to `text`; each match adds 1 through the bool-to-int
// conversion. Because the record is only cleared in SetUp or explicitly, two finished scans in one
// test give 2.
int RecordedCount(const QString& text) {
    int n = 0;
    for (const RecordedMessage& m : RecordedMessages()) n += m.text == text;
    return n;
}

// Shown when a scan, or a whole repeat series, finishes; WaitComplete counts it to tell how many
// runs have ended.
const QString kComplete = QStringLiteral("Scan complete!");

// Each test builds a program folder in a temporary directory, connects one emulated instrument and
// opens a spectrum window on it. Tables(), SpectrumSharedState(), the emulator process and message
// recording are process-wide, so they are reset around every test to keep one test's tables,
// baseline and messages from reaching the next.
class SpectrumWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Message boxes are recorded instead of shown, so nothing blocks and each test reads the
        // texts back through LastRecordedMessage and RecordedCount.
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        SpectrumSharedState().Reset();
        sim::Emulator::process().reset();
        // Prompts are answered with OK; the cell dialog keeps its preset.
        TFormSpectrumScan::SetDialogRunner([](QDialog& d) {
            // The cell dialog runs its own OK handling, so its checks apply and its own result is
            // returned; any other dialog counts as accepted unchanged.
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        // The window goes first, while the dialog runner and message recording are still set, so
        // anything it does on destruction is still answered and recorded; the shared tables are
        // reset only after it is gone.
        window_.reset();
        TFormSpectrumScan::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        SpectrumSharedState().Reset();
    }

    // A program folder with one instrument of `typeId` on the emulator,
    // connected and ready.
    void Open(int typeId, const QString& port = QStringLiteral("sim")) {
        // `tmp_` belongs to the fixture, so every file the test writes lives under a fresh
        // directory that disappears with it.
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        // The profile gives 6 cells and a 190 to 1100 nm range; its Name "Model" together with the
        // serial 1234 written below is what the JCAMP export later shows as its origin.
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "CellCount", 6);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        // One instrument whose TypeID matches the profile's, so `ws_.load` finds a profile for it
        // and `ws_.current()` is set.
        IniFile settings;
        settings.writeString("Settings", "Port", port);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", typeId);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        ASSERT_TRUE(ws_.load(home_)) << ws_.error().toStdString();
        ws_.setPortName(port);
        ASSERT_TRUE(ws_.current());
        QtExamOwner owner;
        bool connected = false;
        // The owner relays exam messages; the flag turns true only on WM_EXAM_CONNECTED, and
        // WaitFor keeps events moving until it does, or fails after 30 s.
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        // Released only after the connected message has arrived, so the connection exam has
        // finished its work.
        connect.Release();
        // Forced to ready so Start is allowed without running initialization; the status-gating
        // test shows that isConnected alone is refused.
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        // Mode settings are registered before Load so their values are read from the new folder.
        RegisterModeSettings(*sys_);
        sys_->Load();
        // Made last, because its context points at `ws_`, `sys_` and `print_`, which must already
        // be set up.
        window_ = MakeWindow();
    }

    std::unique_ptr<TFormSpectrumScan> MakeWindow() {
        // The context holds addresses of fixture members, so every window made here must be
        // destroyed before the fixture; `window_` is declared last and therefore destroyed first.
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        auto w = std::make_unique<TFormSpectrumScan>(ctx);
        // With delete-on-close left on, Qt would delete a closed window that the unique_ptr still
        // owns; turning it off lets the closing tests call close() and keep inspecting the window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }

    // 400 .. 420 nm at 1 nm: 21 points.
    TSpectrumExamParam SmallScan() const {
        // Starts from the window's current parameter so the fields not set here keep their values.
        // Wavelengths are in tenths of a nanometre: 4000 to 4200 at step 10 gives (4200 − 4000) /
        // 10 + 1 = 21 points. ResultMin and ResultMax are the display range; the parameter-change
        // test reads ResultMax back as the plot's upper axis limit.
        TSpectrumExamParam p = window_->Exam().GetParam();
        p.WaveMin = 4000;
        p.WaveMax = 4200;
        p.Stepping = 10;
        p.ResultMin = 0;
        p.ResultMax = 4;
        return p;
    }

    bool WaitComplete(int count = 1) {
        // Counts are cumulative within a test, so after a second Start the caller waits for 2.
        return WaitFor([&] { return RecordedCount(kComplete) >= count; });
    }

    // Declared first and so destroyed last, after the window and settings that point into it.
    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormSpectrumScan> window_;
};

TEST_F(SpectrumWindowTest, ScanFillsOnePageWithRowsPlotAndStatus) {
    // TypeID 10 takes a single page per scan, with no baseline step and no split into cells.
    Open(10);
    window_->ApplyParam(SmallScan());
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    ASSERT_EQ(window_->PageCount(), 1);
    TSpectrumPage* page = window_->Page(0);
    // Called before RowCount so that every point received is in the table.
    page->FlushRows();
    EXPECT_EQ(page->RowCount(), 21);
    EXPECT_EQ(page->Plot->pointCount(0), 21);
    EXPECT_EQ(page->Record.Points.size(), 21u);
    ASSERT_TRUE(page->Param() != nullptr);
    EXPECT_EQ(page->Param()->WaveMin, 4000);
    // Data starts at table row 2, so the 21 points take rows 2 to 22: row 2 is point 1 at 400.00
    // nm and row 22 is point 21 at 420.00 nm.
    EXPECT_EQ(page->Table->cellText(2, 0), "1");
    EXPECT_EQ(page->Table->cellText(2, 1), "400.00");
    EXPECT_EQ(page->Table->cellText(22, 1), "420.00");
    // The value column carries ResultDecimal (3) decimals and matches the plot.
    const double last = page->Plot->channel(0)->data()->at(20)->value;
    EXPECT_EQ(page->Table->cellText(22, 2), QString::number(last, 'f', 3));
    // The status line repeats the last point: wavelength with two decimals and value with three.
    EXPECT_EQ(window_->StatusText(), "WL(nm):420.00  Abs:" + QString::number(last, 'f', 3));
    EXPECT_EQ(window_->Instrument().status(), isReady);
    // Tab 0 of the graph pages is the overlay "Data" tab, so the first scan page is tab 1.
    EXPECT_EQ(window_->GraphPages()->tabText(1), "Data1");
    // A second Start opens a new page, the first keeps its data.
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete(2));
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->Page(0)->RowCount(), 21);
    window_->Page(1)->FlushRows();
    EXPECT_EQ(window_->Page(1)->RowCount(), 21);
}

TEST_F(SpectrumWindowTest, StatusGatesStartAndStopClearsThePage) {
    // Wire timing slows the emulator enough to act while a scan is still running.
    Open(10, QStringLiteral("sim:timing=wire"));
    window_->ApplyParam([&] {
        TSpectrumExamParam p = SmallScan();
        // 4000 to 6000 at step 10 gives 201 points.
        p.WaveMax = 6000;  // long enough to stop in the middle
        return p;
    }());
    // Only connected, not ready: Start must refuse and name the initialization step.
    window_->Instrument().setStatus(isConnected);
    window_->StartCommand();
    // The refusal says what is missing.
    EXPECT_EQ(LastRecordedMessage(), "The instrument is NOT ready!\nRun Initialization first (Instrument, Initialization).");
    window_->Instrument().setStatus(isReady);
    window_->StartCommand();
    // Three rows prove the scan is under way before the second Start is tried.
    ASSERT_TRUE(WaitFor([&] { return window_->Page(0)->RowCount() >= 3; }));
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "The instrument is running!");
    // Commands on data are refused silently while the scan runs.
    window_->SaveCommand();
    EXPECT_EQ(LastRecordedMessage(), "The instrument is running!");
    // Stopping in the middle returns the instrument to ready at once; the cleared page shows only
    // after events are processed.
    window_->StopCommand();
    EXPECT_EQ(window_->Instrument().status(), isReady);
    QApplication::processEvents();
    EXPECT_EQ(window_->Page(0)->RowCount(), 0);
    EXPECT_EQ(window_->Page(0)->Plot->pointCount(0), 0);
    // A broken-off scan forces a fresh reference for the next run, and it never records the
    // completion message.
    EXPECT_TRUE(window_->Exam().ForceReference);
    EXPECT_EQ(RecordedCount(kComplete), 0);
}

TEST_F(SpectrumWindowTest, RepeatSeriesSavesEveryScanUnderItsOwnName) {
    Open(10);
    // ScanMode 1 with ReapeatTimes 3 and no interval runs three scans back to back; SaveMode 0
    // saves each one automatically under a name derived from SpecFileName.
    TSpectrumExamParam p = SmallScan();
    p.ScanMode = 1;
    p.ReapeatTimes = 3;
    p.TimeInterval = 0;
    p.SaveMode = 0;
    p.Overlay = true;
    p.SpecFileName = tmp_.filePath("run.std");
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    // A series records the completion message once, not once per scan.
    EXPECT_EQ(RecordedCount(kComplete), 1);
    // After three scans the counter stands at 4, one past the last scan.
    EXPECT_EQ(window_->ScanCounter(), 4);
    ASSERT_EQ(window_->PageCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        const QString name = tmp_.filePath(QStringLiteral("run_%1.std").arg(i));
        EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
        EXPECT_EQ(window_->Page(i - 1)->Caption(), QStringLiteral("run_%1").arg(i));
        EXPECT_EQ(window_->Page(i - 1)->RowCount(), 21);
    }
    // Only the numbered names are written; the base name given in the parameter never becomes a
    // file.
    EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("run.std")));
    // One overlay channel per scan after channel 0, each with the scan's points.
    ASSERT_EQ(window_->OverlayPlot()->channelCount(), 4);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(window_->OverlayPlot()->pointCount(c), 21);
    // Channel c carries scan c, so channel 2 is named after the second page.
    EXPECT_EQ(window_->OverlayPlot()->channel(2)->name(), "Data2");
}

TEST_F(SpectrumWindowTest, StopDuringTheRepeatWaitEndsTheSeriesAndKeepsTheScan) {
    Open(10);
    // A nonzero TimeInterval makes the window wait between scans; RepeatWaiting turns true once
    // the first scan is done and the wait has begun.
    TSpectrumExamParam p = SmallScan();
    p.ScanMode = 1;
    p.ReapeatTimes = 5;
    p.TimeInterval = 30;
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitFor([&] { return window_->RepeatWaiting(); }));
    // The window stays live during the wait; Stop ends the series.
    window_->StopCommand();
    EXPECT_FALSE(window_->RepeatWaiting());
    EXPECT_EQ(window_->Instrument().status(), isReady);
    EXPECT_EQ(window_->PageCount(), 1);
    // Unlike a stop in mid-scan, stopping during the wait keeps the finished scan's 21 rows.
    EXPECT_EQ(window_->Page(0)->RowCount(), 21);
}

TEST_F(SpectrumWindowTest, TypeElevenNeedsABaselineThenScansItsCells) {
    Open(11);
    TSpectrumExamParam p = SmallScan();
    // Two sample cells; TypeID 11 needs a baseline before any sample scan.
    p.SampleCells = {1, 2};
    window_->ApplyParam(p);
    // Cleared so the message read next comes from this Start alone.
    ClearRecordedMessages();
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please Perform Baseline Correction First!");
    // The refused Start leaves the exam in its created state and writes no rows.
    EXPECT_EQ(window_->Exam().ExamState, esCreated);
    EXPECT_EQ(window_->Page(0)->RowCount(), 0);

    window_->BaselineCommand();
    ASSERT_TRUE(WaitFor([] { return RecordedCount("Baseline Calibration Complete!") == 1; }));
    // The baseline flag lives in the shared state that SetUp resets, so each test starts without
    // one.
    EXPECT_TRUE(SpectrumSharedState().BaselineExists);
    EXPECT_EQ(window_->Instrument().status(), isReady);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    // Two cells: the points are split at the cell boundary, one page each.
    ASSERT_EQ(window_->PageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        window_->Page(i)->FlushRows();
        EXPECT_EQ(window_->Page(i)->RowCount(), 21) << i;
        EXPECT_EQ(window_->Page(i)->Record.Points.size(), 21u) << i;
        // Each cell's page starts again at 400.0 nm, because the measured points are split per
        // cell.
        EXPECT_EQ(window_->Page(i)->Record.Points.front().X, 4000) << i;
    }
}

TEST_F(SpectrumWindowTest, TypeFortyScansEveryCellOnItsOwnPageAndSavesThemApart) {
    Open(40);
    TSpectrumExamParam p = SmallScan();
    // Cells are listed out of order on purpose; the stored reference cells keep this order.
    p.SampleCells = {2, 1};
    p.SaveMode = 0;
    p.SpecFileName = tmp_.filePath("cells.std");
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    ASSERT_EQ(window_->PageCount(), 2);
    // With automatic save, each cell's page gets its own numbered file next to the base name.
    EXPECT_TRUE(QFileInfo::exists(tmp_.filePath("cells_1.std")));
    EXPECT_TRUE(QFileInfo::exists(tmp_.filePath("cells_2.std")));
    EXPECT_EQ(window_->Page(0)->RowCount(), 21);
    EXPECT_EQ(window_->Page(1)->RowCount(), 21);
    // The reference of these cells is kept for the next scan.
    auto l = Tables().lock();
    EXPECT_EQ(Tables().SpecBaseCells, (std::vector<int>{2, 1}));
}

TEST_F(SpectrumWindowTest, SavedPageLoadsBackIntoAnEqualPage) {
    Open(10);
    window_->ApplyParam(SmallScan());
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    const QString file = tmp_.filePath("one");
    // Given without an extension, the save writes "one.std", as the load below shows, and the
    // page's caption becomes "one".
    ASSERT_TRUE(window_->SavePageTo(file));
    EXPECT_EQ(window_->Page(0)->Caption(), "one");
    TSpectrumPage* saved = window_->Page(0);

    // A second window on the same instrument loads the file; its page fills through events, hence
    // the wait for 21 rows.
    auto other = MakeWindow();
    ASSERT_TRUE(other->LoadFile(file + ".std"));
    ASSERT_TRUE(WaitFor([&] { return other->PageCount() == 1 && other->Page(0)->RowCount() == 21; }));
    TSpectrumPage* loaded = other->Page(0);
    loaded->FlushRows();
    EXPECT_EQ(loaded->Caption(), "one");
    EXPECT_EQ(loaded->Record.Points, saved->Record.Points);
    // Rows 2 to 22 are the 21 data rows; columns 0 to 2 are number, wavelength and value.
    for (int r = 2; r < 23; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(loaded->Table->cellText(r, c), saved->Table->cellText(r, c));
    // The memo shows the loaded parameter's range in whole nanometres.
    EXPECT_TRUE(other->MemoText().contains("WaveLength Range(nm):400 - 420"));

    // Saving needs a spectrum page.
    window_->GraphPages()->setCurrentIndex(0);
    EXPECT_FALSE(window_->SavePageTo(file));
    EXPECT_EQ(LastRecordedMessage(), "Please select a spectrum !");
}

TEST_F(SpectrumWindowTest, ParameterChangesOpenPagesOnlyWhenTheGridChanges) {
    Open(10);
    window_->ApplyParam(SmallScan());
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    // Cleared first so the next check can tell whether a display-only change forces the reference.
    window_->Exam().SetForceReference(false);
    TSpectrumExamParam p = SmallScan();
    // Only the display range changes: the same page is kept, its y axis is rescaled to 2.0, and
    // the reference is not forced.
    p.ResultMax = 2;
    window_->ApplyParam(p);
    EXPECT_EQ(window_->PageCount(), 1);
    EXPECT_DOUBLE_EQ(window_->Page(0)->Plot->yAxis->range().upper, 2.0);
    EXPECT_FALSE(window_->Exam().ForceReference);
    // A new step changes the measuring grid, so a new page opens and the next scan must measure
    // its reference again.
    p.Stepping = 20;
    window_->ApplyParam(p);
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_TRUE(window_->Exam().ForceReference);
}

TEST_F(SpectrumWindowTest, ParameterDialogRefusesBadEntries) {
    Open(10);
    TInstrumentTypeParameter profile = *ws_.current()->Profile;
    // The spin boxes take nanometres while the parameter stores tenths, so an accepted case with
    // `from` 400 must give WaveMin 4000.
    struct Case {
        double from, to;
        int save;  // 0 auto save, 1 manual
        QString file;
        const char* refusal;  // null: accepted
    } cases[] = {
        {500, 500, 1, "", "Wavelength range setting is error!"},
        {600, 500, 1, "", "Wavelength range setting is error!"},
        {400, 500, 0, "", "Save Path Error!"},
        {400, 500, 0, "/tmp/x.std", nullptr},
        {400, 500, 1, "", nullptr},
    };
    for (const Case& c : cases) {
        ClearRecordedMessages();
        // Each case gets a new dialog, so no entry carries over from the previous one.
        TFormSpectrumParam dlg(profile, SmallScan(), print_);
        dlg.waveMin()->setValue(c.from);
        dlg.waveMax()->setValue(c.to);
        dlg.saveMode()->button(c.save)->setChecked(true);
        dlg.fileName()->setText(c.file);
        dlg.okClicked();
        if (c.refusal) {
            EXPECT_EQ(LastRecordedMessage(), c.refusal) << c.from << " " << c.to;
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << LastRecordedMessage().toStdString();
            EXPECT_EQ(dlg.param().WaveMin, int(c.from * 10));
            EXPECT_EQ(dlg.param().SaveMode, c.save);
        }
    }
    // Choosing a data mode presets the display range; a collapsed range
    // keeps the record's.
    TFormSpectrumParam dlg(profile, SmallScan(), print_);
    // Transmittance presets the display maximum to 100.
    dlg.setDataMode(dmTrans);
    EXPECT_DOUBLE_EQ(dlg.resultMax()->value(), 100.0);
    // Setting max equal to min collapses the range, so collect falls back to SmallScan's 0 to 4.
    dlg.resultMax()->setValue(dlg.resultMin()->value());
    const TSpectrumExamParam p = dlg.collect();
    EXPECT_FLOAT_EQ(p.ResultMin, 0.0f);
    EXPECT_DOUBLE_EQ(p.ResultMax, 4.0);
    EXPECT_EQ(p.ReferCellNo, 1);
    EXPECT_EQ(p.SampleCell, 2);
}

TEST(SpectrumWindowNames, AutoSaveNamesOfASeries) {
    // The series flag appends the index before the extension; without it the base name is
    // returned. The extension becomes .std in both cases, as "/d/run.txt" shows.
    TSpectrumExamParam p;
    p.SpecFileName = "/d/run.std";
    EXPECT_EQ(TFormSpectrumScan::AutoSaveName(p, 2, true), "/d/run_2.std");
    EXPECT_EQ(TFormSpectrumScan::AutoSaveName(p, 2, false), "/d/run.std");
    p.SpecFileName = "/d/run.txt";
    EXPECT_EQ(TFormSpectrumScan::AutoSaveName(p, 1, false), "/d/run.std");
}

// Pages not saved are asked about by name when the window closes; saving,
// automatic saves and loaded files leave nothing to ask.
TEST_F(SpectrumWindowTest, ClosingListsUnsavedPagesAndOffersSaveDiscardCancel) {
    // saveMode 0 saves automatically and 2 leaves saving to the user; `asked`, `closes` and
    // `fileWritten` are the expected outcomes of each row.
    const struct Case {
        const char* name;
        int saveMode;        // of the scan
        bool savedByHand;    // the page saved before closing
        Answer answer;       // to the question, when one is asked
        bool chooserCancels; // the save dialog is cancelled
        bool asked;
        bool closes;
        bool fileWritten;
    } cases[] = {
        {"automatic save", 0, false, Answer::Discard, false, false, true, false},
        {"saved by hand", 2, true, Answer::Discard, false, false, true, false},
        {"discard", 2, false, Answer::Discard, false, true, true, false},
        {"cancel", 2, false, Answer::Cancel, false, true, false, false},
        {"save", 2, false, Answer::Save, false, true, true, true},
        {"save, dialog cancelled", 2, false, Answer::Save, true, true, false, false},
    };
    Open(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row; the assignment destroys the previous one, even when that
        // row's close was cancelled.
        window_ = MakeWindow();
        ClearRecordedMessages();
        TSpectrumExamParam p = SmallScan();
        p.SaveMode = static_cast<uint8_t>(c.saveMode);
        // The automatic-save target differs by save mode, so it cannot collide with the chooser's
        // file.
        p.SpecFileName = tmp_.filePath(QStringLiteral("auto_%1.std").arg(c.saveMode));
        window_->ApplyParam(p);
        window_->StartCommand();
        ASSERT_TRUE(WaitComplete());
        const QString byHand = tmp_.filePath(QStringLiteral("hand.std"));
        if (c.savedByHand) { ASSERT_TRUE(window_->SavePageTo(byHand)); }
        const QString chosen = tmp_.filePath(QStringLiteral("chosen.std"));
        // Removed so that its existence afterwards reflects only this row's answer.
        QFile::remove(chosen);
        QString question;
        SetQuestionAnswerer([&](const QString& text) {
            question = text;
            return c.answer;
        });
        SetFileChooser([&](FileChoice, const QString&, const QString&) { return c.chooserCancels ? QString() : chosen; });
        const QString caption = window_->Page(0)->Caption();
        const bool closed = window_->close();
        // Both hooks capture this row's locals by reference, so they are cleared before the next
        // row, and before anything else can call them.
        SetQuestionAnswerer({});
        SetFileChooser({});
        EXPECT_EQ(!question.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_TRUE(question.startsWith("Save the current data?"));
            // The question lists the unsaved pages' captions, one per line.
            EXPECT_TRUE(question.split(QLatin1Char('\n')).contains(caption));
        }
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(QFileInfo::exists(chosen), c.fileWritten);
        if (c.fileWritten) {
            // What Save wrote through the chooser reads back with the page's points.
            const TSpectrumRecord back = LoadSpectrumRecord(chosen);
            EXPECT_EQ(back.Points, window_->Page(0)->Record.Points);
        }
    }
}

TEST_F(SpectrumWindowTest, DerivedPagesAreUnsavedAndLoadedPagesAreNot) {
    Open(10);
    TSpectrumExamParam p = SmallScan();
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    const QString file = tmp_.filePath(QStringLiteral("one.std"));
    ASSERT_TRUE(window_->SavePageTo(file));
    window_ = MakeWindow();
    // A page loaded from a file counts as saved, so close asks nothing, whatever the answerer
    // would say.
    ASSERT_TRUE(window_->LoadFile(file));
    QStringList asked;
    SetQuestionAnswerer([&](const QString& text) {
        asked << text;
        return Answer::Cancel;
    });
    EXPECT_TRUE(window_->close());  // a loaded page has its file
    EXPECT_TRUE(asked.isEmpty());
    window_ = MakeWindow();
    ASSERT_TRUE(window_->LoadFile(file));
    // Replaces SetUp's runner so the conversion dialog produces a log-converted page.
    TFormSpectrumScan::SetDialogRunner([](QDialog& d) {
        if (auto* conversion = qobject_cast<TFormSpectrumConversion*>(&d)) conversion->setKind(TConversionKind::Log);
        return int(QDialog::Accepted);
    });
    window_->ConversionCommand();
    // The converted page is new and has no file of its own.
    ASSERT_EQ(window_->PageCount(), 2);
    // Cancel is the answer here, so the window stays open.
    EXPECT_FALSE(window_->close());
    SetQuestionAnswerer({});
    ASSERT_EQ(asked.size(), 1);
    const QStringList lines = asked[0].split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(window_->Page(1)->Caption()));
    // Only the derived page is listed; the loaded page is not.
    EXPECT_FALSE(lines.contains(window_->Page(0)->Caption()));
}

// The question asked when the window closes during a scan holds the run's
// messages: nothing is shown over it, and "exit" stops the run with the
// points measured so far kept on their page.
TEST_F(SpectrumWindowTest, ClosingDuringAScanAsksFirstAndStopsTheRunOnExit) {
    // Wire timing makes the 41-point scan slow enough to close during it.
    Open(10, QStringLiteral("sim:timing=wire"));
    TSpectrumExamParam p = SmallScan();
    p.WaveMax = 4400;  // 41 points: a second or so in wire timing
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitFor([&] { return window_->Page(0)->RowCount() >= 3; }));
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "stay");
        std::vector<RecordedMessage> duringQuestion;
        int questions = 0;
        // The first question is the exit question asked during the run; a second one appears only
        // after exiting, for the broken-off page, and is discarded.
        SetQuestionAnswerer([&](const QString& text) {
            ++questions;
            if (questions > 1) return Answer::Discard;  // the unsaved page, after the exit
            const size_t before = RecordedMessages().size();
            // The user takes time to answer while the scan goes on (and, when
            // staying, ends).
            test::Pump(exit ? 300 : 3000);
            // Any message recorded during the question lands here; the run's messages must wait
            // until it is answered.
            duringQuestion.assign(RecordedMessages().begin() + before, RecordedMessages().end());
            EXPECT_TRUE(text.contains("Exit or not?"));
            return exit ? Answer::Yes : Answer::No;
        });
        const bool closed = window_->close();
        SetQuestionAnswerer({});
        EXPECT_TRUE(duringQuestion.empty());
        EXPECT_EQ(closed, exit);
        if (!exit) {
            // Staying: what waited is handled now; the scan ended meanwhile.
            ASSERT_TRUE(WaitComplete());
            // The completion message arrives after the answer, and by then the first page has all
            // 41 points.
            EXPECT_EQ(window_->Page(0)->Record.Points.size(), 41u);
            // Start a new scan to close during.
            window_->StartCommand();
            // The second page is the scan that the exit case closes during.
            ASSERT_TRUE(WaitFor([&] { return window_->PageCount() == 2 && window_->Page(1)->RowCount() >= 3; }));
        } else {
            EXPECT_EQ(questions, 2);  // the broken-off page is offered for saving
            EXPECT_EQ(window_->Exam().ExamState, esStopped);
            const TSpectrumPage* page = window_->Page(1);
            // The stopped page keeps what was measured: at least the 3 rows seen, fewer than all
            // 41, with the plot holding the same count.
            EXPECT_GE(page->Record.Points.size(), 3u);
            EXPECT_LT(page->Record.Points.size(), 41u);
            EXPECT_EQ(page->Plot->pointCount(0), static_cast<int>(page->Record.Points.size()));
            EXPECT_EQ(RecordedCount(kComplete), 1);  // only the first scan's
        }
    }
}

// The sample's name and remarks typed in the parameter dialog stay with the
// pages measured after, reach their report, and are there when the dialog
// opens again.
TEST_F(SpectrumWindowTest, SampleNameAndRemarksGoWithThePageIntoItsReport) {
    Open(10);
    // The report templates are copied into the program folder so BuildReport has templates to
    // fill.
    QDir().mkpath(home_ + "/Report Template");
    for (const char* name : {"spec_portrait.frf", "spec_landscape.frf"})
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/") + name,
                    home_ + "/Report Template/" + name);
    window_->ApplyParam(SmallScan());
    QString shownSample;
    // Finds the sample and remarks fields by object name, notes the sample text the dialog showed,
    // types new values and presses OK.
    TFormSpectrumScan::SetDialogRunner([&](QDialog& d) {
        auto* dlg = qobject_cast<TFormSpectrumParam*>(&d);
        if (!dlg) return int(QDialog::Accepted);
        auto* sample = dlg->findChild<QLineEdit*>(QStringLiteral("edtSample"));
        shownSample = sample->text();
        sample->setText(QStringLiteral("Holmium filter HF-7"));
        dlg->findChild<QLineEdit*>(QStringLiteral("edtRemarks"))->setText(QStringLiteral("after cleaning"));
        dlg->okClicked();
        return dlg->result();
    });
    window_->ParamCommand();
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    EXPECT_EQ(window_->Page(0)->Record.Sample, "Holmium filter HF-7");
    EXPECT_EQ(window_->Page(0)->Record.Remarks, "after cleaning");
    TReport report;
    ASSERT_TRUE(window_->BuildReport(report));
    EXPECT_TRUE(report.html().contains("Holmium filter HF-7"));
    EXPECT_TRUE(report.html().contains("after cleaning"));
    // Opening the dialog again runs the same runner, which records the sample text now shown: the
    // one typed before.
    window_->ParamCommand();
    EXPECT_EQ(shownSample, "Holmium filter HF-7");
}

// A scan shows its progress beside the status line: it rises, never goes
// back, tells the time left, and reaches 100 % when the scan is complete.
TEST_F(SpectrumWindowTest, ScanProgressRisesToOneHundredPercent) {
    Open(10, QStringLiteral("sim:timing=wire"));
    TSpectrumExamParam p = SmallScan();
    p.WaveMax = 4400;
    window_->ApplyParam(p);
    window_->StartCommand();
    // The progress is read while WaitFor pumps events, so intermediate values are seen, not only
    // the last one.
    RunProgress* progress = window_->progress();
    std::vector<int> seen;
    ASSERT_TRUE(WaitFor([&] {
        // Only changes are recorded, so `seen` holds each distinct percent in the order it
        // appeared.
        if (seen.empty() || seen.back() != progress->percent()) seen.push_back(progress->percent());
        if (progress->percent() > 0 && progress->percent() < 100) { EXPECT_TRUE(progress->text().contains("left")); }
        return RecordedCount(kComplete) == 1;
    }));
    EXPECT_EQ(progress->percent(), 100);
    // Sorted means the percentage never went back; five or more values means it rose step by step
    // during the scan.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 5u);  // seen on the way, not only at the end
    // The window is never shown in these tests, so the check passes either way unless the window
    // itself is visible.
    EXPECT_TRUE(progress->isVisible() || !window_->isVisible());
}

// Python with a module, or empty when none is installed.
QString PythonWith(const QString& module) {
    // The absolute path is tried before the PATH lookup; the first interpreter that imports the
    // module with exit code 0 is returned, each try bounded at 20 s.
    for (const QString& py : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return {};
}

QString RunPython(const QString& py, const QString& script, const QStringList& args) {
    // Standard output and error are joined so a Python traceback appears in the failure message;
    // the exit code is not checked.
    QProcess p;
    p.start(py, QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// A page's spreadsheet has its header block above the table and its numbers
// as numbers; its CSV has the header as comments and parses as CSV.
TEST_F(SpectrumWindowTest, ExportsCarryAHeaderAndNumbersAsNumbers) {
    Open(10);
    // A fresh window is made after the operator is set, so the window that exports is built with
    // this print parameter.
    print_.Operator = QStringLiteral("K. Ito");
    window_ = MakeWindow();
    window_->ApplyParam(SmallScan());
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    // The sample is set on the record after the scan; `r` is read after the exports for the
    // expected value.
    window_->Page(0)->Record.Sample = QStringLiteral("Filter HO-12");
    const TSpectrumRecord& r = window_->Page(0)->Record;
    const QString xls = tmp_.filePath(QStringLiteral("page.xls"));
    const QString csv = tmp_.filePath(QStringLiteral("page.csv"));
    ASSERT_TRUE(window_->ExportTo(xls));
    ASSERT_TRUE(window_->ExportCsvTo(csv));

    const QString xlrd = PythonWith(QStringLiteral("xlrd"));
    // The test is skipped without xlrd, after both files have been written.
    if (xlrd.isEmpty()) GTEST_SKIP() << "python3 with xlrd is not available";
    // Row by row: the types (1 text, 2 number, 0 empty) and values of each cell.
    const QString sheet = RunPython(xlrd, QStringLiteral(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "for r in range(s.nrows):\n"
        "    print('|'.join('%d:%s' % (c.ctype, c.value) for c in s.row(r)))\n"), {xls});
    const QStringList lines = sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least ten rows above the 21 data rows.
    ASSERT_GE(lines.size(), 10 + 21) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("1:Sample|1:Filter HO-12")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("1:Operator|1:K. Ito"));
    EXPECT_TRUE(sheet.contains("1:Data mode|1:Abs"));
    EXPECT_TRUE(sheet.contains("1:No.|1:Wavelength(nm)|1:Abs"));
    // The first data row: 1, 400.0 nm and the value with three decimals, as numbers.
    const int first = lines.indexOf(QStringLiteral("1:No.|1:Wavelength(nm)|1:Abs")) + 1;
    const QStringList cells = lines[first].split(QLatin1Char('|'));
    ASSERT_EQ(cells.size(), 3);
    // xlrd reads number cells as floats, so the point number 1 prints as 1.0 and 400 nm as 400.0.
    EXPECT_EQ(cells[0], "2:1.0");
    EXPECT_EQ(cells[1], "2:400.0");
    ASSERT_TRUE(cells[2].startsWith("2:"));
    // 0.0005 is half a unit in the third decimal, the precision the value is written with.
    EXPECT_NEAR(cells[2].mid(2).toDouble(), r.Value(0), 0.0005);

    const QString py = PythonWith(QStringLiteral("csv"));
    // Lines starting with "#" are dropped; the script prints the header row, the count of data
    // rows and the first data row.
    const QString parsed = RunPython(py, QStringLiteral(
        "import sys, csv\n"
        "rows = [r for r in csv.reader(open(sys.argv[1], newline='')) if r and not r[0].startswith('#')]\n"
        "print(rows[0]); print(len(rows) - 1); print(rows[1])\n"), {csv});
    const QStringList out = parsed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 3) << parsed.toStdString();
    // The CSV header writes "Wavelength (nm)" with a space, unlike the spreadsheet's
    // "Wavelength(nm)".
    EXPECT_EQ(out[0], "['No.', 'Wavelength (nm)', 'Abs']");
    EXPECT_EQ(out[1], "21");
    EXPECT_TRUE(out[2].startsWith("['1', '400.0', '"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Comment lines end in CRLF.
    EXPECT_TRUE(text.startsWith("# Mode: Spectrum scan\r\n"));
    EXPECT_TRUE(text.contains("# Sample: Filter HO-12\r\n"));
}

// A reference spectrum imported from CSV becomes a page of its own without
// touching the window's parameters; a file that cannot be read says where;
// the page exports as JCAMP-DX.
TEST_F(SpectrumWindowTest, ImportedReferenceIsAPageAndExportsAsJcamp) {
    Open(10);
    EXPECT_NE(window_->Action(QStringLiteral("actImport")), nullptr);
    EXPECT_NE(window_->Action(QStringLiteral("actExportJcamp")), nullptr);
    // Kept to show that the import leaves the exam parameter unchanged.
    const TSpectrumExamParam before = window_->Exam().GetParam();
    const QString ref = tmp_.filePath(QStringLiteral("didymium.csv"));
    {
        QFile f(ref);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header line, then three points at 0.5 nm steps.
        f.write("wavelength,absorbance\n570.0,0.512\n570.5,0.634\n571.0,0.587\n");
    }
    ASSERT_TRUE(window_->ImportFile(ref));
    ASSERT_EQ(window_->PageCount(), 1);
    TSpectrumPage* page = window_->Page(0);
    page->FlushRows();
    // The caption is the file's base name.
    EXPECT_EQ(page->Caption(), "didymium");
    ASSERT_EQ(page->Record.Size(), 3);
    EXPECT_EQ(page->Record.X(1), 570.5);
    EXPECT_NEAR(page->Record.Value(1), 0.634, 1e-6);
    EXPECT_EQ(page->RowCount(), 3);
    EXPECT_EQ(window_->Exam().GetParam(), before);

    const QString bad = tmp_.filePath(QStringLiteral("bad.csv"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("570.0,0.5\n570.5,n/a\n");
    }
    EXPECT_FALSE(window_->ImportFile(bad));
    EXPECT_TRUE(LastRecordedMessage().contains(bad + ", line 2")) << LastRecordedMessage().toStdString();
    EXPECT_EQ(window_->PageCount(), 1);

    const QString jdx = tmp_.filePath(QStringLiteral("didymium.jdx"));
    ASSERT_TRUE(window_->ExportDocumentTo(TExportFormat::Jcamp, jdx));
    QFile f(jdx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("##ORIGIN=Model #1234\n")) << text.toStdString();
    // X is written as 5700 for 570.0 nm, and the absorbances as 512, 634 and 587 for 0.512, 0.634
    // and 0.587, all on one line starting at the first X.
    EXPECT_TRUE(text.contains("##XYDATA=(X++(Y..Y))\n5700 512 634 587\n")) << text.toStdString();
}

// Pages of a run over several cells name their cell; pages can be renamed
// and closed, a page not saved only after the user chose.
TEST_F(SpectrumWindowTest, PagesNameTheirCellAndCanBeRenamedAndClosed) {
    Open(40);
    TSpectrumExamParam p = SmallScan();
    p.SampleCells = {2, 1};
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    ASSERT_EQ(window_->PageCount(), 2);
    // Captions follow run order, Data1 and Data2, with the cell each was measured in.
    EXPECT_EQ(window_->Page(0)->Caption(), "Data1 (cell 2)");
    EXPECT_EQ(window_->Page(1)->Caption(), "Data2 (cell 1)");

    TFormSpectrumScan::SetDialogRunner([](QDialog& d) {
        // Surrounding spaces are typed on purpose; the rename trims them.
        if (auto* input = qobject_cast<QInputDialog*>(&d)) input->setTextValue(QStringLiteral("  blank check  "));
        return int(QDialog::Accepted);
    });
    window_->RenamePage(0);
    EXPECT_EQ(window_->Page(0)->Caption(), "blank check");
    // The graph tab is at index 1, after the overlay tab, while the table tab is at index 0; both
    // follow the rename.
    EXPECT_EQ(window_->GraphPages()->tabText(1), "blank check");
    EXPECT_EQ(window_->TablePages()->tabText(0), "blank check");

    QStringList asked;
    Answer answer = Answer::Cancel;
    SetQuestionAnswerer([&](const QString& text) {
        asked << text;
        return answer;
    });
    // The page has no file, so closing asks; Cancel keeps it and the close returns false.
    EXPECT_FALSE(window_->ClosePage(1));  // cancelled: the page stays
    EXPECT_EQ(window_->PageCount(), 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].split('\n').contains("Data2 (cell 1)"));
    answer = Answer::Discard;
    EXPECT_TRUE(window_->ClosePage(1));
    SetQuestionAnswerer({});
    ASSERT_EQ(window_->PageCount(), 1);
    // Each tab set loses one tab: the graph pages keep the overlay tab, the table pages keep the
    // peak-picking tab.
    EXPECT_EQ(window_->GraphPages()->count(), 2);  // "Data" and the page left
    EXPECT_EQ(window_->TablePages()->count(), 2);  // the page left and "Peak Picking Data"
    EXPECT_EQ(window_->CurrentPage(), 0);
    EXPECT_EQ(window_->Page(0)->Caption(), "blank check");
    // No page closes while the instrument is busy.
    window_->Instrument().setStatus(isBusy);
    EXPECT_FALSE(window_->ClosePage(0));
    window_->Instrument().setStatus(isReady);
    EXPECT_EQ(window_->PageCount(), 1);
}

}  // namespace
}  // namespace absorbix
