#pragma once
// The emulated spectrophotometer, independent of any transport: it takes
// command frames (or raw received bytes) and returns the answer frames to
// send, each with the time the instrument works before sending it. The
// caller decides how to pace them (see SimConnection).
//
// Not thread-safe; the process emulator serialises access.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "emulator/emulator_options.h"
#include "emulator/frame_reader.h"
#include "emulator/optics.h"
#include "emulator/sample.h"

namespace absorbix::sim {

// What the instrument keeps between connections (like a real instrument
// between port opens) until it is powered off.
struct InstrumentState {
    int wavelengthTenths = 5000;  // tenths of a nanometre
    bool deuteriumOn = true;
    bool tungstenOn = true;
    int changeoverTenths = 3400;
    int currentCell = 1;
    uint8_t linkByte = 0;         // 1 in every answer once connected
    int speed = 1;                // 0 fast, 1 middle, 2 slow
    int connects = 0;
    int64_t lastConnectSerial = -1;  // -1 none yet, -2 not a valid encoding for the model
    bool serialMatched = false;      // the last connect named this instrument
};

struct Reply {
    std::vector<uint8_t> garbage;  // bytes sent before the frame (fault)
    std::vector<uint8_t> bytes;    // the frame as it goes on the wire
    double workSeconds = 0;        // instrument work before the frame is sent
    double lateSeconds = 0;        // held back this long whatever the timing (fault)
    bool hangUp = false;           // close the connection instead
};

class InstrumentModel {
public:
    // Garbage bytes sent before an answer by the garbage fault.
    static const std::vector<uint8_t>& GarbageBytes();

    explicit InstrumentModel(const EmulatorOptions& options = {});

    // Replaces the options; the state and the noise sequence are kept.
    void setOptions(const EmulatorOptions& options);
    const EmulatorOptions& options() const { return options_; }
    // Restarts the noise sequence.
    void reseed(uint32_t seed);
    // Power-on state: lamps on, 500 nm, cell 1, not connected.
    void powerOn();

    InstrumentState& state() { return state_; }
    const InstrumentState& state() const { return state_; }
    FaultPlan& faults() { return faults_; }
    const FaultPlan& faults() const { return faults_; }

    // A new connection (port open): forgets partial input. The instrument's
    // clock and the times its samples were placed go on.
    void beginConnection();

    // The instrument's clock in seconds (by default the time since the model
    // was made); tests may set their own.
    void setClock(std::function<double()> clock);
    double now() const { return clock_(); }
    // Seconds since the sample in `position` was placed (its content last
    // changed by the options).
    double sampleAge(int position) const;
    // Handles one complete frame received `seconds` after the connection
    // began. Unknown codes give no answer.
    std::vector<Reply> handleFrame(const std::vector<uint8_t>& frame, double seconds);
    // Transport-free use: buffers bytes, skips garbage and handles every
    // complete frame.
    std::vector<Reply> feed(const uint8_t* data, size_t n, double seconds = 0);

    // What the program reads as absorbance (reference and sample at the same
    // gain, no dark subtraction) for a sample of decadic absorbance
    // `absorbance` at a wavelength, with noise off: the stray light and the
    // dark signal of the light path included. For checking runs against the
    // emulated instrument.
    double noiselessAbsorbance(double absorbance, double wavelengthNm) const;

    // The sample in a cell position (a blank where nothing is set).
    std::shared_ptr<const Sample> sampleAt(int position) const;
    int selfTestItems() const;

private:
    std::vector<uint8_t> answer(uint8_t code, uint8_t b1, uint8_t b2, const std::vector<uint8_t>& payload) const;
    std::vector<Reply> respond(const std::vector<uint8_t>& frame, double seconds);
    void applyFaults(std::vector<Reply>& replies);

    LampState lamps() const;
    double blankEnergy() const;
    int modelGain(int requested) const;  // gain exponent actually used
    double reading(double light, int gain);
    // Sample-beam reading of the current cell at a gain.
    double sampleReading(int gain, bool dark);
    // Notes the time of every cell whose content the options change.
    void placeSamples();
    double integrationSeconds() const;

    EmulatorOptions options_;
    InstrumentState state_;
    FaultPlan faults_;
    FrameReader reader_;
    std::mt19937 rng_;
    std::normal_distribution<double> normal_{0.0, 1.0};
    std::function<double()> clock_;
    std::map<int, std::string> placedName_;  // position -> sample name when placed
    std::map<int, double> placedAt_;         // position -> clock when placed
    bool referenceSinceMove_ = false;  // a %T reading since the last wavelength move
    bool autoBlack_ = false;           // reading the dark-current sequence as dark
};

}  // namespace absorbix::sim
