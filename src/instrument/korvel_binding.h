#pragma once
// Program side of the KORVEL peak detection library. The library is not
// linked: every peak picking loads it by file name (never unloading it), binds
// CFlushData, CAddDoubleData, CDetectPeaks and CGetPeak, hands it a copy of the
// curve and reads the results back. When the library or one of those entry
// points is missing, picking does nothing and reports loaded = false; the
// caller then shows nothing.
//
// Where the library is looked for, in order: the standard search path of the
// dynamic loader (LD_LIBRARY_PATH, the executable's run path, the system
// folders), the folder $ABSORBIX_LIB_DIR when set, and the program's own
// library folder, <folder of the executable>/../lib. A file name with a '/'
// is opened as it is.
//
// The library keeps its data and last result as process-wide state, so calls
// through any binding are serialized.

#include <string>
#include <vector>

namespace absorbix {

// One peak or valley. location is a fractional index into the curve that was
// passed (0 = first value); amplitude is the fitted curve value there;
// secondDerivative is per point squared (negative at a peak).
struct KorvelPeak {
    double location = 0;
    double amplitude = 0;
    double secondDerivative = 0;
};

// Result of one peak picking.
struct KorvelPicking {
    bool loaded = false;  // the library and its four entry points were found
    std::vector<KorvelPeak> peaks;
    std::vector<KorvelPeak> valleys;
};

class KorvelBinding {
public:
    static inline const char* kDefaultFileName = "libKORVEL.so";
    static inline const char* kLibDirVariable = "ABSORBIX_LIB_DIR";

    // What to search for: 0 peaks, 1 valleys, 2 both (the picking dialog's
    // selection).
    enum Selection { kPeaks = 0, kValleys = 1, kPeaksAndValleys = 2 };

    explicit KorvelBinding(std::string fileName = kDefaultFileName) : fileName_(std::move(fileName)) {}

    const std::string& fileName() const { return fileName_; }
    // Folders tried after the standard search path, in order.
    static std::vector<std::string> FallbackFolders();

    // Loads the library and checks that the four entry points exist.
    bool Available() const;

    // Peaks unless selection is kValleys, valleys unless it is kPeaks, with a
    // fit of `width` points (below 3 counts as 3). Peaks need a fitted value
    // >= threshold, valleys one <= threshold.
    KorvelPicking Pick(const std::vector<double>& values, double threshold, int width, int selection) const;
    // One kind only; empty when the library is missing.
    std::vector<KorvelPeak> Detect(const std::vector<double>& values, double threshold, int width, bool peaks) const;

    // The fit width in points for a width given in curve units (nm, seconds)
    // and the sampling step in the same units: the quotient truncated, where a
    // quotient that misses an integer only by rounding (0.6 / 0.2) counts as
    // that integer. 0 for a step that is not positive.
    static int WidthInPoints(double width, double step);

private:
    std::string fileName_;
};

// The spectrum and kinetics exams' entry points, with the default library.
KorvelPicking KorvelPick(const std::vector<double>& values, double threshold, int width, int selection);
std::vector<KorvelPeak> KorvelDetect(const std::vector<double>& values, double threshold, int width, bool peaks);

}  // namespace absorbix
