#pragma once
// Kinds of port that a program adds to the serial-port factory. The core
// knows only device paths; a program that offers another kind of port (the
// simulated instrument, "sim") registers it by its name prefix before it
// creates ports. A port name "<kind>" or "<kind>:<options>" then goes to the
// kind's creator, which also learns the current instrument's profile.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace absorbix {

class SerialPort;
struct TInstrumentTypeParameter;

struct TPortRequest {
    std::string name;                                   // the whole port name, options included
    const TInstrumentTypeParameter* profile = nullptr;  // the current instrument's profile, if any
    int32_t serialNo = 0;                               // the current instrument's serial number
};

// Returns a closed port for the request.
using TPortCreator = std::function<std::unique_ptr<SerialPort>(const TPortRequest&)>;

// Adds (or replaces) the creator of a kind of port. A prefix holds no '/'
// and no ':'.
void RegisterPortKind(const std::string& prefix, TPortCreator creator);
// Removes a kind; names of it then fail to open.
void UnregisterPortKind(const std::string& prefix);
// The registered prefixes in name order, for port choosers.
std::vector<std::string> RegisteredPortKinds();

}  // namespace absorbix
