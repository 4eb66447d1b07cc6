#pragma once
// Choices of the spectrum processing commands, shared by the window's
// dialogs, the command line and the processing functions.

#include <cstdint>

namespace absorbix {

enum class TConversionKind { AbsT = 0, Log = 1, Reciprocal = 2, Smooth = 3, Derivative = 4 };

struct TConversionChoice {
    TConversionKind Kind = TConversionKind::AbsT;
    double DeltaLambda = 0;  // nm
    int Order = 1;           // 1 to 4
};

// Outcome of a conversion.
enum class TConversionResult {
    Done,
    // Fewer points than the operation needs (7 for smoothing, 12v + 1 for a
    // derivative): the values were passed on unchanged.
    TooFewPoints,
    // Abs/T% of a spectrum in E or R: there is no such conversion, and the
    // result holds no values.
    WrongMode,
};

// The threshold a peak picking starts with: above the noise and the
// baseline of a clear sample, below the bands one measures (the weakest
// bands of a holmium filter stand at about 0.1 Abs).
constexpr double kDefaultPickThreshold = 0.05;

// The window's peak picking settings. Width 0 means the dialog was never
// accepted (it then starts with its own defaults).
struct TPeakPickingSettings {
    double PickThreshold = kDefaultPickThreshold;
    double PickWidth = 0;        // nm
    bool PickDock = true;
    uint16_t PickSelection = 0;  // 0 peaks, 1 valleys, 2 both
};

}  // namespace absorbix
