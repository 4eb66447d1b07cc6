// The instrument dialogs the main window opens from its menus.
#include <QLabel>
#include <QStatusBar>

#include "instrument/dialogs/form_cell_emendation.h"
#include "instrument/instrument_profile.h"
#include "shell/dialogs/form_darkcurrent.h"
#include "shell/dialogs/form_dlamp_on_off.h"
#include "shell/dialogs/form_goto_lambda.h"
#include "shell/dialogs/form_instrument_register.h"
#include "shell/dialogs/form_lamp_changover_wl.h"
#include "shell/dialogs/form_settings.h"
#include "shell/main_window.h"
#include "kit/dialog_runner.h"
#include "kit/message_box.h"
#include "shell/instrument_status_pane.h"
#include "shell/report/form_report_edit.h"

namespace absorbix {

// --------------------------------------------------------- instrument dialogs

template <class Dialog>
void TFormMain::runInstrumentDialog() {
    // Shared path of the three simple instrument dialogs: with no current instrument nothing
    // opens, and the dialog type must take the workspace, the instrument and a parent, and give a
    // resultText.
    auto inst = current();
    if (!inst) return;
    Dialog dlg(&ws_, inst, this);
    // Only an accepted dialog marks the instrument ready and shows its result text in the status
    // bar for kResultMessageMs; the pane refresh and the enables below run after a cancel too.
    if (RunDialog(dlg) == QDialog::Accepted) {
        inst->setStatus(isReady);
        statusBar()->showMessage(dlg.resultText(), kResultMessageMs);
    }
    statusPane_->refresh();
    ApplyEnables();
}

void TFormMain::DLampOnOff() { runInstrumentDialog<TFormDLampOnOff>(); }
void TFormMain::GotoLambda() { runInstrumentDialog<TFormGotoLambda>(); }
void TFormMain::LampChangeover() { runInstrumentDialog<TFormLampChangoverWL>(); }

// Unlike the shared path, this dialog also takes the system settings and runs with plain exec, and
// an accept neither shows a status message nor refreshes the status pane.
void TFormMain::CellEmendation() {
    auto inst = current();
    if (!inst) return;
    TFormCellEmendation dlg(&ws_, sysSettings_.get(), inst, this);
    if (dlg.exec() == QDialog::Accepted) inst->setStatus(isReady);
    ApplyEnables();
}

void TFormMain::DarkCurrent() {
    auto inst = current();
    if (!inst) return;
    // The dark-current dialog is modeless and kept, so a second call only shows and raises it and
    // it stays bound to the instrument that was current when it was first made; WA_DeleteOnClose
    // frees it when it is closed.
    if (!darkCurrentDialog_) {
        auto* dlg = new TFormDarkcurrent(&ws_, inst, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        darkCurrentDialog_ = dlg;
    }
    darkCurrentDialog_->show();
    darkCurrentDialog_->raise();
}

void TFormMain::RegisterInstrument() {
    TFormInstrumentRegister dlg(&ws_, this);
    // A cancelled registration changes no state.
    if (dlg.exec() != QDialog::Accepted) return;
    // The first instrument becomes current, connected by the registration:
    // it may be initialized next, as after "Connect".
    if (mainState_ == msNoInstrument)
        mainState_ = current() && current()->status() != isOffline ? msReady : msInstruments;
    instrumentsChanged();
}

void TFormMain::SystemSettings() {
    TFormSettings dlg(&ws_, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The chosen port is kept even when empty, but only a non-empty name reaches the workspace.
    chosenPort_ = dlg.portName();
    if (!chosenPort_.isEmpty()) ws_.setPortName(chosenPort_);
    // The holder size belongs to the models whose holder can be changed; a
    // dialog that did not offer it leaves the profiles alone.
    if (dlg.devicePageVisible()) {
        const int cells = dlg.cellHolderCount();
        QString error;
        // A failed profile write is reported, yet the first instrument's loaded profile still
        // takes the new count, narrowed to int16_t.
        if (!WriteDeviceCellCount(folder().profilesDir(), cells, &error)) ErrorBox(this, error);
        if (auto first = ws_.instruments().GetAt(0); first && first->Profile)
            first->Profile->CellCount = static_cast<int16_t>(cells);
    }
    // A negative result state leaves the main state as it was.
    if (dlg.resultMainState() >= 0) mainState_ = static_cast<uint8_t>(dlg.resultMainState());
    instrumentsChanged();
}

void TFormMain::ReportEdit() {
    TFormReportEdit dlg(printParam_, this);
    if (dlg.exec() == QDialog::Accepted) printParam_ = dlg.param();
}

void TFormMain::instrumentsChanged() {
    portLabel_->setText(statusPortText());
    RebuildInstrumentButtons();
    // The buttons are rebuilt before this check, and the state is reset before ApplyEnables and
    // ApplyVisibility so that both see it.
    if (!current()) mainState_ = msNoInstrument;
    ApplyEnables();
    ApplyVisibility();
}

}  // namespace absorbix
