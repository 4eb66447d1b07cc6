/*
 * Binds the KORVEL peak library at run time on every call and runs one detection over a curve.
 * Each Available or Pick call takes the process-wide library lock, opens the library through
 * OpenLibrary (the loader's own search first, then FallbackFolders) and looks up the four entry
 * points into a local EntryPoints. Pick then clears the library's data, hands it the values and
 * reads peaks and valleys back through Collect. Detect and the two free functions are thin
 * wrappers over Pick.
 */
#include "instrument/korvel_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "korvel/korvel_api.h"

namespace absorbix {

namespace {

// One lock shared by every binding, because the library keeps its data and last result
// process-wide. It is held from binding until the results are read, so two pickings cannot
// interleave their flush, add and detect calls.
std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}

// Resolves /proc/self/exe to the running program's folder. When the link cannot be read the result
// is empty, and FallbackFolders then skips the lib folder.
std::string ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// dlopen without RTLD_NOLOAD: a library that is already loaded is found again
// by its name and its reference count goes up; it is never closed.
void* OpenLibrary(const std::string& fileName) {
    // An empty name loads nothing.
    if (fileName.empty()) return nullptr;
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
    // A name containing a slash is opened as given, and no fallback folder is tried.
    if (fileName.find('/') != std::string::npos) return dlopen(fileName.c_str(), kFlags);
    if (void* h = dlopen(fileName.c_str(), kFlags)) return h;
    for (const std::string& folder : KorvelBinding::FallbackFolders()) {
        const std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::error_code ec;
        // Folders that do not hold the file are skipped without calling dlopen; is_regular_file
        // follows symlinks.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (void* h = dlopen(path.c_str(), kFlags)) return h;
    }
    return nullptr;
}

struct EntryPoints {
    korvel_api::FlushDataFn flush = nullptr;
    korvel_api::AddDoubleDataFn add = nullptr;
    korvel_api::DetectPeaksFn detect = nullptr;
    korvel_api::GetPeakFn getPeak = nullptr;
};

template <typename Fn>
bool Bind(void* library, const char* name, Fn& fn) {
    // dlsym returns a void pointer, and the cast turns it into the typed C function pointer that
    // the caller invokes.
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

bool BindAll(const std::string& fileName, EntryPoints& e) {
    void* library = OpenLibrary(fileName);
    if (library == nullptr) return false;
    // The && chain stops at the first missing name and leaves the later pointers null. Callers use
    // the entry points only when this returns true.
    return Bind(library, "CFlushData", e.flush) && Bind(library, "CAddDoubleData", e.add) &&
           Bind(library, "CDetectPeaks", e.detect) && Bind(library, "CGetPeak", e.getPeak);
}

std::vector<KorvelPeak> Collect(const EntryPoints& e, int32_t kind, double threshold, int width) {
    std::vector<KorvelPeak> found;
    // The detector returns how many turning points it found; zero or a negative count yields an
    // empty list.
    const int32_t n = e.detect(kind, threshold, width);
    if (n <= 0) return found;
    found.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        KorvelPeak p;
        // A peak whose CGetPeak result is not 1 is skipped, so the list can be shorter than n.
        if (e.getPeak(i, &p.amplitude, &p.location, &p.secondDerivative) == 1) found.push_back(p);
    }
    return found;
}

}  // namespace

std::vector<std::string> KorvelBinding::FallbackFolders() {
    std::vector<std::string> folders;
    // An unset or empty ABSORBIX_LIB_DIR adds no folder.
    if (const char* env = std::getenv(kLibDirVariable); env != nullptr && *env != '\0') folders.emplace_back(env);
    const std::string exeFolder = ExecutableFolder();
    // Gives <exe folder>/../lib normalized, so a program in bin/ looks in the lib folder beside
    // bin.
    if (!exeFolder.empty()) folders.push_back((std::filesystem::path(exeFolder) / ".." / "lib").lexically_normal());
    return folders;
}

bool KorvelBinding::Available() const {
    // Binds the same way Pick does and under the same lock, so true means Pick would find all four
    // entry points.
    std::lock_guard lock(LibraryMutex());
    EntryPoints e;
    return BindAll(fileName_, e);
}

KorvelPicking KorvelBinding::Pick(const std::vector<double>& values, double threshold, int width, int selection) const {
    KorvelPicking result;
    std::lock_guard lock(LibraryMutex());
    EntryPoints e;
    // Without the library the result keeps loaded false and both lists empty.
    if (!BindAll(fileName_, e)) return result;
    result.loaded = true;

    // The library takes an int32 count, so a longer curve is cut to its first INT32_MAX values.
    const std::size_t count = std::min<std::size_t>(values.size(), INT32_MAX);
    // Flushing first drops the previous picking's data, which the library keeps between calls.
    e.flush();
    e.add(values.data(), static_cast<int32_t>(count));
    // kPeaksAndValleys, or any value other than the two one-sided ones, runs both detections over
    // the same data. Each Collect reads the library's last result right after its own detect call.
    if (selection != kValleys) result.peaks = Collect(e, korvel_api::kPeaks, threshold, width);
    if (selection != kPeaks) result.valleys = Collect(e, korvel_api::kValleys, threshold, width);
    return result;
}

std::vector<KorvelPeak> KorvelBinding::Detect(const std::vector<double>& values, double threshold, int width,
                                              bool peaks) const {
    // The flag maps to a one-sided selection, so only the wanted list is filled and then moved
    // out.
    KorvelPicking r = Pick(values, threshold, width, peaks ? kPeaks : kValleys);
    return peaks ? std::move(r.peaks) : std::move(r.valleys);
}

int KorvelBinding::WidthInPoints(double width, double step) {
    // A zero, negative or NaN step, or a non-finite width, gives 0.
    if (!(step > 0) || !std::isfinite(width)) return 0;
    double q = width / step;
    const double nearest = std::nearbyint(q);
    // Quotients within a relative 1e-9 of an integer snap to it. For example, 0.6 / 0.2 computes
    // as 2.9999999999999996, which would truncate to 2, and snaps to 3.
    if (std::fabs(q - nearest) <= 1e-9 * std::max(1.0, std::fabs(q))) q = nearest;
    // The quotient is clamped to the int range before the cast, since casting an out-of-range
    // double to int is undefined.
    if (q >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (q <= static_cast<double>(INT_MIN)) return INT_MIN;
    // Truncation goes toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(std::trunc(q));
}

KorvelPicking KorvelPick(const std::vector<double>& values, double threshold, int width, int selection) {
    // Uses a temporary binding with the default file name for each call.
    return KorvelBinding().Pick(values, threshold, width, selection);
}

std::vector<KorvelPeak> KorvelDetect(const std::vector<double>& values, double threshold, int width, bool peaks) {
    return KorvelBinding().Detect(values, threshold, width, peaks);
}

}  // namespace absorbix
