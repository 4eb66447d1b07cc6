// Quantitative runs end to end on the emulated instrument with noise off: a
// dye dilution series gives the dye's own straight line, unknowns read their
// concentrations from it, a saved method measures them again the same way,
// and three wavelengths take a straight background away.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>

#include "emulator/dye_sample.h"
#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/quant/quant_exam.h"
#include "modes/quant/quant_methods.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Besides the profile, this sets LinkByte to 1 and the status to isReady, which is the state the
// runs below start from.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount, uint8_t waveType = 0) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->WaveType = waveType;
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

// The absorbance and concentration messages of one run, in the order they arrive.
struct Posted {
    std::vector<ExamMessage> abs;
    std::vector<ExamMessage> conc;
};

// Drains the owner's messages until WM_EXAM_DONE, waiting up to 10 s for each. Every reference,
// position, sample or blank prompt is answered at once with Resume. On a timeout the test fails,
// the exam is stopped and the messages gathered so far are returned. A lost link fails with the
// message's text, and any other message id is ignored.
Posted RunToEnd(TExam& exam, RecordingOwner& owner) {
    Posted out;
    for (;;) {
        auto m = owner.next(10s);
        if (!m) {
            ADD_FAILURE() << "the run did not end";
            exam.Stop();
            return out;
        }
        switch (m->id) {
        case WM_QUANT_ABS: out.abs.push_back(*m); break;
        case WM_QUANT_CONC: out.conc.push_back(*m); break;
        case WM_ASK_REFER_POS:
        case WM_ASK_SAMPLE_POS:
        case WM_ASK_SAMPLE:
        case WM_ASK_BLACK: exam.Resume(); break;
        case WM_EXAM_LINK_LOST: ADD_FAILURE() << m->text; return out;
        case WM_EXAM_DONE: return out;
        default: break;
        }
    }
}

// What the instrument reads for an absorbance at nm, noise off.
double Expected(double absorbance, double nm) {
    // Passes the sample's absorbance through the emulator's model, so that a test compares against
    // what this instrument reads and not the sample's raw value.
    return Emulator::process().withModel([&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

class QuantRunTest : public ::testing::Test {
protected:
    // The emulator is process-wide, so it is reset on both sides of each test; cell options set by
    // setOptions then never reach the next test.
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }
    // Every port is prefixed with "sim:noise=0,", so the readings can be matched exactly; the
    // shared_ptr takes ownership of the pointer CreateSerialPort returns.
    std::shared_ptr<SerialPort> Port(const std::string& options) {
        return std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0," + options));
    }
};

// Dye concentrations of cells 1–3 (standards) and 4–5 (unknowns), in the same order as in
// kSeriesCells.
constexpr float kStandards[] = {0.25f, 0.5f, 1.0f};
constexpr double kUnknowns[] = {0.4, 0.8};

// Standards in cells 1 to 3, unknowns in 4 and 5 of a cell changer whose
// reference copies serve every cell.
TQuantParam SeriesParam(TQuantExam& exam) {
    // One wavelength, 5500 (550 nm, the nm passed to Expected), with the plain "A " formula. KList
    // is cleared so that no curve exists before the standards are fitted.
    TQuantParam p = exam.GetParam();
    p.Waves = {5500};
    p.AbsFormulaList = {TQuanFormula{QStringLiteral("A ")}};
    p.StandardCells = {1, 2, 3};
    p.UnknownCells = {4, 5};
    p.KList.clear();
    return p;
}

const char* kSeriesCells = "model=40,cellcount=6,cells=dye:0.25;dye:0.5;dye:1;dye:0.4;dye:0.8";

}  // namespace

TEST_F(QuantRunTest, ADyeSeriesGivesItsOwnLineAndTheUnknownsTheirConcentrations) {
    RecordingOwner owner;
    TQuantExam exam(Port(kSeriesCells), MakeInstrument(40, 6, 1), &owner);
    exam.SetParam(SeriesParam(exam));
    exam.SetMode(qkStandard);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted standards = RunToEnd(exam, owner);
    ASSERT_EQ(standards.abs.size(), 3u);
    EXPECT_TRUE(standards.conc.empty());
    for (int i = 0; i < 3; ++i) {
        // Tolerance 1e-5 works only because noise is off; each standard's abs message carries its
        // 0-based solution index.
        const double a = Expected(sim::DyeSample(kStandards[i]).absorbance(550, 0), 550);
        EXPECT_NEAR(standards.abs[static_cast<size_t>(i)].value, a, 1e-5) << i;
        EXPECT_EQ(standards.abs[static_cast<size_t>(i)].index, i);
    }
    // The concentrations typed in; the last entry fits the line.
    for (int i = 0; i < 3; ++i) exam.PutResultValue(i, kStandards[i]);
    // Fits again over the table; with the concentrations entered above, it must report no fault.
    ASSERT_EQ(exam.FitTablePoints(), TCurveFault::None);
    const TQuantRecord page = exam.Page();
    EXPECT_GT(page.Param.R, 0.9999f);
    // The dye's own line: 0.8 per unit at its centre, through the origin.
    ASSERT_EQ(page.Param.KList.size(), 2);
    // The slope may differ from kPeakPerUnit by 0.5 % of 0.8.
    EXPECT_NEAR(page.Param.KList[1].toDouble(), sim::DyeSample::kPeakPerUnit, 0.8 * 0.005);
    EXPECT_NEAR(page.Param.KList[0].toDouble(), 0.0, 0.002);
    EXPECT_EQ(page.Cell(qkStandard, 2), 3);

    // The unknowns run without forcing a fresh reference reading.
    exam.SetForceReference(false);
    exam.SetMode(qkUnknown);
    ASSERT_TRUE(exam.Start());
    const Posted unknowns = RunToEnd(exam, owner);
    ASSERT_EQ(unknowns.conc.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const ExamMessage& m = unknowns.conc[static_cast<size_t>(i)];
        // wParam numbers the unknowns from 1, whereas abs messages index from 0. lParam is the
        // value scaled by 100000 and rounded; for example, 0.4 gives 40000.
        EXPECT_EQ(m.wParam, i + 1);
        EXPECT_NEAR(m.value, kUnknowns[i], kUnknowns[i] * 0.005) << i;
        EXPECT_EQ(m.lParam, std::llround(m.value * 100000.0));
        EXPECT_EQ(exam.Page().Cell(qkUnknown, i), 4 + i);
        EXPECT_NEAR(*exam.Page().Conc(qkUnknown, i), m.value, 1e-5);
    }
    // The standards are still as entered.
    EXPECT_EQ(exam.Page().StandardResults, page.StandardResults);
}

TEST_F(QuantRunTest, AMethodSavedAndLoadedInANewRunMeasuresTheSameConcentrations) {
    QTemporaryDir dir;
    const QString method = dir.filePath(QStringLiteral("dye.qmtd"));
    std::vector<double> first;
    {
        RecordingOwner owner;
        TQuantExam exam(Port(kSeriesCells), MakeInstrument(40, 6, 1), &owner);
        exam.SetParam(SeriesParam(exam));
        exam.SetMode(qkStandard);
        exam.SetRunOption(1);
        ASSERT_TRUE(exam.Start());
        RunToEnd(exam, owner);
        for (int i = 0; i < 3; ++i) exam.PutResultValue(i, kStandards[i]);
        // The method is saved after the concentrations are entered, so the file carries the curve
        // the new exam measures with.
        ASSERT_TRUE(exam.SaveMethod(method));
        exam.SetForceReference(false);
        exam.SetMode(qkUnknown);
        ASSERT_TRUE(exam.Start());
        for (const ExamMessage& m : RunToEnd(exam, owner).conc) first.push_back(m.value);
    }
    ASSERT_EQ(first.size(), 2u);

    RecordingOwner owner;
    TQuantExam exam(Port(kSeriesCells), MakeInstrument(40, 6, 1), &owner);
    ASSERT_TRUE(exam.LoadMethod(method));
    EXPECT_TRUE(exam.MethodLoaded());
    // Loading posts WM_QUANT_WAVES first and then WM_QUANT_METHOD, each with wParam 1; the
    // messages are read in that order.
    auto waves = owner.next(1s);
    ASSERT_TRUE(waves);
    EXPECT_EQ(waves->id, WM_QUANT_WAVES);
    EXPECT_EQ(waves->wParam, 1);
    auto loaded = owner.next(1s);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, WM_QUANT_METHOD);
    EXPECT_EQ(loaded->wParam, 1);
    // After the load, CalcWay is 1.
    EXPECT_EQ(exam.GetParam().CalcWay, 1);
    EXPECT_EQ(exam.Page().StandardResults.size(), 3u);  // as saved, nothing added
    exam.SetMode(qkUnknown);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted again = RunToEnd(exam, owner);
    ASSERT_EQ(again.conc.size(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(again.conc[static_cast<size_t>(i)].value, first[static_cast<size_t>(i)], 1e-6);

    // The page with the unknowns saves and loads with the same values.
    const QString data = dir.filePath(QStringLiteral("dye.qtd"));
    // Saves the page holding the unknowns as a data file. The reader has no port, which a load
    // does not need, and a data file does not count as a loaded method.
    ASSERT_TRUE(exam.SaveToFileEx(data));
    RecordingOwner other;
    TQuantExam reader(nullptr, MakeInstrument(40, 6, 1), &other);
    ASSERT_TRUE(reader.LoadFromFile(data));
    const TQuantRecord page = reader.Page();
    EXPECT_EQ(page.StandardResults, exam.Page().StandardResults);
    EXPECT_EQ(page.UnknownResults, exam.Page().UnknownResults);
    EXPECT_EQ(page.Param.KList, exam.Page().Param.KList);
    EXPECT_FALSE(reader.MethodLoaded());
}

TEST_F(QuantRunTest, OneSampleAtATimeOnASingleCellInstrument) {
    RecordingOwner owner;
    // The samples are changed on the instrument, not in the port name, which
    // is applied again at every open.
    TQuantExam exam(Port("model=10"), MakeInstrument(10, 6), &owner);
    TQuantParam p = exam.GetParam();
    p.Waves = {5500};
    // Reference in cell 1 and sample in cell 2; each standard is a run of its own with one abs
    // message.
    p.ReferCellNo = 1;
    p.FirstCell = 2;
    p.ZeroInsert = true;
    exam.SetParam(p);
    exam.SetMode(qkStandard);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Emulator::process().setOptions("cell2=dye:" + std::to_string(kStandards[i])));
        exam.SetRunOption(1);
        ASSERT_TRUE(exam.Start());
        EXPECT_EQ(RunToEnd(exam, owner).abs.size(), 1u);
        // From the end of the first run on, the reference is not forced.
        exam.SetForceReference(false);
        exam.PutResultValue(i, kStandards[i]);
    }
    // There is no FitTablePoints call: the entries alone must leave the page with R above 0.9999.
    EXPECT_GT(exam.GetParam().R, 0.9999f);
    exam.SetMode(qkUnknown);
    for (double c : kUnknowns) {
        ASSERT_TRUE(Emulator::process().setOptions("cell2=dye:" + std::to_string(c)));
        // Each unknown is again its own run, with the run option left as it was set above.
        ASSERT_TRUE(exam.Start());
        const Posted r = RunToEnd(exam, owner);
        ASSERT_EQ(r.conc.size(), 1u);
        EXPECT_NEAR(r.conc.front().value, c, c * 0.005);
    }
    EXPECT_EQ(exam.Page().SolutionCount(qkUnknown), 2);
}

TEST_F(QuantRunTest, ThreeWavelengthsTakeASlopedBackgroundAway) {
    RecordingOwner owner;
    // Cell 1: background only (0.3 at 500 nm rising 0.1 per 100 nm); cell
    // 2: the dye on the same background.
    TQuantExam exam(Port("model=40,cellcount=6,cells=dye:0:0.3:0.1;dye:0.5:0.3:0.1"), MakeInstrument(40, 6, 1),
                    &owner);
    TQuantParam p = exam.GetParam();
    // Main wavelength 550 nm and wings at 400 and 700 nm. Cell 1's own absorbance at 550 nm lies
    // on the line through its wings, so its result is near 0.
    ASSERT_EQ(SetQuantMethod(p, qmThreeWave, {5500, 4000, 7000}), TQuantMethodFault::None);
    p.StandardCells = {1, 2};
    exam.SetParam(p);
    exam.SetMode(qkStandard);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.abs.size(), 2u);
    EXPECT_NEAR(r.abs[0].value, 0.0, 2e-4);
    // The dye's band above the line through its wings at 400 and 700 nm
    // (550 nm lies halfway).
    const sim::DyeSample dye(0.5);
    const double band = dye.absorbance(550, 0);
    const double wings = 0.5 * (dye.absorbance(400, 0) + dye.absorbance(700, 0));
    EXPECT_NEAR(r.abs[1].value, band - wings, 2e-3);
}

TEST_F(QuantRunTest, AConcentrationBeyondTheScaledMessageRangeTravelsWhole) {
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cell2=flat:0.5"));
    TQuantExam exam(Port("model=10"), MakeInstrument(10, 6), &owner);
    TQuantParam p = exam.GetParam();
    p.Waves = {5500};
    p.ReferCellNo = 1;
    p.FirstCell = 2;
    p.CalcWay = 1;
    p.KList = {QStringLiteral("0"), QStringLiteral("0.00001")};  // typed: 1e-5 Abs per unit
    exam.SetParam(p);
    exam.SetMode(qkUnknown);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.conc.size(), 1u);
    // Divides by 1e-5 rounded to single precision, the precision the coefficient is compared in.
    // The result, near 0.5 / 1e-5, is far above 21474.83647, the largest value whose ×100000
    // scaling fits a 32-bit int.
    const double expected = Expected(0.5, 550) / static_cast<double>(0.00001f);
    EXPECT_GT(expected, 21474.83647);
    EXPECT_NEAR(r.conc[0].value, expected, expected * 1e-5);
    // The scaled lParam stops at the 32-bit maximum; only value and the page keep the full
    // concentration.
    EXPECT_EQ(r.conc[0].lParam, 2147483647);  // the scaled value is pinned; the double is whole
    EXPECT_NEAR(*exam.Page().Conc(qkUnknown, 0), expected, expected * 1e-5);
}
