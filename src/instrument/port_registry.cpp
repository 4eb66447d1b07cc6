#include "instrument/port_registry.h"

#include <map>
#include <mutex>

#include "instrument/serial_port.h"
#include "instrument/termios_port.h"

namespace absorbix {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, TPortCreator> kinds;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

// A port name that is not a device path names a kind of port: "sim" and
// "sim:model=40" are both of kind "sim".
std::string KindOf(const std::string& name) {
    if (name.find('/') != std::string::npos) return {};
    return name.substr(0, name.find(':'));
}

// The port of a kind this program does not offer: it exists, so callers
// take their usual path, and fails to open with a sentence saying why.
class UnavailablePort : public SerialPort {
public:
    UnavailablePort(std::string name, const std::string& kind) : SerialPort(std::move(name)), kind_(kind) {}
    bool open() override {
        error_ = "Cannot open serial port " + name_ + ": this program offers no port of kind \"" + kind_ + "\".";
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    void flush() override {}
    int bytesWaiting() override { return -1; }
    int read(uint8_t*, int) override { return -1; }
    bool write(const uint8_t*, int) override { return false; }
    int pollFd() const override { return -1; }

private:
    std::string kind_;
};

}  // namespace

void RegisterPortKind(const std::string& prefix, TPortCreator creator) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.kinds[prefix] = std::move(creator);
}

void UnregisterPortKind(const std::string& prefix) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.kinds.erase(prefix);
}

std::vector<std::string> RegisteredPortKinds() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [prefix, creator] : r.kinds) out.push_back(prefix);
    return out;
}

std::unique_ptr<SerialPort> CreateSerialPort(const TPortRequest& request) {
    const std::string kind = KindOf(request.name);
    if (kind.empty()) return std::make_unique<TermiosPort>(request.name);
    TPortCreator creator;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.kinds.find(kind); it != r.kinds.end()) creator = it->second;
    }
    if (creator)
        if (auto port = creator(request)) return port;
    return std::make_unique<UnavailablePort>(request.name, kind);
}

std::unique_ptr<SerialPort> CreateSerialPort(const std::string& name) { return CreateSerialPort(TPortRequest{name}); }

}  // namespace absorbix
