/*
 * Plays the instrument's side of the serial protocol. feed() cuts incoming bytes into frames with
 * a FrameReader; handleFrame() checks a pending hang-up and a stall; respond() updates the
 * simulated state and builds answers by command code; applyFaults() then alters those answers
 * according to faults_. Readings come from the Optics light, gain and noise model applied to the
 * sample in the current cell, with noise drawn from a seeded generator. placeSamples() records
 * when each position's contents last changed, on clock_, so time-dependent samples keep their
 * start across option changes.
 */
#include "emulator/instrument_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "instrument/protocol.h"

namespace absorbix::sim {
namespace {

// Wire codes the instrument understands.
enum : uint8_t {
    kConnect = 0x10,
    kSelfTest = 0x20,
    kSetSpeed = 0x30,
    kPercentT = 0x40,
    kSingle = 0x41,
    kDouble = 0x42,
    kBlack = 0x43,
    kSetCell = 0x50,
    kGetCell = 0x51,
    kDeuterium = 0x60,
    kTungsten = 0x61,
    kLampStatus = 0x62,
    kSetChangeover = 0x70,
    kGetChangeover = 0x71,
    kSetWave = 0x80,
    kGetWave = 0x81,
};

std::vector<uint8_t> FloatBytes(float v) {
    // Four bytes in the protocol's float encoding, as used in every reading answer.
    std::vector<uint8_t> b(4);
    EncodeFloat(v, b.data());
    return b;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Serial number from the connect payload: eight decimal digits in four
// pairs, packed BCD for model 192, the pair's value otherwise.
int64_t DecodeSerial(const uint8_t* p, int typeId) {
    int64_t sn = 0;
    for (int i = 0; i < 4; ++i) {
        int pair;
        // Model 192 sends packed BCD, e.g. 0x12 0x34 0x56 0x78, while other models send each pair
        // as its value, 12 34 56 78; both give 12345678.
        if (typeId == 192) {
            const int hi = p[i] >> 4, lo = p[i] & 0x0F;
            // -2 marks a serial that is not eight decimal digits; the connect handler also uses -2
            // for a payload shorter than four bytes.
            if (hi > 9 || lo > 9) return -2;
            pair = hi * 10 + lo;
        } else {
            if (p[i] > 99) return -2;
            pair = p[i];
        }
        sn = sn * 100 + pair;
    }
    return sn;
}

}  // namespace

const std::vector<uint8_t>& InstrumentModel::GarbageBytes() {
    // Sent ahead of an answer by the garbage fault.
    static const std::vector<uint8_t> bytes{0x00, 0x00, 0xFF, 0x13, 0xC3};
    return bytes;
}

InstrumentModel::InstrumentModel(const EmulatorOptions& options) : options_(options) {
    const auto born = std::chrono::steady_clock::now();
    // The default clock counts seconds since construction; setClock() can replace it.
    clock_ = [born] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count(); };
    // powerOn() reads options_, which is already set, and placeSamples() reads clock_, which must
    // be set before it.
    reseed(options.seed);
    powerOn();
    placeSamples();
}

void InstrumentModel::setOptions(const EmulatorOptions& options) {
    options_ = options;
    // The copied fault plan is emptied; pending faults live in faults_, which this call leaves as
    // it is.
    options_.faults = {};
    placeSamples();
}

void InstrumentModel::setClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    // With the records cleared, every present sample counts as placed at the new clock's current
    // time.
    placedAt_.clear();
    placedName_.clear();
    placeSamples();
}

void InstrumentModel::placeSamples() {
    const double t = clock_();
    // A position that lost its sample leaves placedName_ but keeps a time in placedAt_, so its
    // blank ages from the moment of removal.
    for (auto it = placedName_.begin(); it != placedName_.end();) {
        if (!options_.cells.count(it->first)) {
            placedAt_[it->first] = t;  // taken out: a blank from now on
            it = placedName_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [position, name] : options_.cells) {
        const auto it = placedName_.find(position);
        // An unchanged name keeps its first placement time, so a kinetic sample keeps aging across
        // setOptions() calls; a new name restarts at t.
        if (it != placedName_.end() && it->second == name) continue;
        placedName_[position] = name;
        placedAt_[position] = t;
    }
}

double InstrumentModel::sampleAge(int position) const {
    const auto it = placedAt_.find(position);
    // A position never recorded counts from clock time 0, and a clock that runs backwards gives
    // age 0.
    return std::max(0.0, clock_() - (it == placedAt_.end() ? 0.0 : it->second));
}

void InstrumentModel::reseed(uint32_t seed) {
    rng_.seed(seed);
    // Resetting the distribution drops any value it kept from before, so the same seed repeats the
    // same noise sequence.
    normal_.reset();
}

void InstrumentModel::powerOn() {
    state_ = {};
    state_.changeoverTenths = options_.changeoverNm * 10;
    // The drive starts at 500 nm, moved into the configured range; e.g. wavemin=600 starts it at
    // 600 nm.
    state_.wavelengthTenths = std::clamp(5000, options_.waveMinNm * 10, options_.waveMaxNm * 10);
    reader_.clear();
    referenceSinceMove_ = false;
    autoBlack_ = false;
}

void InstrumentModel::beginConnection() {
    reader_.clear();
    referenceSinceMove_ = false;
    autoBlack_ = false;
}

std::shared_ptr<const Sample> InstrumentModel::sampleAt(int position) const {
    const auto it = options_.cells.find(position);
    if (it != options_.cells.end())
        if (auto s = MakeSample(it->second)) return s;
    // Empty positions, and names for which MakeSample gives nothing, read as a blank.
    return std::make_shared<BlankSample>();
}

int InstrumentModel::selfTestItems() const {
    return options_.selfTestItems >= 0 ? options_.selfTestItems : DefaultSelfTestItems(options_.typeId);
}

std::vector<uint8_t> InstrumentModel::answer(uint8_t code, uint8_t b1, uint8_t b2,
                                             const std::vector<uint8_t>& payload) const {
    const int n = int(payload.size());
    // Layout: header, length, link byte, code, two parameter bytes, payload, checksum; an empty
    // payload gives the 7-byte answer.
    std::vector<uint8_t> f(size_t(n) + kMinFrameLength);
    f[0] = kFrameHeader;
    f[1] = uint8_t(n);
    f[2] = state_.linkByte;
    f[3] = code;
    f[4] = b1;
    f[5] = b2;
    std::copy(payload.begin(), payload.end(), f.begin() + 6);
    f[size_t(6 + n)] = FrameChecksum(f.data(), n);
    return f;
}

LampState InstrumentModel::lamps() const {
    LampState l;
    l.deuteriumOn = state_.deuteriumOn;
    l.tungstenOn = state_.tungstenOn;
    l.changeoverNm = state_.changeoverTenths / 10.0;
    return l;
}

double InstrumentModel::blankEnergy() const { return Optics::relativeEnergy(state_.wavelengthTenths / 10.0, lamps()); }

int InstrumentModel::modelGain(int requested) const {
    // Model 70 has a fixed amplifier: it ignores the gain bytes.
    if (options_.typeId == 70) return Optics::kMaxGain;
    return std::clamp(requested, 0, Optics::kMaxGain);
}

double InstrumentModel::reading(double light, int gain) {
    const double counts = Optics::counts(light, gain, options_.brightness) + Optics::darkCounts(gain);
    // The noise option scales the Optics noise, so noise=0 gives exact counts; the result is
    // clamped to 0..full scale like a real converter.
    const double noisy = counts + options_.noise * Optics::noiseSigma(counts, gain) * normal_(rng_);
    return std::clamp(noisy, 0.0, Optics::kFullScale);
}

double InstrumentModel::sampleReading(int gain, bool dark) {
    if (dark) return reading(0.0, gain);
    const auto sample = sampleAt(state_.currentCell);
    if (sample->opaque()) return reading(0.0, gain);
    const double a = sample->absorbance(state_.wavelengthTenths / 10.0, sampleAge(state_.currentCell));
    // Absorbances below -1 are held at -1, so the transmittance never exceeds 10; e.g. A=2 gives
    // t=0.01.
    const double t = std::pow(10.0, -std::max(a, -1.0));
    // Stray light reaches the detector whatever the sample absorbs; it is
    // what makes very high absorbances read about 4.
    return reading(blankEnergy() * (t + Optics::kStrayLight), gain);
}

double InstrumentModel::noiselessAbsorbance(double absorbance, double wavelengthNm) const {
    LampState l = lamps();
    const double energy = Optics::relativeEnergy(wavelengthNm, l);
    // Follows the %T and single-exam path with the same gain choice, offsets and clamping but no
    // noise, so exact checks can compare against it; a zero sample count reads 4.
    const int reported = options_.typeId == 70 ? 0 : Optics::chooseGain(energy, options_.brightness);
    const int gain = modelGain(reported);
    auto counts = [&](double light) {
        return std::clamp(Optics::counts(light, gain, options_.brightness) + Optics::darkCounts(gain), 0.0,
                          Optics::kFullScale);
    };
    const double t = std::pow(10.0, -std::max(absorbance, -1.0));
    const double ratio = counts(energy * (t + Optics::kStrayLight)) / counts(energy * (1.0 + Optics::kStrayLight));
    return ratio > 0 ? -std::log10(ratio) : 4.0;
}

double InstrumentModel::integrationSeconds() const {
    // Speed byte 0 integrates 20 ms, 2 takes 200 ms, and any other value 50 ms.
    switch (state_.speed) {
    case 0:
        return 0.02;
    case 2:
        return 0.2;
    default:
        return 0.05;
    }
}

std::vector<Reply> InstrumentModel::feed(const uint8_t* data, size_t n, double seconds) {
    std::vector<Reply> out;
    for (const FrameReader::Frame& f : reader_.push(data, n)) {
        std::vector<Reply> r = handleFrame(f.bytes, seconds);
        std::move(r.begin(), r.end(), std::back_inserter(out));
    }
    // Skipped noise bytes are discarded on every feed.
    reader_.takeSkipped();
    return out;
}

std::vector<Reply> InstrumentModel::handleFrame(const std::vector<uint8_t>& frame, double seconds) {
    if (faults_.hangUpAtNextCommand) {
        faults_.hangUpAtNextCommand = false;
        Reply r;
        r.hangUp = true;
        return {r};
    }
    // A stall also waits for the faultafter countdown; the hang-up above does not.
    if ((faults_.stalled && faults_.afterAnswers == 0) || frame.size() < size_t(kMinFrameLength)) return {};
    std::vector<Reply> replies = respond(frame, seconds);
    applyFaults(replies);
    return replies;
}

std::vector<Reply> InstrumentModel::respond(const std::vector<uint8_t>& frame, double) {
    // Fixed offsets: length at 1, code at 3, parameters at 4 and 5, payload from 6.
    const uint8_t code = frame[3], b1 = frame[4], b2 = frame[5];
    const int n = frame[1];
    const uint8_t* payload = frame.data() + 6;
    const bool lightOff = options_.black == BlackBlock::In;
    std::vector<Reply> out;
    auto reply = [&](std::vector<uint8_t> bytes, double work) {
        Reply r;
        r.bytes = std::move(bytes);
        r.workSeconds = work;
        out.push_back(std::move(r));
    };

    switch (code) {
    case kConnect: {
        state_.linkByte = 1;
        ++state_.connects;
        // The serial is only recorded and compared; a short payload gives -2.
        state_.lastConnectSerial = n >= 4 ? DecodeSerial(payload, options_.typeId) : -2;
        state_.serialMatched = state_.lastConnectSerial == options_.serialNo;
        // The instrument answers whatever serial number it was given.
        reply(answer(code, b1, b2, {1}), 0.05);
        break;
    }
    case kSelfTest: {
        const int items = selfTestItems();
        // With no items there is a single answer with an empty payload.
        if (items == 0) {
            reply(answer(code, 0, 0, {}), 0.2);
            break;
        }
        // First the item count, then one answer per item with the failure flag in b1 and the item
        // number in b2; e.g. 6 items take 1 + 6 x 0.5 = 4 s of work.
        reply(answer(code, 0, 0, {uint8_t(items)}), 1.0);
        for (int i = 0; i < items; ++i) {
            const uint8_t failed = options_.failingItems.count(i) ? 1 : 0;
            reply(answer(code, failed, uint8_t(i), {}), 0.5);
        }
        break;
    }
    case kSetSpeed:
        state_.speed = b1;
        reply(answer(code, b1, b2, {}), 0.01);
        break;
    case kPercentT: {
        const double energy = blankEnergy();
        // Model 70 reports gain 0 in its answer but measures at the highest gain through
        // modelGain().
        const int reported = options_.typeId == 70 ? 0 : Optics::chooseGain(energy, options_.brightness);
        const int gain = modelGain(reported);
        const double light = lightOff ? 0.0 : energy * (1.0 + Optics::kStrayLight);
        const float value = float(reading(light, gain));
        // A reference reading ends any auto black run, so later single exams at gains 0, 0 read
        // light until the wavelength moves again.
        referenceSinceMove_ = true;
        autoBlack_ = false;
        // The reported gain appears twice, then the float reading.
        std::vector<uint8_t> p{uint8_t(reported), uint8_t(reported)};
        Append(p, FloatBytes(value));
        // Two integrations plus 20 ms; at speed 2 that is 0.42 s.
        reply(answer(code, b1, b2, p), 2 * integrationSeconds() + 0.02);
        break;
    }
    case kSingle: {
        // Auto black starts only when black=auto, the model is not 70, both gain bytes are 0 and
        // no %T reading has been taken since the last wavelength move; it stays on until a %T,
        // double, black or wave command.
        if (options_.black == BlackBlock::Auto && options_.typeId != 70 && b1 == 0 && b2 == 0 &&
            !referenceSinceMove_)
            autoBlack_ = true;  // the dark-current run: the black block is in
        const bool dark = lightOff || autoBlack_;
        const float value = float(sampleReading(modelGain(b1), dark));
        reply(answer(code, b1, b2, FloatBytes(value)), integrationSeconds());
        break;
    }
    case kDouble: {
        autoBlack_ = false;
        // First value: the sample beam, which the program divides by its
        // reference reading; second: the reference beam at the same moment.
        std::vector<uint8_t> p = FloatBytes(float(sampleReading(modelGain(b1), lightOff)));
        // The reference beam carries the same stray light that the %T reference includes.
        const double blank = lightOff ? 0.0 : blankEnergy() * (1.0 + Optics::kStrayLight);
        Append(p, FloatBytes(float(reading(blank, modelGain(b2)))));
        reply(answer(code, b1, b2, p), integrationSeconds());
        break;
    }
    case kBlack: {
        autoBlack_ = false;
        // The instrument closes its shutter for a dark reading.
        reply(answer(code, b1, b2, FloatBytes(float(reading(0.0, modelGain(b1))))), integrationSeconds() + 0.1);
        break;
    }
    case kSetCell: {
        const int from = state_.currentCell;
        // Positions up to cellCount + 1 are accepted; a larger one, or autocell=0, leaves the cell
        // where it is but is still answered.
        if (options_.autoCell && b1 <= options_.cellCount + 1) state_.currentCell = b1;
        // Moving costs 0.15 s per place; e.g. cell 1 to 4 takes 0.2 + 0.45 = 0.65 s.
        reply(answer(code, b1, b2, {}), 0.2 + 0.15 * std::abs(state_.currentCell - from));
        break;
    }
    case kGetCell:
        reply(answer(code, b1, b2, {uint8_t(state_.currentCell)}), 0.005);
        break;
    case kDeuterium: {
        const bool on = b1 != 0;
        // A repeated command costs 0.05 s; switching the deuterium lamp on costs 3 s and off 0.5
        // s.
        const double work = on == state_.deuteriumOn ? 0.05 : (on ? 3.0 : 0.5);
        state_.deuteriumOn = on;
        reply(answer(code, b1, b2, {}), work);
        break;
    }
    case kTungsten: {
        const bool on = b1 != 0;
        // The tungsten lamp takes 1 s to switch on and 0.3 s to switch off.
        const double work = on == state_.tungstenOn ? 0.05 : (on ? 1.0 : 0.3);
        state_.tungstenOn = on;
        reply(answer(code, b1, b2, {}), work);
        break;
    }
    case kLampStatus:
        reply(answer(code, b1, b2, {uint8_t(state_.deuteriumOn ? 1 : 0), uint8_t(state_.tungstenOn ? 1 : 0)}), 0.005);
        break;
    case kSetChangeover:
        // A short payload keeps the old change-over but is still answered.
        if (n >= 2) state_.changeoverTenths = DecodeWave(payload);
        reply(answer(code, b1, b2, {}), 0.3);
        break;
    case kGetChangeover: {
        std::vector<uint8_t> p(2);
        EncodeWave(uint16_t(state_.changeoverTenths), p.data());
        reply(answer(code, b1, b2, p), 0.005);
        break;
    }
    case kSetWave: {
        // A short payload gets no answer at all.
        if (n < 2) break;
        // Targets outside the drive range are clamped; e.g. 1500 nm with wavemax 1100 goes to 1100
        // nm.
        const int target = std::clamp(int(DecodeWave(payload)), options_.waveMinNm * 10, options_.waveMaxNm * 10);
        const double distanceNm = std::abs(target - state_.wavelengthTenths) / 10.0;
        state_.wavelengthTenths = target;
        // A move invalidates the reference, so a following dark-current run at gains 0, 0 may
        // again be read as dark.
        referenceSinceMove_ = false;
        autoBlack_ = false;
        // The drive costs 2 ms per nm; e.g. 500 to 600 nm takes 0.22 s.
        reply(answer(code, b1, b2, {}), 0.02 + 0.002 * distanceNm);
        break;
    }
    case kGetWave: {
        std::vector<uint8_t> p(2);
        EncodeWave(uint16_t(state_.wavelengthTenths), p.data());
        reply(answer(code, b1, b2, p), 0.005);
        break;
    }
    default:
        break;  // a real instrument ignores what it does not know
    }
    return out;
}

void InstrumentModel::applyFaults(std::vector<Reply>& replies) {
    std::vector<Reply> kept;
    for (Reply& r : replies) {
        // The faultafter countdown lets answers pass untouched and is checked before every fault.
        if (faults_.afterAnswers > 0) {
            --faults_.afterAnswers;
            kept.push_back(std::move(r));
            continue;
        }
        if (faults_.pauseMs > 0) {
            // A pause is used up by the first answer past the countdown, even one that the drop
            // fault then removes.
            r.lateSeconds = faults_.pauseMs / 1000.0;
            faults_.pauseMs = 0;
        }
        if (faults_.dropAnswers > 0) {
            --faults_.dropAnswers;
            continue;
        }
        if (faults_.wrongHeaderAnswers > 0) {
            --faults_.wrongHeaderAnswers;
            // Only the header byte changes, so the checksum over the rest still fits.
            r.bytes[0] = 0x5B;
        }
        if (faults_.corruptAnswers > 0) {
            --faults_.corruptAnswers;
            // Header, length, link byte and code stay, so the frame still
            // decodes; parameters and payload are scrambled and the checksum
            // no longer fits.
            for (size_t i = 4; i + 1 < r.bytes.size(); ++i) r.bytes[i] ^= 0xA5;
        }
        // The flipped bit sits in the last payload byte, or in b2 when the payload is empty.
        if (faults_.flipBitAnswers > 0 && r.bytes.size() >= size_t(kMinFrameLength)) {
            --faults_.flipBitAnswers;
            r.bytes[r.bytes.size() - 2] ^= 0x01;
        }
        if (faults_.garbageAnswers > 0) {
            --faults_.garbageAnswers;
            // Garbage is kept beside the bytes, not inside them, so the answer frame itself stays
            // intact.
            r.garbage = GarbageBytes();
        }
        kept.push_back(std::move(r));
    }
    // Dropped answers are simply absent from the returned list.
    replies.swap(kept);
}

}  // namespace absorbix::sim
