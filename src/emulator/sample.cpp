#include "emulator/sample.h"

#include <map>
#include <mutex>

#include "emulator/bands_sample.h"
#include "emulator/broadband_sample.h"
#include "emulator/holmium_sample.h"

namespace absorbix::sim {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, SampleFactory> factories;

    Registry() {
        factories["blank"] = [] { return std::make_shared<BlankSample>(); };
        factories["black"] = [] { return std::make_shared<BlackSample>(); };
        factories["holmium"] = [] { return HolmiumSample::shared(); };
        factories["broadband"] = [] { return std::make_shared<BroadbandSample>(); };
        factories["bands"] = [] { return std::make_shared<BandsSample>(); };
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

std::shared_ptr<const Sample> MakeSample(const std::string& name) {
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

std::vector<std::string> SampleNames() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : r.factories) names.push_back(name);
    return names;
}

}  // namespace absorbix::sim
