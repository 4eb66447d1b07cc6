/*
 * Keeps the process's one instrument model and its connections behind a single mutex. Options
 * arrive either as text, whose keys are remembered as explicit so configureModel later skips them,
 * or as a whole EmulatorOptions; the fault setters edit the model's fault plan in place.
 * Connections from serve() call beginConnection, handleFrame and timing, each under the same lock,
 * so the model handles one frame at a time.
 */
#include "emulator/emulator.h"

#include <algorithm>

#include "emulator/sim_connection.h"

namespace absorbix::sim {

Emulator& Emulator::process() {
    // Created once and never deleted, so no destructor runs at process exit.
    static Emulator* instance = new Emulator;
    return *instance;
}

Emulator::Emulator() = default;

Emulator::~Emulator() {
    for (auto& weak : connections_)
        if (auto c = weak.lock()) c->stop();
}

// Options are replaced with next, which already holds the old values for keys not given; the seed,
// change-over and each fault are set only when their key was given, and faults overwrite the
// pending counts. The wavelength is clamped into the new range, e.g. 1900.0 nm with wavemax=1100
// becomes 11000 tenths.
void Emulator::applyParsed(const EmulatorOptions& next, const std::set<std::string>& keys, const FaultPlan& f) {
    model_.setOptions(next);
    if (keys.count("seed")) model_.reseed(next.seed);
    if (keys.count("changeover")) model_.state().changeoverTenths = next.changeoverNm * 10;
    InstrumentState& s = model_.state();
    s.wavelengthTenths = std::clamp(s.wavelengthTenths, next.waveMinNm * 10, next.waveMaxNm * 10);
    FaultPlan& plan = model_.faults();
    if (keys.count("drop")) plan.dropAnswers = f.dropAnswers;
    if (keys.count("corrupt")) plan.corruptAnswers = f.corruptAnswers;
    if (keys.count("badheader")) plan.wrongHeaderAnswers = f.wrongHeaderAnswers;
    if (keys.count("garbage")) plan.garbageAnswers = f.garbageAnswers;
    if (keys.count("flipbit")) plan.flipBitAnswers = f.flipBitAnswers;
    if (keys.count("pause")) plan.pauseMs = f.pauseMs;
    if (keys.count("faultafter")) plan.afterAnswers = f.afterAnswers;
    if (keys.count("stall")) plan.stalled = f.stalled;
    if (keys.count("hangup")) plan.hangUpAtNextCommand = f.hangUpAtNextCommand;
}

bool Emulator::setOptions(const std::string& text, std::string* error) {
    std::lock_guard lock(mutex_);
    EmulatorOptions next = model_.options();
    next.faults = {};
    const ParsedOptions parsed = ApplyOptionText(text, next);
    // next is a local copy, so a bad pair changes neither the model nor explicitKeys_.
    if (!parsed.ok) {
        if (error) *error = parsed.error;
        return false;
    }
    applyParsed(next, parsed.keys, next.faults);
    // Keys stay explicit across later calls until reset().
    explicitKeys_.insert(parsed.keys.begin(), parsed.keys.end());
    return true;
}

// Unlike the text form: every option is replaced, the noise always restarts, explicit keys are
// untouched, and faults are added to the pending ones, e.g. 2 pending drops and 3 given make 5;
// stall and hang-up are OR-ed, so this call never clears them.
void Emulator::setOptions(const EmulatorOptions& options) {
    std::lock_guard lock(mutex_);
    const FaultPlan f = options.faults;
    model_.setOptions(options);
    model_.reseed(options.seed);
    model_.state().changeoverTenths = options.changeoverNm * 10;
    InstrumentState& s = model_.state();
    s.wavelengthTenths = std::clamp(s.wavelengthTenths, options.waveMinNm * 10, options.waveMaxNm * 10);
    FaultPlan& plan = model_.faults();
    plan.dropAnswers += f.dropAnswers;
    plan.corruptAnswers += f.corruptAnswers;
    plan.wrongHeaderAnswers += f.wrongHeaderAnswers;
    plan.garbageAnswers += f.garbageAnswers;
    plan.flipBitAnswers += f.flipBitAnswers;
    plan.pauseMs += f.pauseMs;
    plan.afterAnswers += f.afterAnswers;
    plan.stalled = plan.stalled || f.stalled;
    plan.hangUpAtNextCommand = plan.hangUpAtNextCommand || f.hangUpAtNextCommand;
}

EmulatorOptions Emulator::options() const {
    std::lock_guard lock(mutex_);
    EmulatorOptions o = model_.options();
    o.faults = model_.faults();
    // Read from the state rather than the stored options, truncated to whole nanometres: 5455
    // tenths gives 545.
    o.changeoverNm = model_.state().changeoverTenths / 10;
    return o;
}

// A profile fact is taken only when its key was not given as text; a non-positive cell count, a
// negative serial or a range with min not below max is ignored. A new minimum must lie below an
// explicit maximum, and a new maximum above the minimum then in force: with explicit wavemax=800
// and a profile of 900..1100 the old minimum stays.
void Emulator::configureModel(int typeId, int cellCount, int waveMinNm, int waveMaxNm, bool autoCell, int serialNo) {
    std::lock_guard lock(mutex_);
    EmulatorOptions o = model_.options();
    auto free = [this](const char* key) { return !explicitKeys_.count(key); };
    if (free("model")) o.typeId = typeId;
    if (free("cellcount") && cellCount > 0) o.cellCount = cellCount;
    if (waveMinNm < waveMaxNm) {
        if (free("wavemin") && (!explicitKeys_.count("wavemax") || waveMinNm < o.waveMaxNm)) o.waveMinNm = waveMinNm;
        if (free("wavemax") && waveMaxNm > o.waveMinNm) o.waveMaxNm = waveMaxNm;
    }
    if (free("autocell")) o.autoCell = autoCell;
    if (free("serial") && serialNo >= 0) o.serialNo = serialNo;
    model_.setOptions(o);
    InstrumentState& s = model_.state();
    s.wavelengthTenths = std::clamp(s.wavelengthTenths, o.waveMinNm * 10, o.waveMaxNm * 10);
}

// Open connections are not touched.
void Emulator::reset() {
    std::lock_guard lock(mutex_);
    explicitKeys_.clear();
    const EmulatorOptions defaults;
    model_.setOptions(defaults);
    model_.faults() = {};
    model_.reseed(defaults.seed);
    model_.powerOn();
}

// Each fault setter overwrites its count or flag rather than adding to it.
void Emulator::dropAnswers(int count) {
    std::lock_guard lock(mutex_);
    model_.faults().dropAnswers = count;
}

void Emulator::corruptAnswers(int count) {
    std::lock_guard lock(mutex_);
    model_.faults().corruptAnswers = count;
}

void Emulator::sendWrongHeader(int count) {
    std::lock_guard lock(mutex_);
    model_.faults().wrongHeaderAnswers = count;
}

void Emulator::sendGarbage(int count) {
    std::lock_guard lock(mutex_);
    model_.faults().garbageAnswers = count;
}

void Emulator::setStalled(bool stalled) {
    std::lock_guard lock(mutex_);
    model_.faults().stalled = stalled;
}

void Emulator::hangUpAtNextCommand() {
    std::lock_guard lock(mutex_);
    model_.faults().hangUpAtNextCommand = true;
}

void Emulator::hangUp() {
    std::lock_guard lock(mutex_);
    for (auto& weak : connections_)
        if (auto c = weak.lock()) c->requestHangUp();
}

void Emulator::clearFaults() {
    std::lock_guard lock(mutex_);
    model_.faults() = {};
}

FaultPlan Emulator::faults() const {
    std::lock_guard lock(mutex_);
    return model_.faults();
}

InstrumentState Emulator::state() const {
    std::lock_guard lock(mutex_);
    return model_.state();
}

// The frame log is copied once here, so a later setFrameLog does not reach this connection.
std::shared_ptr<SimConnection> Emulator::serve(int fd, bool isSocket) {
    std::function<void(const std::string&)> log;
    {
        std::lock_guard lock(mutex_);
        log = frameLog_;
    }
    auto connection = std::make_shared<SimConnection>(*this, fd, isSocket, log);
    {
        std::lock_guard lock(mutex_);
        // Entries of connections already destroyed are dropped on each new serve, before this one
        // is added.
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [](const auto& w) { return w.expired(); }),
                           connections_.end());
        connections_.push_back(connection);
    }
    connection->start();
    return connection;
}

// A connection still held somewhere but no longer running is not counted.
int Emulator::openConnections() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& weak : connections_)
        if (auto c = weak.lock(); c && c->running()) ++n;
    return n;
}

void Emulator::setFrameLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(mutex_);
    frameLog_ = std::move(log);
}

void Emulator::beginConnection() {
    std::lock_guard lock(mutex_);
    model_.beginConnection();
}

std::vector<Reply> Emulator::handleFrame(const std::vector<uint8_t>& frame, double seconds) {
    std::lock_guard lock(mutex_);
    return model_.handleFrame(frame, seconds);
}

Timing Emulator::timing() const {
    std::lock_guard lock(mutex_);
    return model_.options().timing;
}

}  // namespace absorbix::sim
