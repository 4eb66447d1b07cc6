#pragma once
// Settings of the emulated instrument and their text form.
//
// Text form: comma-separated key=value pairs, as used after "sim:" in a port
// name and by the absorbix-sim tool. Keys (case-insensitive):
//   model=N          TypeID of the emulated model (11, 40, 70, 192, any other
//                    number behaves as a generic model); default 10
//   cellcount=N      places in the cell holder (1..32); default 6
//   wavemin=NM       lower end of the wavelength drive, nm; default 190
//   wavemax=NM       upper end, nm; default 1100
//   serial=N         the instrument's own serial number; default 0
//   autocell=0|1     the cell changer moves on command; default 1
//   timing=fast|wire|real
//                    fast: answers at once; wire: bytes paced at 57600 baud
//                    8N1 both ways; real: wire pacing plus drive, integration,
//                    lamp and self-test times; default fast
//   seed=N           noise seed; applying it restarts the noise sequence
//   noise=F          noise scale, 0 switches noise off (exact checks);
//                    default 1
//   brightness=F     lamp brightness scale; default 1
//   items=N          self-test item count (0: the self test passes at once
//                    with a 7-byte answer); default by model
//   fail=I;J;...     self-test items (numbered from 0) that report an error
//   cells=A;B;...    contents of cell positions 1, 2, ...; every other
//                    position holds a blank. Default holmium;broadband.
//                    Samples: blank, black, holmium, broadband, bands,
//                    flat:A (absorbance A at every wavelength), dye:C or
//                    dye:C:B:S (a dye band scaled by concentration C on a
//                    background B at 500 nm rising S per 100 nm),
//                    kinetic:A0:RATE (absorbance A0 changing by RATE per
//                    second since the sample was placed) or
//                    kinetic:A0:RATE:AEND (a first-order approach to AEND
//                    starting with that slope),
//                    enzyme:A0:RATE:INHIBITION (an enzyme reaction whose
//                    410 nm absorbance rises from A0 by
//                    RATE x (1 - INHIBITION) per second), dna:DNA:PROT:TURB
//                    (DNA and protein in ug/mL with a flat turbidity, for
//                    the DNA/protein mode), indicator:PH:PKA (an acid/base
//                    indicator at pH PH: acid band at 430 nm, base band at
//                    600 nm, an isosbestic point between); numbers
//                    with "." as the decimal point. A cell keeps the time
//                    its sample was placed, across port opens and closes.
//                    A dilution series (dye:0.25;dye:0.5;dye:1 for
//                    standards, more dye cells for unknowns) gives with
//                    noise=0 the dye's own straight standard curve.
//   cellN=NAME       contents of position N (0 .. cellcount + 1)
//   black=auto|in|out
//                    black block: in (everything reads dark), out, or auto
//                    (the dark-current sequence, single exams at fixed gains
//                    0, 1, 2 ... before any %T reading of a connection, is
//                    read as dark); default auto
//   changeover=NM    lamp change-over wavelength, nm; default 340
//   drop=N           the next N answers are not sent
//   corrupt=N        the next N answers have their parameter and payload
//                    bytes scrambled (header, length and code kept)
//   badheader=N      the next N answers start with 0x5B instead of 0x5A
//   garbage=N        the next N answers are preceded by 5 garbage bytes
//   flipbit=N        the next N answers have one bit flipped (the lowest bit
//                    of the byte before the checksum), so only the checksum
//                    tells them from a good answer
//   pause=MS         the next answer is sent MS milliseconds late (a stall
//                    that ends by itself); with garbage=1 the late answer
//                    also comes after garbage
//   stall=0|1        1: no answers at all until cleared
//   hangup=1         the connection is closed at the next command
//   faultafter=N     the faults above (but hangup) wait until N more answers
//                    have been sent, so a fault can hit a chosen point of a
//                    run (the answers of a scan come in queue order)
// Example: "model=40,timing=wire,seed=7,cells=holmium;broadband;blank,fail=2"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace absorbix::sim {

enum class Timing { Fast, Wire, Real };
enum class BlackBlock { Auto, In, Out };

// Faults waiting to be applied to the answers that follow.
struct FaultPlan {
    int dropAnswers = 0;
    int corruptAnswers = 0;
    int wrongHeaderAnswers = 0;
    int garbageAnswers = 0;
    int flipBitAnswers = 0;
    int pauseMs = 0;
    bool stalled = false;
    bool hangUpAtNextCommand = false;
    // Answers still to be sent untouched before the faults above begin.
    int afterAnswers = 0;

    bool any() const {
        return dropAnswers || corruptAnswers || wrongHeaderAnswers || garbageAnswers || flipBitAnswers || pauseMs ||
               stalled || hangUpAtNextCommand;
    }
};

struct EmulatorOptions {
    int typeId = 10;
    int cellCount = 6;
    int waveMinNm = 190;
    int waveMaxNm = 1100;
    int32_t serialNo = 0;
    bool autoCell = true;
    Timing timing = Timing::Fast;
    uint32_t seed = 1;
    double noise = 1.0;
    double brightness = 1.0;
    int selfTestItems = -1;        // -1: by model
    std::set<int> failingItems;    // item numbers from 0
    std::map<int, std::string> cells{{1, "holmium"}, {2, "broadband"}};  // position -> sample name
    BlackBlock black = BlackBlock::Auto;
    int changeoverNm = 340;
    FaultPlan faults;              // applied once, then cleared by the emulator
};

// Self-test items a model reports when no count is set: 6 for TypeID 11 and
// 40, 5 for 70, 0 (passes at once) for 192, 2 for any other model.
int DefaultSelfTestItems(int typeId);
// The reference place of the cell holder: CellCount + 1 for TypeID 11,
// CellCount for 40, 0 otherwise.
int ReferencePosition(int typeId, int cellCount);
const char* TimingName(Timing t);

struct ParsedOptions {
    bool ok = true;
    std::string error;            // names the first bad key or value
    std::set<std::string> keys;   // keys given (lower case; "cellN" as "cells")
};

// Applies the text form to `options`. Stops at the first bad pair and
// reports it; pairs before it are applied.
ParsedOptions ApplyOptionText(const std::string& text, EmulatorOptions& options);

}  // namespace absorbix::sim
