// The main window's own runs: connect and initialization, and the messages
// they report.
#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "instrument/connect_exam.h"
#include "instrument/selftest_exam.h"
#include "shell/dialogs/form_self_testing.h"
#include "shell/dialogs/form_show_self_test.h"
#include "kit/language_file.h"
#include "shell/main_window.h"
#include "kit/message_box.h"
#include "shell/instrument_status_pane.h"

namespace absorbix {

namespace {

// Asks the main window to open the spectrum window.
constexpr uint32_t kOpenSpectrumWindow = 0x71F;

}  // namespace

// ---------------------------------------------------------------------- runs

void TFormMain::closeWaitDialog() {
    if (waitDialog_) waitDialog_->close();
}

void TFormMain::Connect() {
    auto inst = current();
    if (!inst || inst->status() != isOffline || connectRun_) return;
    auto port = ws_.createPort();
    if (!port) {
        ErrorBox(this, QStringLiteral("Cannot create serial port %1.").arg(ws_.portName()));
        return;
    }
    // One receiver per run: messages still queued for a released run die
    // with it and never reach the next run's handler.
    connectRun_.create<TConnectExam>(this, port, inst, this, &TFormMain::onConnectMessage);
    if (!connectRun_->Start()) {
        const QString why = connectRun_->errorText();
        connectRun_.release();
        inst->setStatus(isOffline);
        ErrorBox(this, why);
    }
}

void TFormMain::onConnectMessage(const ExamMessage& m) {
    if (!connectRun_) return;
    if (m.id == WM_EXAM_LINK_LOST) {
        onLinkLost(connectRun_, m);
        return;
    }
    if (m.id == kOpenSpectrumWindow) HandleMainMessage(m);
    if (m.id == WM_EXAM_DONE) {
        // The run ended without the instrument taking the connection (an
        // answer it could not read): the user may try again.
        auto inst = connectRun_->Instrument;
        connectRun_.release();
        if (inst && inst->LinkByte == 0) inst->setStatus(isOffline);
        ApplyEnables();
        return;
    }
    if (m.id != WM_EXAM_CONNECTED) return;
    auto inst = connectRun_->Instrument;
    // Releasing ends the worker and closes the port; only then is the
    // status ours to set.
    connectRun_.release();
    if (inst) inst->setStatus(inst->Capabilities().AlwaysReady ? isReady : isConnected);
    SetMainState(msReady);
    InformationBox(this, text("M3", "Connect success!"));
}

void TFormMain::HandleMainMessage(const ExamMessage& m) {
    if (m.id == kOpenSpectrumWindow && modeAction(MeasureMode::Spectrum, false)->isEnabled())
        OpenModeWindow(MeasureMode::Spectrum);
}

void TFormMain::Initialization() {
    auto inst = current();
    if (!inst || inst->status() != isConnected || initRun_) return;
    auto port = ws_.createPort();
    if (!port) {
        ErrorBox(this, QStringLiteral("Cannot create serial port %1.").arg(ws_.portName()));
        return;
    }
    initRun_.create<TSelfTestExam>(this, port, inst, this, &TFormMain::onInitMessage);
    initFailureShown_ = false;
    selfTestItems_.clear();
    if (!initRun_->Start()) {
        const QString why = initRun_->errorText();
        initRun_.release();
        inst->setStatus(isConnected);
        ErrorBox(this, why);
        return;
    }
    if (!waitDialog_) waitDialog_ = new TFormSelfTesting(this);
    waitDialog_->show();
}

void TFormMain::onInitMessage(const ExamMessage& m) {
    if (!initRun_) return;
    switch (m.id) {
    case WM_EXAM_LINK_LOST:
        onLinkLost(initRun_, m);
        return;
    case WM_EXAM_INIT_OK: {
        auto inst = initRun_->Instrument;
        closeWaitDialog();
        initRun_.release();
        // A run stopped right after its last answer may not have set the
        // status yet: the passed initialization makes the instrument ready.
        if (inst) inst->setStatus(isReady);
        SetMainState(msReady);
        statusPane_->queryInstrument();
        InformationBox(initBoxParent(), text("M4", "Initialization success!"));
        return;
    }
    case WM_SELFTEST_SHOW: {
        selfTestItems_.clear();
        if (selfTestDialog_) delete selfTestDialog_.data();  // a new run names its items afresh
        const std::vector<QString> labels = SelfTestItemLabels(currentTypeId());
        // The language file names the items by their place in the full list
        // of six (Ms18 .. Ms23); model 70 has no "Cell Position".
        static const char* kKeys[] = {"Ms18", "Ms19", "Ms20", "Ms21", "Ms22", "Ms23"};
        static const char* kEnglish[] = {"W Lamp", "D2 Lamp", "Filter", "Lamp Position", "Cell Position", "WL Position"};
        for (const QString& label : labels) {
            QString shown = label;
            for (int k = 0; k < 6; ++k)
                if (label == QLatin1String(kEnglish[k])) shown = text(kKeys[k], kEnglish[k]);
            selfTestItems_.push_back({shown, -1});
        }
        actInitialResult_->setVisible(true);
        btnInitialResult_->setVisible(true);
        showSelfTestItems();
        return;
    }
    case WM_SELFTEST_ITEM: {
        const auto i = static_cast<size_t>(m.wParam);
        if (m.wParam >= 0 && i < selfTestItems_.size()) selfTestItems_[i].result = m.lParam != 0 ? 1 : 0;
        showSelfTestItems();
        return;
    }
    case WM_SELFTEST_FAIL:
        closeWaitDialog();
        // Every failing item reports; the user is told once per run.
        if (!initFailureShown_) {
            initFailureShown_ = true;
            InformationBox(initBoxParent(), text("M7", "Initialization failure!"));
        }
        return;
    case WM_EXAM_DONE: {
        // A run with a failing item ends here instead of with 0x602.
        auto inst = initRun_->Instrument;
        closeWaitDialog();
        initRun_.release();
        if (inst && inst->status() == isBusy) inst->setStatus(isConnected);
        ApplyEnables();
        // An answer that could not be read ends the run without a verdict:
        // that is no success either.
        if (!initFailureShown_) {
            initFailureShown_ = true;
            InformationBox(initBoxParent(), text("M7", "Initialization failure!"));
        }
        return;
    }
    default:
        HandleMainMessage(m);
        return;
    }
}

void TFormMain::onLinkLost(RunOwner& run, const ExamMessage& m) {
    auto inst = run ? run->Instrument : nullptr;
    closeWaitDialog();
    run.release();
    // The link is gone: the instrument must be connected again.
    if (inst) {
        inst->LinkByte = 0;
        inst->setStatus(isOffline);
    }
    SetMainState(current() ? msInstruments : msNoInstrument);
    ErrorBox(this, QString::fromStdString(m.text));
}

void TFormMain::showSelfTestItems() {
    if (!selfTestDialog_) selfTestDialog_ = new TFormShowSelfTest(this);
    auto* dlg = static_cast<TFormShowSelfTest*>(selfTestDialog_.data());
    for (size_t i = 0; i < selfTestItems_.size(); ++i) {
        const int n = static_cast<int>(i);
        dlg->setItem(n, selfTestItems_[i].label);
        if (selfTestItems_[i].result >= 0) dlg->setResult(n, selfTestItems_[i].result != 0);
    }
    if (!dlg->isVisible()) dlg->show();
    // Results may arrive while a box waits for the user: that box stays on
    // top, or its OK (and every other button) would seem dead.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != dlg) {
        modal->raise();
        modal->activateWindow();
    } else {
        dlg->raise();
    }
}

QWidget* TFormMain::initBoxParent() {
    // A box over the result dialog is stacked above it by every window
    // manager; the result dialog itself waits for its OK behind the box.
    if (selfTestDialog_ && selfTestDialog_->isVisible()) return selfTestDialog_.data();
    return this;
}

void TFormMain::ShowInitialResult() {
    if (selfTestDialog_) showSelfTestItems();
}

}  // namespace absorbix
