// The emulated instrument without any transport: answers, physics, faults.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "emulator/bands_sample.h"
#include "emulator/emulator_options.h"
#include "emulator/holmium_sample.h"
#include "emulator/instrument_model.h"
#include "instrument/protocol.h"

namespace absorbix::sim {
namespace {

// Builds the wire bytes of a command through the real protocol encoder, so the model gets exactly
// what the program would send. Only the n bytes that BuildFrame reports are kept from the
// kMaxFrameLength buffer.
std::vector<uint8_t> Frame(const TExamCmd& cmd, uint8_t link = 1) {
    uint8_t buf[kMaxFrameLength] = {};
    const int n = TProtocol().BuildFrame(cmd, link, buf);
    return {buf, buf + n};
}

// Lets a test build a command with any TProtocol Make* method in one expression; the lambda fills
// a default-constructed command using a temporary protocol object.
TExamCmd Built(const std::function<void(const TProtocol&, TExamCmd&)>& make) {
    TExamCmd cmd;
    make(TProtocol(), cmd);
    return cmd;
}

// Byte 1 carries the gain of the first channel and byte 2 that of the second. The rest of the
// layout is left as Simple made it.
TExamCmd SingleAt(uint8_t gainA, uint8_t gainB) {
    TExamCmd cmd = TProtocol::Simple(ctSingleExam);
    cmd.bytes[1] = gainA;
    cmd.bytes[2] = gainB;
    return cmd;
}

// Same gain layout as SingleAt, but the double exam answers with two float values rather than one.
TExamCmd DoubleAt(uint8_t gainA, uint8_t gainB) {
    TExamCmd cmd = TProtocol::Simple(ctDoubleExam);
    cmd.bytes[1] = gainA;
    cmd.bytes[2] = gainB;
    return cmd;
}

// Wavelengths travel in tenths of a nanometre, so 5360 asks for 536.0 nm; the cast limits the
// value to 0..65535.
TExamCmd SetWave(int tenths) {
    return Built([&](const TProtocol& p, TExamCmd& c) { p.MakeSetWaveLength(c, uint16_t(tenths)); });
}

TExamCmd SetCell(int pos) {
    return Built([&](const TProtocol& p, TExamCmd& c) { p.MakeSetSampleCellPos(c, uint8_t(pos)); });
}

// Each test gets a fresh default InstrumentModel. ask keeps the raw bytes of the latest answer in
// last, so a test can check length, link byte and checksum beside the decoded command.
class ModelTest : public ::testing::Test {
protected:
    // Sends one command, expects exactly one answer and decodes it.
    TExamCmd ask(const TExamCmd& cmd) {
        // Every command in this fixture is handled at time 0.0; only the kinetic test moves time,
        // and it does so through its own clock.
        const auto replies = model.handleFrame(Frame(cmd), 0.0);
        EXPECT_EQ(replies.size(), 1u) << CmdKindName(cmd.kind());
        // The expectation above has already failed here; returning an empty command lets the test
        // go on instead of reading front() of an empty vector.
        if (replies.empty()) return {};
        last = replies.front().bytes;
        TExamCmd out;
        EXPECT_TRUE(TProtocol().ParseFrame(last.data(), int(last.size()), out));
        return out;
    }
    // Answer values are 4-byte floats packed back to back in the payload, so index 1 reads the
    // second value of a double exam.
    float value(const TExamCmd& answer, int index = 0) const { return DecodeFloat(answer.payload() + 4 * index); }

    struct Reference {
        uint8_t gainA, gainB;
        float value;
    };
    // The %T answer carries the two gains the instrument chose in payload bytes 0 and 1, followed
    // by the reference energy as a float from byte 2.
    Reference percentT() {
        const TExamCmd a = ask(TProtocol::Simple(ctPercentT));
        return {a.payload()[0], a.payload()[1], DecodeFloat(a.payload() + 2)};
    }
    // Absorbance of the current cell at a wavelength, measured as the
    // program does: reference with %T, sample at the reported gains.
    double measuredAbs(int tenths) {
        // The order matters: the reference must be taken at the new wavelength, and the sample
        // must use the same gains so the gain factor cancels in the ratio.
        ask(SetWave(tenths));
        const Reference ref = percentT();
        const float sample = value(ask(SingleAt(ref.gainA, ref.gainB)));
        // A = -log10(sample / reference). For example, a sample of 468 over a reference of 1000
        // gives about 0.33.
        return -std::log10(double(sample) / ref.value);
    }

    InstrumentModel model;
    std::vector<uint8_t> last;
};

// The expected lengths are six header bytes, the payload and one checksum byte: 7 for no payload,
// 9 for a two-byte wavelength, and 13 for two gains plus a float. The refer-cell command is
// answered as a sample-cell-position answer.
TEST_F(ModelTest, EveryCommandGetsAnswerOfProtocolLength) {
    struct Case {
        TExamCmd cmd;
        size_t length;
        TCmdKind decodedAs;
    };
    const TProtocol p;
    const Case cases[] = {
        {Built([&](auto& pr, auto& c) { pr.MakeConnect(c, 10, 1, 4711); }), 8, ctConnect},
        {Built([&](auto& pr, auto& c) { pr.MakeSetSpeed(c, 2); }), 7, ctSetSpeed},
        {TProtocol::Simple(ctPercentT), 13, ctPercentT},
        {SingleAt(7, 7), 11, ctSingleExam},
        {DoubleAt(7, 7), 15, ctDoubleExam},
        {TProtocol::Simple(ctBlackExam), 11, ctBlackExam},
        {Built([&](auto& pr, auto& c) { pr.MakeSetReferCellPos(c, 0); }), 7, ctSetSampleCellPos},
        {SetCell(2), 7, ctSetSampleCellPos},
        {TProtocol::Simple(ctGetSampleCellPos), 8, ctGetSampleCellPos},
        {Built([&](auto& pr, auto& c) { pr.MakeSwitchDeu(c, 1); }), 7, ctSwitchDeu},
        {TProtocol::Simple(ctGetLampStatus), 9, ctGetLampStatus},
        {Built([&](auto& pr, auto& c) { pr.MakeSetSwitchLampPos(c, 3600); }), 7, ctSetSwitchLampPos},
        {SetWave(5000), 7, ctSetWaveLength},
        {TProtocol::Simple(ctGetWaveLength), 9, ctGetWaveLength},
    };
    for (const Case& c : cases) {
        const TExamCmd answer = ask(c.cmd);
        EXPECT_EQ(last.size(), c.length) << CmdKindName(c.cmd.kind());
        EXPECT_EQ(answer.kind(), c.decodedAs) << CmdKindName(c.cmd.kind());
        // FrameChecksum takes the payload length as its second argument, which is the frame length
        // minus the six header bytes and the checksum byte.
        EXPECT_EQ(last.back(), FrameChecksum(last.data(), int(last.size()) - 7)) << CmdKindName(c.cmd.kind());
    }
    (void)p;
}

// Answers carry link byte 0 until a connect has been handled, and 1 from then on.
TEST_F(ModelTest, LinkByteIsOneOnlyOnceConnectedAndUnknownCodesAreIgnored) {
    ask(TProtocol::Simple(ctGetWaveLength));
    EXPECT_EQ(last[2], 0);
    ask(Built([](auto& p, auto& c) { p.MakeConnect(c, 10, 1, 0); }));
    EXPECT_EQ(last[2], 1);
    ask(TProtocol::Simple(ctGetWaveLength));
    EXPECT_EQ(last[2], 1);

    // Each of these is a well-formed 7-byte frame with a valid checksum, header 0x5A, zero length,
    // link 1 and the code at byte 3, yet none of them gets any answer.
    for (uint8_t code : {uint8_t(0x44), uint8_t(0xF2), uint8_t(0x00), uint8_t(0x99)}) {
        std::vector<uint8_t> f{0x5A, 0, 1, code, 0, 0, 0};
        f[6] = FrameChecksum(f.data(), 0);
        EXPECT_TRUE(model.handleFrame(f, 0).empty()) << int(code);
    }
}

// Each case pairs the type the instrument emulates with the type the connect was built for. When
// the two serial encodings differ, the decoded serial is -2, as the case comments work out.
TEST(ModelConnect, DecodesSerialNumberByModelEncodingAndAnswersAnyNumber) {
    struct Case {
        int instrumentType;
        int builtForType;
        int32_t sent;
        int64_t decoded;
    };
    // Types 40 and 192 each decode a serial built for their own type back to the sent number; the
    // mismatched pairs show one type packs BCD and the other plain pairs.
    const Case cases[] = {
        {40, 40, 12345678, 12345678}, {192, 192, 12345678, 12345678}, {10, 10, 4711, 4711},
        {192, 192, 905, 905},
        {192, 40, 12345678, -2},  // pairs as plain numbers are no valid BCD (0x0C)
        {40, 192, 99999999, -2},  // BCD 0x99 is above 99 as a plain number
    };
    for (const Case& c : cases) {
        EmulatorOptions o;
        o.typeId = c.instrumentType;
        o.serialNo = 12345678;
        InstrumentModel model(o);
        TExamCmd cmd;
        TProtocol().MakeConnect(cmd, c.builtForType, 1, c.sent);
        // Link byte 0, as the program would send before it is connected.
        const auto replies = model.handleFrame(Frame(cmd, 0), 0);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].bytes.size(), 8u);
        // The connect is answered with a full 8-byte frame and sets the link byte even when the
        // serial does not decode or differs from serialNo. serialMatched is true only for an exact
        // match.
        EXPECT_EQ(model.state().lastConnectSerial, c.decoded) << c.instrumentType << " " << c.sent;
        EXPECT_EQ(model.state().serialMatched, c.decoded == 12345678);
        EXPECT_EQ(model.state().linkByte, 1);
    }
}

// Items 1 and 4 are set to fail. Type 70 has five items, so item 4 is its last, while type 10 has
// two, so neither failing item is among its answers.
TEST(ModelSelfTest, ItemCountsByModelAndInjectedFailures) {
    struct Case {
        int typeId;
        int items;  // 0: one 7-byte answer
    };
    for (const Case c : {Case{11, 6}, Case{40, 6}, Case{70, 5}, Case{192, 0}, Case{10, 2}}) {
        EmulatorOptions o;
        o.typeId = c.typeId;
        o.failingItems = {1, 4};
        InstrumentModel model(o);
        const auto replies = model.handleFrame(Frame(TProtocol::Simple(ctSelfTest)), 0);
        if (c.items == 0) {
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].bytes.size(), 7u);
            continue;
        }
        // One first answer plus one unsolicited frame per item. The first answer's single payload
        // byte at index 6 is the item count.
        ASSERT_EQ(replies.size(), size_t(c.items) + 1) << c.typeId;
        EXPECT_EQ(replies[0].bytes.size(), 8u);
        EXPECT_EQ(replies[0].bytes[6], c.items);
        for (int i = 0; i < c.items; ++i) {
            const auto& item = replies[size_t(i) + 1].bytes;
            EXPECT_EQ(item.size(), 7u);
            // Every item frame has code 0x20 at byte 3 and a pass/fail flag at byte 4, where 1
            // marks a failing item.
            EXPECT_EQ(item[3], 0x20);
            EXPECT_EQ(item[4], (i == 1 || i == 4) ? 1 : 0) << "model " << c.typeId << " item " << i;
        }
    }
}

// With selfTestItems set to 0, type 40 gives the bare 7-byte answer instead of its six items.
TEST(ModelSelfTest, ItemCountOptionOverridesModel) {
    EmulatorOptions o;
    o.typeId = 40;
    o.selfTestItems = 0;
    InstrumentModel model(o);
    const auto replies = model.handleFrame(Frame(TProtocol::Simple(ctSelfTest)), 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes.size(), 7u);
}

// The feed path takes a byte stream rather than whole frames, so it must resynchronise on its own.
TEST(ModelInput, SkipsGarbageAndStrayHeadersAndJoinsSplitFrames) {
    InstrumentModel model;
    const auto get = Frame(TProtocol::Simple(ctGetWaveLength));
    // Garbage, then a stray 0x5A with a plausible length just before the
    // real frame, which arrives in two pieces.
    std::vector<uint8_t> first{0x00, 0x13, 0xFF, 0x5A, 0x04};
    first.insert(first.end(), get.begin(), get.begin() + 3);
    // The stray header claims 4 payload bytes, more than ever arrive after it. The answer that
    // follows shows the model resumes at the next 0x5A instead of waiting for the stray frame to
    // fill.
    EXPECT_TRUE(model.feed(first.data(), first.size()).empty());
    auto replies = model.feed(get.data() + 3, get.size() - 3);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes[3], 0x81);

    // A frame with a bad checksum is not taken for a command.
    auto bad = get;
    // Only the lowest bit of the checksum byte changes, so the frame fails its check but otherwise
    // looks normal.
    bad.back() ^= 0x01;
    EXPECT_TRUE(model.feed(bad.data(), bad.size()).empty());
    // Two frames in one piece give two answers.
    std::vector<uint8_t> two = get;
    two.insert(two.end(), get.begin(), get.end());
    // Two complete frames in one buffer must both be parsed; a single answer would mean the second
    // frame was lost.
    EXPECT_EQ(model.feed(two.data(), two.size()).size(), 2u);
}

TEST_F(ModelTest, HolmiumCellShowsItsBandAndBlankReadsZero) {
    ask(SetCell(1));  // holmium by default
    // 536 nm is the holmium band and 500 nm lies beside it; together with the blank readings
    // below, this shows the cell's spectrum, not the lamp, sets the absorbance.
    const double a536 = measuredAbs(5360);
    const double a500 = measuredAbs(5000);
    EXPECT_GT(a536 - a500, 0.2);
    EXPECT_NEAR(a536, 0.33, 0.03);
    EXPECT_NEAR(a500, 0.05, 0.02);
    // Very high absorbance (the glass below 240 nm) saturates near 4.
    const double deepUv = measuredAbs(2050);
    // The reading is bounded because the sample energy does not fall to zero. An absorbance of 4
    // already means 1/10000 of the reference.
    EXPECT_GT(deepUv, 3.0);
    EXPECT_LT(deepUv, 4.5);

    ask(SetCell(3));  // blank
    EXPECT_NEAR(measuredAbs(5000), 0.0, 0.005);
    EXPECT_NEAR(measuredAbs(2500), 0.0, 0.005);
}

// Cell 1 is mapped to the bands sample through the options, replacing the holmium default.
TEST_F(ModelTest, BandsSampleHasItsBandsWhereDeclared) {
    EmulatorOptions o;
    o.cells = {{1, "bands"}};
    model.setOptions(o);
    ask(SetCell(1));
    for (const BandsSample::Band& b : BandsSample::kBands) {
        // Band centres are in nanometres and are converted to tenths with rounding, so 536.4 nm
        // becomes 5364.
        const int centre = int(std::lround(b.centreNm * 10));
        const double peak = measuredAbs(centre);
        EXPECT_NEAR(peak, b.height + BandsSample::kBackground, 0.02) << b.centreNm;
        // 100 tenths is 10 nm away from the centre; at that distance each band must fall by more
        // than 0.1.
        EXPECT_LT(measuredAbs(centre + 100), peak - 0.1) << b.centreNm;
    }
}

// At least 2000 points cover 200 to 800 nm.
TEST(HolmiumSampleData, EmbeddedSpectrumCoversItsRangeAndExtrapolatesSmoothly) {
    const auto holmium = HolmiumSample::shared();
    ASSERT_GT(holmium->pointCount(), 2000u);
    EXPECT_NEAR(holmium->firstNm(), 200.0, 0.5);
    EXPECT_NEAR(holmium->lastNm(), 800.0, 0.5);
    // Beyond the measured range: continuous at the ends, no jumps.
    EXPECT_NEAR(holmium->absorbance(800.5, 0), holmium->absorbance(799.9, 0), 0.01);
    EXPECT_NEAR(holmium->absorbance(199.9, 0), holmium->absorbance(200.1, 0), 0.2);
    EXPECT_GT(holmium->absorbance(190, 0), holmium->absorbance(200, 0));
    // Beyond 810 nm the value is flat, so 1000 nm reads the same as 810 nm. Below 200 nm it keeps
    // rising, unlike the flat continuation at the long end.
    EXPECT_NEAR(holmium->absorbance(1000, 0), holmium->absorbance(810, 0), 1e-9);
}

TEST_F(ModelTest, DoubleExamFirstValueOverReferenceIsTransmittance) {
    ask(SetCell(1));
    ask(SetWave(5360));
    const Reference ref = percentT();
    const TExamCmd d = ask(DoubleAt(ref.gainA, ref.gainB));
    // The first value over the %T reference is the sample transmittance; at 536 nm in the holmium
    // cell it gives the same 0.33 as the single exam.
    const double t = value(d, 0) / ref.value;
    EXPECT_NEAR(-std::log10(t), 0.33, 0.03);
    // The second value is the reference beam: about the blank reading.
    EXPECT_NEAR(value(d, 1) / ref.value, 1.0, 0.01);
}

TEST_F(ModelTest, EnergyAtGainSevenLandsInDisplayRange) {
    for (int tenths : {2500, 5000, 6500, 9000}) {
        ask(SetWave(tenths));
        // Dividing by 1000 gives the energy as a display figure; each sampled wavelength from 250
        // to 900 nm must fall within 0.5 to 10.
        const double e = value(ask(SingleAt(7, 7))) / 1000.0;
        EXPECT_GT(e, 0.5) << tenths;
        EXPECT_LT(e, 10.0) << tenths;
    }
}

TEST_F(ModelTest, GainsAboveSevenReadAsSeven) {
    // The reflectance rule of the program may ask for a gain above 7.
    EmulatorOptions o;
    // With noise off, repeated readings are exactly equal, which the exact comparison below
    // depends on.
    o.noise = 0;
    model.setOptions(o);
    ask(SetWave(6000));
    EXPECT_EQ(value(ask(SingleAt(10, 10))), value(ask(SingleAt(7, 7))));
    // Gain 7 reads twice gain 6, within one count.
    EXPECT_NEAR(value(ask(SingleAt(6, 6))) * 2, value(ask(SingleAt(7, 7))), 1.0);
}

// There is no fixture here, so raw answer bytes are read directly: the payload starts at byte 6,
// so %T has its gains at 6 and 7 and its float at 8.
TEST(ModelGains, Model70HasOneFixedGain) {
    EmulatorOptions o;
    o.typeId = 70;
    // An empty cell map; the readings below must match the reference.
    o.cells = {};
    InstrumentModel model(o);
    model.handleFrame(Frame(SetWave(6500)), 0);
    auto ref = model.handleFrame(Frame(TProtocol::Simple(ctPercentT)), 0)[0].bytes;
    EXPECT_EQ(ref[6], 0);
    EXPECT_EQ(ref[7], 0);
    const float reference = DecodeFloat(ref.data() + 8);
    const float at0 = DecodeFloat(model.handleFrame(Frame(SingleAt(0, 0)), 0)[0].bytes.data() + 6);
    const float at7 = DecodeFloat(model.handleFrame(Frame(SingleAt(7, 7)), 0)[0].bytes.data() + 6);
    // Gain 0 and gain 7 read the same energy as the reference, because this type has only one
    // fixed gain.
    EXPECT_NEAR(at0 / reference, 1.0, 0.01);
    EXPECT_NEAR(at7 / reference, 1.0, 0.01);
    EXPECT_GT(at0 / 1000.0, 0.5);
}

TEST_F(ModelTest, LampsAndChangeOverShapeTheUvEnergy) {
    auto energyAt = [this](int tenths) {
        ask(SetWave(tenths));
        return value(ask(SingleAt(7, 7)));
    };
    const float uvOn = energyAt(2500);
    ask(Built([](auto& p, auto& c) { p.MakeSwitchDeu(c, 0); }));
    EXPECT_EQ(ask(TProtocol::Simple(ctGetLampStatus)).payload()[0], 0);
    const float uvOff = energyAt(2500);
    // With the deuterium lamp off, the 250 nm energy drops below a tenth of the energy with it on.
    EXPECT_LT(uvOff * 10, uvOn);
    ask(Built([](auto& p, auto& c) { p.MakeSwitchDeu(c, 1); }));
    EXPECT_EQ(ask(TProtocol::Simple(ctGetLampStatus)).payload()[0], 1);

    // 370 nm is on the tungsten side by default; moving the change-over to
    // 400 nm puts the brighter deuterium lamp there.
    const float before = energyAt(3700);
    ask(Built([](auto& p, auto& c) { p.MakeSetSwitchLampPos(c, 4000); }));
    // The lamp change-over is held in tenths, like wavelengths: 4000 means 400.0 nm.
    EXPECT_EQ(model.state().changeoverTenths, 4000);
    // Moving the change-over to 400 nm puts 370 nm on the deuterium side, which must give more
    // than twice the tungsten energy.
    EXPECT_GT(energyAt(3700), before * 2);
}

TEST_F(ModelTest, DarkReadingsGrowWithGainAndDarkCurrentRunReadsDark) {
    ask(SetCell(3));
    // The blank cell is used so that any light leaking into the black exam would show as a higher
    // reading.
    const float black = value(ask(TProtocol::Simple(ctBlackExam)));
    EXPECT_GE(black, 0.0f);
    EXPECT_LT(black, 2.0f);

    // The dark-current run: set and read the wavelength, then gains 0..7.
    ask(SetWave(5000));
    ask(TProtocol::Simple(ctGetWaveLength));
    std::vector<float> dark;
    for (uint8_t g = 0; g < 8; ++g) dark.push_back(value(ask(SingleAt(g, g))));
    // In this sequence, gain 7 still reads below 10 and gain 7 reads above gain 0, so the dark
    // level grows with gain.
    EXPECT_LT(dark[7], 10.0f);
    EXPECT_GT(dark[7], dark[0]);

    // A normal measurement at the same place reads light again.
    const Reference ref = percentT();
    // The %T after the dark run must read light again; the dark behaviour must not stick to the
    // wavelength.
    EXPECT_GT(ref.value, 100.0f);
    EXPECT_GT(value(ask(SingleAt(ref.gainA, ref.gainB))), 100.0f);
}

TEST_F(ModelTest, BlackBlockOptionDarkensEverything) {
    EmulatorOptions o;
    // With the black block in, both the reference and the sample stay below 10 even at gain 7.
    o.black = BlackBlock::In;
    model.setOptions(o);
    ask(SetWave(6000));
    EXPECT_LT(percentT().value, 10.0f);
    EXPECT_LT(value(ask(SingleAt(7, 7))), 10.0f);
}

TEST(ModelNoise, SameSeedSameReadingsOtherSeedOthers) {
    // Collects every answer byte for three wavelengths and three measuring commands, so any
    // difference in noise shows up as a byte difference.
    auto run = [](uint32_t seed) {
        EmulatorOptions o;
        o.seed = seed;
        InstrumentModel model(o);
        std::vector<uint8_t> all;
        for (int tenths : {3000, 5000, 7000}) {
            model.handleFrame(Frame(SetWave(tenths)), 0);
            for (const auto& cmd : {TProtocol::Simple(ctPercentT), SingleAt(7, 7), DoubleAt(7, 7)})
                for (const Reply& r : model.handleFrame(Frame(cmd), 0))
                    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
        }
        return all;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// Cell 4 plus one gives 5 as the reference place. Wavelength requests outside 200..900 nm are
// clamped: 12000 becomes 9000 and 1000 becomes 2000.
TEST_F(ModelTest, CellChangerAndWavelengthDriveKeepTheirLimits) {
    EmulatorOptions o;
    o.cellCount = 4;
    o.waveMinNm = 200;
    o.waveMaxNm = 900;
    model.setOptions(o);
    ask(SetCell(5));  // the reference place after 4 cells
    EXPECT_EQ(ask(TProtocol::Simple(ctGetSampleCellPos)).payload()[0], 5);
    ask(SetCell(9));  // no such place: the changer stays
    EXPECT_EQ(ask(TProtocol::Simple(ctGetSampleCellPos)).payload()[0], 5);
    ask(SetWave(12000));
    EXPECT_EQ(DecodeWave(ask(TProtocol::Simple(ctGetWaveLength)).payload()), 9000);
    ask(SetWave(1000));
    EXPECT_EQ(DecodeWave(ask(TProtocol::Simple(ctGetWaveLength)).payload()), 2000);

    o.autoCell = false;  // a manual holder does not move on command
    // setOptions keeps the changer position: it still reads 5 after the options are applied again.
    model.setOptions(o);
    ask(SetCell(2));
    EXPECT_EQ(ask(TProtocol::Simple(ctGetSampleCellPos)).payload()[0], 5);
}

TEST(ModelFaults, EachFaultShapesTheNextAnswers) {
    const auto get = Frame(TProtocol::Simple(ctGetWaveLength));
    InstrumentModel model;
    const auto normal = model.handleFrame(get, 0)[0].bytes;
    TProtocol p;
    TExamCmd decoded;

    // Each fault is a count that is used up one answer at a time: two drops give two empty
    // results, then the normal answer comes back.
    model.faults().dropAnswers = 2;
    EXPECT_TRUE(model.handleFrame(get, 0).empty());
    EXPECT_TRUE(model.handleFrame(get, 0).empty());
    EXPECT_EQ(model.handleFrame(get, 0)[0].bytes, normal);

    model.faults().corruptAnswers = 1;
    auto corrupt = model.handleFrame(get, 0)[0].bytes;
    ASSERT_EQ(corrupt.size(), normal.size());
    // The corrupted answer still parses as a get-wavelength answer, but its wavelength no longer
    // reads 5000 and its last byte no longer matches FrameChecksum.
    EXPECT_TRUE(p.ParseFrame(corrupt.data(), int(corrupt.size()), decoded));
    EXPECT_EQ(decoded.kind(), ctGetWaveLength);
    EXPECT_NE(DecodeWave(decoded.payload()), 5000);
    EXPECT_NE(corrupt.back(), FrameChecksum(corrupt.data(), corrupt[1]));

    model.faults().wrongHeaderAnswers = 1;
    auto wrong = model.handleFrame(get, 0)[0].bytes;
    // The header byte becomes 0x5B instead of 0x5A, so ParseFrame rejects the whole answer.
    EXPECT_EQ(wrong[0], 0x5B);
    EXPECT_FALSE(p.ParseFrame(wrong.data(), int(wrong.size()), decoded));

    model.faults().garbageAnswers = 1;
    auto withGarbage = model.handleFrame(get, 0)[0];
    // Garbage travels in its own field before the answer, leaving the answer bytes themselves
    // unchanged.
    EXPECT_EQ(withGarbage.garbage, InstrumentModel::GarbageBytes());
    EXPECT_EQ(withGarbage.bytes, normal);

    model.faults().stalled = true;
    // While stalled, nothing is answered, not even the self-test.
    EXPECT_TRUE(model.handleFrame(get, 0).empty());
    EXPECT_TRUE(model.handleFrame(Frame(TProtocol::Simple(ctSelfTest)), 0).empty());
    model.faults().stalled = false;
    EXPECT_EQ(model.handleFrame(get, 0)[0].bytes, normal);

    model.faults().hangUpAtNextCommand = true;
    auto hang = model.handleFrame(get, 0);
    ASSERT_EQ(hang.size(), 1u);
    EXPECT_TRUE(hang[0].hangUp);
    // The hang-up is reported as a flag on the one reply. After it, no fault is pending, because
    // every count set above has been used up.
    EXPECT_FALSE(model.faults().any());
}

TEST(ModelFaults, DelayedPlanFlipsOneBitAndHoldsAnAnswerBack) {
    const auto get = Frame(TProtocol::Simple(ctGetWaveLength));
    InstrumentModel model;
    const auto normal = model.handleFrame(get, 0)[0].bytes;
    EmulatorOptions o;
    // faultafter=2 holds the whole plan back for two answers. flipbit=1 flips one bit, and
    // pause=250 delays an answer by 250 ms.
    ASSERT_TRUE(ApplyOptionText("faultafter=2,flipbit=1,pause=250,stall=1", o).ok);
    model.faults() = o.faults;

    // Two answers pass untouched, the stall waits too.
    for (int i = 0; i < 2; ++i) {
        const auto r = model.handleFrame(get, 0);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].bytes, normal);
        EXPECT_EQ(r[0].lateSeconds, 0.0);
    }
    model.faults().stalled = false;
    const auto r = model.handleFrame(get, 0);
    ASSERT_EQ(r.size(), 1u);
    // Once the stall is cleared, the third answer carries both faults: it is 0.25 s late and
    // differs from the normal answer by exactly one bit.
    EXPECT_DOUBLE_EQ(r[0].lateSeconds, 0.25);
    ASSERT_EQ(r[0].bytes.size(), normal.size());
    int bitsDiffering = 0;
    for (size_t i = 0; i < normal.size(); ++i) bitsDiffering += std::popcount(unsigned(r[0].bytes[i] ^ normal[i]));
    EXPECT_EQ(bitsDiffering, 1);
    EXPECT_NE(r[0].bytes.back(), FrameChecksum(r[0].bytes.data(), r[0].bytes[1]));
    // One answer only.
    const auto next = model.handleFrame(get, 0);
    EXPECT_EQ(next[0].bytes, normal);
    EXPECT_EQ(next[0].lateSeconds, 0.0);
}

// Type 40 sends one answer plus six items, seven frames in all. The unsolicited items count
// against the drop budget just like the answer.
TEST(ModelFaults, DropCountsUnsolicitedSelfTestItems) {
    EmulatorOptions o;
    o.typeId = 40;
    InstrumentModel model(o);
    model.faults().dropAnswers = 3;
    EXPECT_EQ(model.handleFrame(Frame(TProtocol::Simple(ctSelfTest)), 0).size(), 4u);  // 7 - 3
}

TEST(EmulatorOptionText, ParsesTheDocumentedFormAndRejectsNonsense) {
    EmulatorOptions o;
    const auto parsed = ApplyOptionText("model=40,timing=wire,seed=7,cells=holmium;broadband;blank,fail=2;5,"
                                        "cell0=bands,serial=1234,wavemin=200,drop=3,black=in",
                                        o);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(o.typeId, 40);
    EXPECT_EQ(o.timing, Timing::Wire);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.failingItems, (std::set<int>{2, 5}));
    // The cells list fills places from 1 on, and cell0= adds place 0. Blank, the third name in the
    // list, leaves no entry in the map.
    EXPECT_EQ(o.cells, (std::map<int, std::string>{{0, "bands"}, {1, "holmium"}, {2, "broadband"}}));
    EXPECT_EQ(o.serialNo, 1234);
    EXPECT_EQ(o.waveMinNm, 200);
    EXPECT_EQ(o.faults.dropAnswers, 3);
    EXPECT_EQ(o.black, BlackBlock::In);
    // keys records which keys the text contained.
    EXPECT_TRUE(parsed.keys.count("model") && parsed.keys.count("cells") && parsed.keys.count("serial"));

    // Each case shows one rejection: a key with no value, an unknown timing, an unknown sample, a
    // negative seed, an unknown key, an inverted wavelength range, zero cells and a non-numeric
    // fail list.
    for (const char* bad : {"model", "timing=slow", "cells=holmium;water", "seed=-1", "nosuchkey=1",
                            "wavemin=900,wavemax=800", "cellcount=0", "fail=x"}) {
        EmulatorOptions other;
        EXPECT_FALSE(ApplyOptionText(bad, other).ok) << bad;
    }
}

// A reaction in its cell: the absorbance moves with the time since the
// sample was placed, on the model's own clock.
TEST_F(ModelTest, KineticReadingsFollowTheReactionSinceItWasPlaced) {
    double now = 0;
    EmulatorOptions o;
    o.noise = 0;
    // Cell 1 is blank. Cells 2 and 3 are linear (start and slope per second), and cell 4 is first
    // order (start, starting slope and end).
    ASSERT_TRUE(ApplyOptionText("cells=blank;kinetic:0.2:0.001;kinetic:1.5:-0.002;kinetic:0.2:0.01:0.7", o).ok);
    model.setOptions(o);
    // The clock lambda reads now by reference, so setting now before each measurement sets the
    // model's time for that reading.
    model.setClock([&now] { return now; });  // the samples are placed at 0
    auto absAt = [&](int cell, double t) {
        now = t;
        ask(SetCell(cell));
        return measuredAbs(3400);
    };
    // noiselessAbsorbance turns a true absorbance at a wavelength into the reading expected here.
    // Cell 2 at 100 s gives 0.2 + 0.001 × 100 = 0.3.
    EXPECT_NEAR(absAt(2, 0), model.noiselessAbsorbance(0.2, 340), 1e-6);
    EXPECT_NEAR(absAt(2, 100), model.noiselessAbsorbance(0.3, 340), 1e-6);
    // NADH used up: falling.
    EXPECT_NEAR(absAt(3, 250), model.noiselessAbsorbance(1.0, 340), 1e-6);
    // First order towards 0.7 with the starting slope 0.01/s (k = 0.02/s).
    EXPECT_NEAR(absAt(4, 50), model.noiselessAbsorbance(0.7 - 0.5 * std::exp(-1.0), 340), 1e-6);
    // After 2000 s, the exponent is 0.02 × 2000 = 40, which leaves nothing of the 0.5 gap, so the
    // reading sits at 0.7.
    EXPECT_NEAR(absAt(4, 2000), model.noiselessAbsorbance(0.7, 340), 1e-6);

    // Placing a sample again starts its clock again.
    now = 300;
    // Changing cell 2's text and applying the options at t = 300 places a new sample. At 310 s it
    // reads 0.25 + 0.001 × 10 = 0.26.
    o.cells[2] = "kinetic:0.25:0.001";
    model.setOptions(o);
    EXPECT_NEAR(absAt(2, 310), model.noiselessAbsorbance(0.26, 340), 1e-6);
}

// MakeSample returns nullptr for text it cannot accept, and name() gives the accepted text back
// unchanged.
TEST(ModelKinetics, TheSampleTextIsChecked) {
    ASSERT_NE(MakeSample("kinetic:0.5:-0.001"), nullptr);
    EXPECT_EQ(MakeSample("kinetic:0.5:-0.001")->name(), "kinetic:0.5:-0.001");
    ASSERT_NE(MakeSample("kinetic:0.2:0.01:0.7"), nullptr);
    EXPECT_EQ(MakeSample("kinetic:0.2:0.01:0.7")->name(), "kinetic:0.2:0.01:0.7");
    // One number, a slope leading away from the end, or no slope at all.
    for (const char* bad : {"kinetic:0.5", "kinetic:0.2:0.01:0.1", "kinetic:0.2:0:0.7", "kinetic:0.2:0.01:0.2"})
        EXPECT_EQ(MakeSample(bad), nullptr) << bad;
}

}  // namespace
}  // namespace absorbix::sim
