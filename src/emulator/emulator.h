#pragma once
// The emulated instrument of this process. Like a real instrument it keeps
// its state (wavelength, lamps, cell, link byte, change-over, options) while
// ports open and close: every open of a "sim" port makes a new connection to
// it, and closing the port ends the connection, not the instrument.
//
// Thread-safe; connections run on threads of their own.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"

namespace absorbix::sim {

class SimConnection;

class Emulator {
public:
    // The one emulator of the process (never destroyed).
    static Emulator& process();

    Emulator();
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // ---- options ----
    // Applies the text form (see emulator_options.h). The keys it names
    // count as given by the user: configureModel() leaves them alone. Fault
    // keys set the fault counts, "seed" restarts the noise sequence and
    // "changeover" sets the change-over wavelength. On a bad pair nothing is
    // applied and false is returned with a reason.
    bool setOptions(const std::string& text, std::string* error = nullptr);
    // Replaces all options; restarts the noise with options.seed, sets the
    // change-over wavelength and adds options.faults to the pending faults.
    void setOptions(const EmulatorOptions& options);
    EmulatorOptions options() const;
    // Takes the model's facts from an instrument profile, except those the
    // user gave explicitly as options text (port name, tool arguments).
    void configureModel(int typeId, int cellCount, int waveMinNm, int waveMaxNm, bool autoCell, int serialNo);
    // Power-on with default options, no explicit keys, no faults (tests).
    void reset();

    // ---- faults; each applies to the answers that follow ----
    void dropAnswers(int count);
    void corruptAnswers(int count);
    void sendWrongHeader(int count);
    void sendGarbage(int count);
    void setStalled(bool stalled);
    void hangUpAtNextCommand();
    // Closes every open connection now.
    void hangUp();
    void clearFaults();
    FaultPlan faults() const;

    InstrumentState state() const;
    // Runs f on the model under the emulator's lock (tests, tools).
    template <class F>
    auto withModel(F&& f) {
        std::lock_guard lock(mutex_);
        return f(model_);
    }

    // ---- connections ----
    // Serves fd (owned from now on) until stop() of the returned connection,
    // a hang-up or the peer closing. Every connection also gets the frame
    // log set by setFrameLog().
    std::shared_ptr<SimConnection> serve(int fd, bool isSocket);
    int openConnections() const;
    void setFrameLog(std::function<void(const std::string&)> log);

    // Used by the connections.
    void beginConnection();
    std::vector<Reply> handleFrame(const std::vector<uint8_t>& frame, double seconds);
    Timing timing() const;

private:
    void applyParsed(const EmulatorOptions& next, const std::set<std::string>& keys, const FaultPlan& faults);

    mutable std::mutex mutex_;
    InstrumentModel model_;
    std::set<std::string> explicitKeys_;
    std::vector<std::weak_ptr<SimConnection>> connections_;
    std::function<void(const std::string&)> frameLog_;
};

}  // namespace absorbix::sim
