// The processing commands of the spectrum window: peak picking, spectrum
// conversion, arithmetic between pages, the overlay choice and the channel
// colours. The window applies its busy rule here; the work itself is done
// by the window's TSpectrumProcessing (spectrum_processing.h).
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/window/spectrum_processing.h"

namespace absorbix {

void TFormSpectrumScan::PeakPickingCommand() {
    if (refuseWhenBusy()) return;
    TSpectrumProcessing::Of(this)->PeakPicking();
}

void TFormSpectrumScan::ConversionCommand() {
    if (refuseWhenBusy()) return;
    TSpectrumProcessing::Of(this)->Conversion();
}

void TFormSpectrumScan::ArithmeticCommand() {
    if (refuseWhenBusy()) return;
    TSpectrumProcessing::Of(this)->Arithmetic();
}

void TFormSpectrumScan::OverlayCommand() { TSpectrumProcessing::Of(this)->Overlay(); }
void TFormSpectrumScan::ChannelColorCommand() { TSpectrumProcessing::Of(this)->ChannelColor(ctx().settings); }
void TFormSpectrumScan::MarkCommand() { TSpectrumProcessing::Of(this)->Mark(); }
void TFormSpectrumScan::AllMarkCommand() { TSpectrumProcessing::Of(this)->AllMark(); }

}  // namespace absorbix
