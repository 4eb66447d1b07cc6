#pragma once
// The check a dialog makes before it starts a run on the instrument.

#include <memory>

class QWidget;

namespace absorbix {

struct TInstrumentRec;

// True when the instrument is ready and the dialog can run (`canRun`).
// Otherwise shows why not over `parent` (a run in progress, or an
// instrument not ready) and returns false.
bool InstrumentReadyToRun(QWidget* parent, const std::shared_ptr<TInstrumentRec>& instrument, bool canRun = true);

}  // namespace absorbix
