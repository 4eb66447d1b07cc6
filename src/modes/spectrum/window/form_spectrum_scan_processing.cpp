// The processing commands of the spectrum window: peak picking, spectrum
// conversion, arithmetic between pages, the overlay choice and the channel
// colours. The refusals shared by these commands are here; the dialogs and
// the drawing of their results are added on top of the page model.
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/window/spectrum_plot.h"
#include "shell/message_box.h"

namespace absorbix {

void TFormSpectrumScan::PeakPickingCommand() {
    if (refuseWhenBusy()) return;
    if (OverlaySelected()) {
        InformationBox(this, QStringLiteral("Please select a spectrum!"));
        return;
    }
    if (!Current() || !Current()->Param) InformationBox(this, QStringLiteral("No data,cannot do it!"));
}

void TFormSpectrumScan::ConversionCommand() {
    if (refuseWhenBusy()) return;
    if (OverlaySelected()) {
        InformationBox(this, QStringLiteral("Please select a spectrum!"));
        return;
    }
    if (!Current() || !Current()->Param) InformationBox(this, QStringLiteral("No data,cannot do it!"));
}

void TFormSpectrumScan::ArithmeticCommand() {
    if (refuseWhenBusy()) return;
    bool any = false;
    for (const TSpectrumPage* p : pages_) any |= p->Param.has_value();
    if (!any) InformationBox(this, QStringLiteral("No data,cannot do it!"));
}

void TFormSpectrumScan::OverlayCommand() {
    if (overlayPlot_->channelCount() > 1) {
        overlayPlot_->removeChannelsFrom(1);
        overlayPlot_->legend->setVisible(false);
    }
}

void TFormSpectrumScan::ChannelColorCommand() {}
void TFormSpectrumScan::MarkCommand() {}
void TFormSpectrumScan::AllMarkCommand() {}

bool TFormSpectrumScan::HandleProcessingMessage(const ExamMessage& m) {
    switch (m.id) {
    case WM_NO_PEAK: InformationBox(this, QStringLiteral("No Peak/Valley Detected!")); return true;
    case WM_PEAK_FOUND:
    case WM_VALLEY_FOUND:
    case WM_TRANSFORM_DONE:
    case WM_ABS_T_DONE: return true;
    default: return false;
    }
}

}  // namespace absorbix
