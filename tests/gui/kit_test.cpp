// The measurement-window kit on its own: pages kept in step and limited,
// prompts answered with the right dialog, runs whose queued messages die
// with them, and the close rules of the window base.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QAction>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "gui/gui_wait.h"
#include "instrument/exam.h"
#include "instrument/instrument_tables.h"
#include "kit/dialog_runner.h"
#include "kit/dialogs/prompt_dialog.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/run_owner.h"
#include "kit/measurement_window.h"

namespace absorbix {
namespace {

class KitTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
    }
    void TearDown() override {
        SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
    }
};

// ------------------------------------------------------------------ pages

TEST_F(KitTest, PagesStayInStepAndTheLimitRefusesWithAMessage) {
    QWidget window;
    auto* plots = new QTabWidget(&window);
    auto* tables = new QTabWidget(&window);
    plots->addTab(new QWidget, QStringLiteral("Overlay"));  // a fixed plot tab before the pages
    tables->addTab(new QWidget, QStringLiteral("Peaks"));   // a fixed table tab after them
    PageSet pages(plots, tables, 1, 2, &window);

    EXPECT_EQ(pages.add(new QWidget, new QWidget, QStringLiteral("Data1")), 0);
    EXPECT_EQ(pages.add(new QWidget, new QWidget, QStringLiteral("Data2")), 1);
    EXPECT_EQ(pages.current(), 1);
    EXPECT_EQ(plots->currentIndex(), 2);
    EXPECT_EQ(tables->currentIndex(), 1);
    EXPECT_EQ(tables->tabText(2), "Peaks");  // still after the pages

    // A third page is refused, said, and nothing is reused or added.
    EXPECT_EQ(pages.add(new QWidget, new QWidget, QStringLiteral("Data3")), -1);
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(plots->count(), 3);
    EXPECT_TRUE(LastRecordedMessage().contains(QStringLiteral("at most 2 pages")));

    // Choosing a page on either side selects it on both.
    tables->setCurrentIndex(0);
    EXPECT_EQ(pages.current(), 0);
    EXPECT_EQ(plots->currentIndex(), 1);
    pages.setCaption(0, QStringLiteral("run_1"));
    EXPECT_EQ(plots->tabText(1), "run_1");
    EXPECT_EQ(tables->tabText(0), "run_1");

    // While busy the user cannot leave the page being measured (the last).
    bool busy = true;
    pages.setBusyCheck([&] { return busy; });
    pages.selectLast();
    plots->setCurrentIndex(1);
    EXPECT_EQ(plots->currentIndex(), 2);
    tables->setCurrentIndex(0);
    EXPECT_EQ(tables->currentIndex(), 1);
    EXPECT_EQ(pages.current(), 1);
    busy = false;
    plots->setCurrentIndex(0);  // the overlay keeps the current page
    EXPECT_TRUE(pages.fixedPlotTabShown());
    EXPECT_EQ(pages.current(), 1);
}

// ---------------------------------------------------------------- prompts

TEST_F(KitTest, EachPromptOpensItsDialog) {
    QWidget window;
    PromptHandler prompts(&window);
    TExam run(nullptr, nullptr, nullptr);
    QString shown;
    SetDialogRunner([&](QDialog& d) {
        shown = d.objectName();
        return int(QDialog::Accepted);
    });
    const struct {
        uint32_t id;
        const char* dialog;
    } cases[] = {
        {WM_ASK_REFER_POS, "FormSetReferPos"}, {WM_ASK_SAMPLE_POS, "FormSetSamplePos"},
        {WM_ASK_REFERENCE, "FormPutRefer"},    {WM_ASK_SAMPLE, "FormPutSample"},
        {WM_ASK_WAVELENGTH, "FormSetWaveLength"}, {WM_ASK_BLACK, "FormSetBlackBack"},
    };
    for (const auto& c : cases) {
        shown.clear();
        EXPECT_TRUE(prompts.handle(ExamMessage{c.id, 5, 0, {}}, run)) << c.dialog;
        EXPECT_EQ(shown, c.dialog);
    }
    // Not prompts: the caller's.
    EXPECT_FALSE(prompts.handle(ExamMessage{WM_EXAM_POINT, 5, 0, {}}, run));
    EXPECT_FALSE(prompts.handle(ExamMessage{WM_EXAM_DONE, 0, 0, {}}, run));
    // Wait boxes are shown without blocking and closed on request.
    EXPECT_TRUE(prompts.handle(ExamMessage{WM_ZEROING_START, 0, 0, {}}, run));
    EXPECT_TRUE(prompts.waitBoxShown());
    prompts.closeWaitBoxes();
    test::Pump();
    EXPECT_FALSE(prompts.waitBoxShown());
}

TEST_F(KitTest, SamplePositionPromptNamesTheCellAsItsOwnerAsks) {
    QWidget window;
    TExam run(nullptr, nullptr, nullptr);
    run.CurrentCell = 3;
    QString text;
    SetDialogRunner([&](QDialog& d) {
        text = static_cast<TPromptDialog&>(d).text();
        return int(QDialog::Accepted);
    });
    const ExamMessage ask{WM_ASK_SAMPLE_POS, 3, 0, {}};
    const struct {
        bool onlyWithCorrection;
        bool correctionOn;
        const char* text;
    } cases[] = {
        {true, false, "Please set the SAMPLE position........."},
        {true, true, "Please set NO. 3to the Position!"},
        {false, false, "Please set NO. 3to the Position!"},
    };
    for (const auto& c : cases) {
        {
            auto l = Tables().lock();
            Tables().CellCorrOn = c.correctionOn;
        }
        PromptHandler prompts(&window, PromptHandler::Options{c.onlyWithCorrection});
        prompts.handle(ask, run);
        EXPECT_EQ(text, c.text) << c.onlyWithCorrection << c.correctionOn;
    }
}

// ------------------------------------------------------------------- runs

TEST_F(KitTest, MessagesQueuedForAReleasedRunNeverArrive) {
    QObject receiver;
    int delivered = 0;
    RunOwner run;
    struct Slot {
        int* count;
        void operator()(const ExamMessage&) const { ++*count; }
    };
    run.create<TExam>(&receiver, nullptr, nullptr, &receiver, Slot{&delivered});
    run->post(WM_EXAM_DONE);
    test::Pump();
    EXPECT_EQ(delivered, 1);
    run->post(WM_EXAM_DONE);  // queued, then the run is released
    run.release();
    test::Pump();
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(run);
}

// ----------------------------------------------------------- close rules

class ProbeWindow : public TMeasurementWindow {
public:
    using TMeasurementWindow::TMeasurementWindow;
    void SaveCommand() override {}
    void LoadCommand() override {}
    void ExportCommand() override {}
    bool BuildReport(TReport&) override { return false; }
    bool RunActive() const override { return active; }
    void StopForClose() override { ++stopped; }
    void ReleaseRuns() override { ++released; }
    bool active = false;
    int stopped = 0;
    int released = 0;
};

TEST_F(KitTest, ClosingStopsARunningRunOnlyAfterAskingAndAlwaysReleasesTheRuns) {
    ModeWindowContext ctx;
    ctx.instrument = std::make_shared<TInstrumentRec>();
    for (const bool active : {false, true}) {
        ProbeWindow w(ctx, QStringLiteral("FormProbe"), QStringLiteral("Probe"));
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.active = active;
        ClearRecordedMessages();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.stopped, active ? 1 : 0);
        EXPECT_EQ(w.released, 1);
        // The question is asked before the run is stopped (recorded here).
        EXPECT_EQ(RecordedMessages().size(), active ? 1u : 0u);
    }
}

TEST_F(KitTest, WindowsAnswerTheUsualKeys) {
    ModeWindowContext ctx;
    ctx.instrument = std::make_shared<TInstrumentRec>();
    struct KeyWindow : ProbeWindow {
        using ProbeWindow::ProbeWindow;
        QStringList pressed;
        void build() {
            QToolBar* bar = newToolBar(QStringLiteral("tb"));
            addAction(bar, "actStart", QStringLiteral("Start"), [this] { pressed << "Start"; });
            addAction(bar, "actStop", QStringLiteral("Stop"), [this] { pressed << "Stop"; });
            addDataMenu(bar);
            addReportMenu(bar);
            // The menus' entries report too (the real ones open dialogs).
            for (const char* name : {"actSave", "actPrint"}) {
                QAction* a = Action(QString::fromLatin1(name));
                a->disconnect();
                connect(a, &QAction::triggered, this, [this, name] { pressed << name; });
            }
            installShortcuts();
        }
    };
    // Two windows in a work area, as in the main window: the keys go to the
    // one that has the focus.
    QMdiArea area;
    area.resize(900, 700);
    auto* first = new KeyWindow(ctx, QStringLiteral("FormKeys1"), QStringLiteral("Keys 1"));
    auto* second = new KeyWindow(ctx, QStringLiteral("FormKeys2"), QStringLiteral("Keys 2"));
    first->build();
    second->build();
    QMdiSubWindow* firstFrame = area.addSubWindow(first);
    QMdiSubWindow* secondFrame = area.addSubWindow(second);
    area.show();
    area.setActiveSubWindow(secondFrame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    second->setFocus();
    QApplication::processEvents();

    QTest::keyClick(second, Qt::Key_F5);
    QTest::keyClick(second, Qt::Key_Escape);
    QTest::keyClick(second, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(second, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(second, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(second->pressed, (QStringList{"Start", "Stop", "Stop", "actSave", "actPrint"}));
    EXPECT_TRUE(first->pressed.isEmpty());

    // Ctrl+W closes the window with the focus and only that one.
    QTest::keyClick(second, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().value(0), firstFrame);
}

}  // namespace
}  // namespace absorbix
