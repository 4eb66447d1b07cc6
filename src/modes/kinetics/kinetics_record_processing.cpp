#include "modes/kinetics/kinetics_record_processing.h"

#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {

bool FindKineticsPeaks(const TKineticsRecord& record, const TPeakPickingSettings& settings,
                       std::vector<TPeakMark>& marks) {
    const int step = record.Param.TimeInternal > 0 ? record.Param.TimeInternal : 1;
    return FindCurvePeaks(record.Xs(), record.Values(), 0.0, step, settings, marks);
}

}  // namespace absorbix
