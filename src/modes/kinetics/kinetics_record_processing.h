#pragma once
// Processing of kinetics records: the spectrum's processing over records
// (spectrum_record_processing.h) read with time for wavelength.

#include <vector>

#include "modes/kinetics/kinetics_record.h"
#include "modes/spectrum/spectrum_processing_types.h"

namespace absorbix {

// The kinetics window starts peak picking with this threshold.
constexpr double kKineticsPickThreshold = 0.001;

// Peaks and valleys of a page's curve, readings every TimeInternal seconds
// from 0 (PickWidth in seconds): docked marks on the reading they name,
// free marks at location x TimeInternal seconds. False, no marks, when the
// peak library is missing.
bool FindKineticsPeaks(const TKineticsRecord& record, const TPeakPickingSettings& settings,
                       std::vector<TPeakMark>& marks);

}  // namespace absorbix
