/*
 * Turns sample names into samples through a process-wide registry of two factory maps. Plain names
 * map to factories that take no numbers. Names with a colon are split into a kind, taken before
 * the first colon, and the numbers after it. The registry is built with the built-in entries on
 * first use, and lookup, registration and listing all take its mutex. MakeSample copies the
 * factory out under the lock and calls it only after releasing the lock.
 */
#include "emulator/sample.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <mutex>

#include "emulator/bands_sample.h"
#include "emulator/broadband_sample.h"
#include "emulator/dye_sample.h"
#include "emulator/enzyme_sample.h"
#include "emulator/flat_sample.h"
#include "emulator/holmium_sample.h"
#include "emulator/kinetic_sample.h"
#include "emulator/indicator_sample.h"
#include "emulator/nucleic_sample.h"

namespace absorbix::sim {
namespace {

// "1.5" read with "." whatever the locale; false for anything else.
bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> out;
    // eof is set only when the whole text was consumed, so "1.5x" or "1.5 " reads 1.5 but is still
    // rejected.
    return !text.empty() && !in.fail() && in.eof() && std::isfinite(out);
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, SampleFactory> factories;
    std::map<std::string, ParameterisedSampleFactory> kinds;

    // These are the built-in entries; RegisterSample and RegisterSampleKind replace any of them
    // under the same name.
    Registry() {
        factories["blank"] = [] { return std::make_shared<BlankSample>(); };
        factories["black"] = [] { return std::make_shared<BlackSample>(); };
        factories["holmium"] = [] { return HolmiumSample::shared(); };
        factories["broadband"] = [] { return std::make_shared<BroadbandSample>(); };
        factories["bands"] = [] { return std::make_shared<BandsSample>(); };
        kinds["flat"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            if (a.size() != 1) return nullptr;
            return std::make_shared<FlatSample>(a[0]);
        };
        kinds["dye"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            if (a.size() == 1) return std::make_shared<DyeSample>(a[0]);
            if (a.size() == 3) return std::make_shared<DyeSample>(a[0], a[1], a[2]);
            return nullptr;
        };
        kinds["kinetic"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            if (a.size() == 2) return std::make_shared<KineticSample>(a[0], a[1]);
            // Approaching gives nullptr when RATE does not lead from A0 towards AEND, and
            // MakeSample passes that nullptr on.
            if (a.size() == 3) return KineticSample::Approaching(a[0], a[1], a[2]);
            return nullptr;
        };
        kinds["enzyme"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            if (a.size() != 3) return nullptr;
            return EnzymeSample::Make(a[0], a[1], a[2]);
        };
        kinds["dna"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            // Negative concentrations are refused, but a negative turbidity is accepted.
            if (a.size() != 3 || a[0] < 0 || a[1] < 0) return nullptr;
            return std::make_shared<NucleicSample>(a[0], a[1], a[2]);
        };
        kinds["indicator"] = [](const std::vector<double>& a) -> std::shared_ptr<const Sample> {
            if (a.size() != 2) return nullptr;
            return std::make_shared<IndicatorSample>(a[0], a[1]);
        };
    }
};

Registry& TheRegistry() {
    // A function-local static, so the registry is built exactly once, on first use, with
    // thread-safe initialisation.
    static Registry registry;
    return registry;
}

}  // namespace

std::shared_ptr<const Sample> MakeSample(const std::string& name) {
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        std::vector<double> args;
        size_t start = colon + 1;
        // Every colon-separated field must parse as a number. "flat:" or "dye:1::2" has an empty
        // field, so it gives nullptr before the kind is looked up.
        for (;;) {
            const size_t next = name.find(':', start);
            double v = 0;
            if (!ParseNumber(name.substr(start, next - start), v)) return nullptr;
            args.push_back(v);
            if (next == std::string::npos) break;
            start = next + 1;
        }
        ParameterisedSampleFactory kind;
        {
            Registry& r = TheRegistry();
            std::lock_guard lock(r.mutex);
            const auto it = r.kinds.find(name.substr(0, colon));
            if (it == r.kinds.end()) return nullptr;
            kind = it->second;
        }
        // The kind's factory decides whether the count of numbers fits. For example, "dye:1:2"
        // gives two numbers, which dye refuses.
        return kind(args);
    }
    SampleFactory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        const auto it = r.factories.find(name);
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    return factory();
}

void RegisterSample(const std::string& name, SampleFactory factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

void RegisterSampleKind(const std::string& kind, ParameterisedSampleFactory factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.kinds[kind] = std::move(factory);
}

// Lists only the plain names, in map order; kinds that take numbers are not included.
std::vector<std::string> SampleNames() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : r.factories) names.push_back(name);
    return names;
}

}  // namespace absorbix::sim
