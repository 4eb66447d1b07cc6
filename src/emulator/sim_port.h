#pragma once
// The in-process emulator as a serial port.
//
// Names: "sim" or "sim:<options>", options in the text form of
// emulator_options.h, e.g. "sim:model=40,timing=wire,seed=7,cells=holmium;broadband;blank,fail=2".
// Every open applies the options of the name to the process emulator (so
// fault counts and the seed take effect again at each open) and connects a
// socket pair to it: the program's end is this port, the other end is served
// by the emulator on a thread. close() ends the connection; the emulated
// instrument keeps its state.

#include <memory>
#include <string>

#include "instrument/termios_port.h"

namespace absorbix {
struct TInstrumentTypeParameter;
}

namespace absorbix::sim {

// The port kind of the in-process emulator.
inline constexpr const char* kSimPortName = "sim";

// Registers the kind "sim" with the port factory: "sim" and "sim:<options>"
// then open the process emulator, set to the current instrument's model.
void RegisterSimulatedPort();

class SimConnection;

class SimPort : public TermiosPort {
public:
    explicit SimPort(std::string name);
    ~SimPort() override;

    bool open() override;
    void close() override;
    // As the base, but a line closed by the instrument never raises SIGPIPE.
    bool write(const uint8_t* buf, int n) override;

    // The option text of the name ("" for plain "sim").
    const std::string& optionText() const { return optionText_; }

private:
    std::string optionText_;
    std::shared_ptr<SimConnection> connection_;
};

std::unique_ptr<SerialPort> CreateSimPort(const std::string& name);

// Gives the process emulator the model facts of an instrument profile
// (Emulator::configureModel): TypeID, CellCount, WaveMin/WaveMax, AutoCell
// and the serial number. Options the user named in a port name win.
void ConfigureFromProfile(const TInstrumentTypeParameter& profile, int serialNo);

}  // namespace absorbix::sim
