/*
 * Parses emulator option text: comma-separated key=value pairs, trimmed, with keys matched in
 * lower case. ApplyOptionText splits the text and passes each pair to ApplyPair, which
 * range-checks the value and writes it into the options, while the keys given are collected for
 * the caller; the first bad pair ends parsing with an error naming it. Per-model defaults and
 * timing names sit alongside.
 */
#include "emulator/emulator_options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "emulator/sample.h"

namespace absorbix::sim {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Keeps empty pieces, so "a;;b" gives "a", "", "b", and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t pos = s.find(sep, start);
        out.push_back(Trim(s.substr(start, pos - start)));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return out;
}

// The whole string must be the number and lie in lo..hi, so "12x" fails; an overflowing value
// saturates to LONG_MAX and fails the upper bound. out changes only on success.
bool ToLong(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The negated test also rejects NaN, which compares false with every bound.
bool ToDouble(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

// Case-insensitive; anything else, an empty value included, fails.
bool ToBool(const std::string& s, bool& out) {
    const std::string v = Lower(s);
    if (v == "1" || v == "yes" || v == "on" || v == "true") {
        out = true;
        return true;
    }
    if (v == "0" || v == "no" || v == "off" || v == "false") {
        out = false;
        return true;
    }
    return false;
}

// One key=value pair; false when the key or the value is not understood.
bool ApplyPair(const std::string& key, const std::string& value, EmulatorOptions& o) {
    // Each branch validates before writing, so a rejected value leaves its field as it was.
    long n = 0;
    double d = 0;
    bool b = false;
    if (key == "model") {
        if (!ToLong(value, 0, 65535, n)) return false;
        o.typeId = int(n);
    } else if (key == "cellcount") {
        if (!ToLong(value, 1, 32, n)) return false;
        o.cellCount = int(n);
    } else if (key == "wavemin") {
        if (!ToLong(value, 100, 2000, n)) return false;
        o.waveMinNm = int(n);
    } else if (key == "wavemax") {
        if (!ToLong(value, 100, 2000, n)) return false;
        o.waveMaxNm = int(n);
    } else if (key == "serial") {
        if (!ToLong(value, 0, 99999999, n)) return false;
        o.serialNo = int32_t(n);
    } else if (key == "autocell") {
        if (!ToBool(value, b)) return false;
        o.autoCell = b;
    } else if (key == "timing") {
        const std::string v = Lower(value);
        if (v == "fast") o.timing = Timing::Fast;
        else if (v == "wire") o.timing = Timing::Wire;
        else if (v == "real") o.timing = Timing::Real;
        else return false;
    } else if (key == "seed") {
        if (!ToLong(value, 0, 0x7fffffffL, n)) return false;
        o.seed = uint32_t(n);
    } else if (key == "noise") {
        if (!ToDouble(value, 0, 100, d)) return false;
        o.noise = d;
    } else if (key == "brightness") {
        if (!ToDouble(value, 0.001, 1000, d)) return false;
        o.brightness = d;
    } else if (key == "items") {
        if (!ToLong(value, 0, 255, n)) return false;
        o.selfTestItems = int(n);
    } else if (key == "fail") {
        // The list is replaced, not merged; a blank value leaves it empty. "1;3" gives {1, 3},
        // while "1;;3" fails on the empty piece.
        o.failingItems.clear();
        if (Trim(value).empty()) return true;
        for (const std::string& item : Split(value, ';')) {
            if (!ToLong(item, 0, 254, n)) return false;
            o.failingItems.insert(int(n));
        }
    } else if (key == "cells") {
        // Replaces the whole map, with positions counted from 1 in list order; "blank" keeps its
        // position but is not stored, so "dye:1;blank;bands" puts samples at 1 and 3. Every name
        // must be accepted by MakeSample.
        std::map<int, std::string> cells;
        int pos = 1;
        for (const std::string& name : Split(value, ';')) {
            const std::string s = Lower(name);
            if (!MakeSample(s)) return false;
            if (s != "blank") cells[pos] = s;
            ++pos;
        }
        o.cells = std::move(cells);
    } else if (key.rfind("cell", 0) == 0 && key.size() > 4) {
        if (!ToLong(key.substr(4), 0, 64, n)) return false;
        const std::string s = Lower(value);
        if (!MakeSample(s)) return false;
        if (s == "blank") o.cells.erase(int(n));
        else o.cells[int(n)] = s;
    } else if (key == "black") {
        const std::string v = Lower(value);
        if (v == "auto") o.black = BlackBlock::Auto;
        else if (v == "in" || v == "1") o.black = BlackBlock::In;
        else if (v == "out" || v == "0") o.black = BlackBlock::Out;
        else return false;
    } else if (key == "changeover") {
        if (!ToLong(value, 100, 2000, n)) return false;
        o.changeoverNm = int(n);
    } else if (key == "drop") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.dropAnswers = int(n);
    } else if (key == "corrupt") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.corruptAnswers = int(n);
    } else if (key == "badheader") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.wrongHeaderAnswers = int(n);
    } else if (key == "garbage") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.garbageAnswers = int(n);
    } else if (key == "flipbit") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.flipBitAnswers = int(n);
    } else if (key == "pause") {
        if (!ToLong(value, 0, 600000, n)) return false;
        o.faults.pauseMs = int(n);
    } else if (key == "faultafter") {
        if (!ToLong(value, 0, 1000000, n)) return false;
        o.faults.afterAnswers = int(n);
    } else if (key == "stall") {
        if (!ToBool(value, b)) return false;
        o.faults.stalled = b;
    } else if (key == "hangup") {
        if (!ToBool(value, b)) return false;
        o.faults.hangUpAtNextCommand = b;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Self-test item counts per type id; ids not listed get 2.
int DefaultSelfTestItems(int typeId) {
    switch (typeId) {
    case 11:
    case 40:
        return 6;
    case 70:
        return 5;
    case 192:
        return 0;
    default:
        return 2;
    }
}

// For example type 11 with 5 cells gives 6, type 40 gives 5, and any other type gives 0.
int ReferencePosition(int typeId, int cellCount) {
    if (typeId == 11) return cellCount + 1;
    if (typeId == 40) return cellCount;
    return 0;
}

const char* TimingName(Timing t) {
    switch (t) {
    case Timing::Wire:
        return "wire";
    case Timing::Real:
        return "real";
    default:
        return "fast";
    }
}

// Blank text succeeds with no keys; empty pieces, as from a trailing comma, are skipped, and a
// piece without '=' fails.
ParsedOptions ApplyOptionText(const std::string& text, EmulatorOptions& options) {
    ParsedOptions result;
    if (Trim(text).empty()) return result;
    for (const std::string& pair : Split(text, ',')) {
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string key = Lower(Trim(pair.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : Trim(pair.substr(eq + 1));
        // options keeps the pairs already applied; Emulator::setOptions parses into a copy and
        // discards it on failure.
        if (eq == std::string::npos || !ApplyPair(key, value, options)) {
            result.ok = false;
            result.error = "Bad emulator option \"" + pair + "\"";
            return result;
        }
        // Single-cell keys such as "cell3" are recorded as "cells", while "cellcount" keeps its
        // own name.
        result.keys.insert(key.rfind("cell", 0) == 0 && key != "cellcount" ? std::string("cells") : key);
    }
    // Checked once after all pairs, so "wavemin=900,wavemax=1100" passes in either order; on
    // failure options already holds the new values.
    if (options.waveMinNm >= options.waveMaxNm) {
        result.ok = false;
        result.error = "Bad emulator wavelength range";
    }
    return result;
}

}  // namespace absorbix::sim
