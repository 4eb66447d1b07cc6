// The measurement windows built into the program. Each mode's window adds
// its creator here, e.g.
//
//   registry.add(MeasureMode::Spectrum, {
//       [](const ModeWindowContext& ctx) -> QWidget* { return new TFormSpectrumScan(ctx); },
//       [](QWidget* w, const QString& file) { return static_cast<TFormSpectrumScan*>(w)->LoadFile(file); }});
//
// The main window enables the actions of the modes listed here, opens their
// data files and places their windows in its MDI area.
#include "shell/mode_window_registry.h"

#include "modes/acidity/window/form_acidity_scan.h"
#include "modes/dnaprot/window/form_dnaprot.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/pesticide/window/form_pesticide.h"
#include "modes/photometric/window/form_photometric_scan.h"
#include "modes/quant/window/form_quantitative_analysis.h"
#include "modes/spectrum/window/form_spectrum_scan.h"

namespace absorbix {

// Called by ModeWindows to fill the program's registry on first use. Each add pairs a mode with
// three callables: create builds the window, while loadFile and recoverRun forward to that
// window's own LoadFile and RecoverRun.
void RegisterModeWindows(ModeWindowRegistry& registry) {
    // The static_cast in the second and third callable holds only because the window passed back
    // is one that this mode's create made; handing in another mode's window would be undefined
    // behaviour.
    registry.add(MeasureMode::Spectrum,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormSpectrumScan(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormSpectrumScan*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) { return static_cast<TFormSpectrumScan*>(w)->RecoverRun(j); }});
    // The order of the adds sets no priority: find scans for the single entry of a mode, since add
    // replaces a repeated mode rather than appending it.
    registry.add(MeasureMode::Kinetics,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormKineticsScan(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormKineticsScan*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) { return static_cast<TFormKineticsScan*>(w)->RecoverRun(j); }});
    registry.add(MeasureMode::Photometric,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormPhotometricScan(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormPhotometricScan*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) { return static_cast<TFormPhotometricScan*>(w)->RecoverRun(j); }});
    registry.add(MeasureMode::Quant,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormQuantitativeAnalysis(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormQuantitativeAnalysis*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) {
                      return static_cast<TFormQuantitativeAnalysis*>(w)->RecoverRun(j);
                  }});
    // The empty third member leaves recoverRun unset, so OfferRecovery keeps this mode's journals
    // instead of recovering them; find still returns this creator because create is set.
    registry.add(MeasureMode::Pesticide,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormPesticide(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormPesticide*>(w)->LoadFile(file); },
                  {}});
    registry.add(MeasureMode::DNAProt,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormDNAProt(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormDNAProt*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) { return static_cast<TFormDNAProt*>(w)->RecoverRun(j); }});
    // Acidity is numbered 7. MeasureMode values match the data-file type codes, which is what lets
    // OfferRecovery cast a journal mode's FileType straight to a mode.
    registry.add(MeasureMode::Acidity,
                 {[](const ModeWindowContext& ctx) -> QWidget* { return new TFormAcidityScan(ctx); },
                  [](QWidget* w, const QString& file) { return static_cast<TFormAcidityScan*>(w)->LoadFile(file); },
                  [](QWidget* w, const TJournalContents& j) { return static_cast<TFormAcidityScan*>(w)->RecoverRun(j); }});
}

}  // namespace absorbix
