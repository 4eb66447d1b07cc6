// Runs that did not end, offered by the main window at start: each journal
// in the program folder's Temp is offered once (what, when, how many
// points); "Yes" puts its points on unsaved pages of its mode's window (one
// per cell), which the close rules then protect; "No" keeps the journal for
// the next start; "Discard" deletes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstring>

#include "emulator/emulator.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/photometric/photometric_journal.h"
#include "modes/photometric/window/form_photometric_scan.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/window/form_quantitative_analysis.h"
#include "modes/spectrum/spectrum_journal.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "records/ini_file.h"
#include "records/run_journal.h"
#include "shell/main_window.h"

namespace absorbix {
namespace {

TExamPoint Point(int x, float reference, float sample) {
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainA = 2;
    p.GainB = 1;
    p.Reference = reference;
    p.Sample = sample;
    p.Ratio = ComputeRatio(sample, reference, 0);
    return p;
}

bool SameBits(const TExamPoint& a, const TExamPoint& b) {
    return a.X == b.X && std::memcmp(&a.Reference, &b.Reference, 4) == 0 &&
           std::memcmp(&a.Sample, &b.Sample, 4) == 0 && std::memcmp(&a.Ratio, &b.Ratio, 4) == 0 &&
           a.Time == b.Time;
}

// A journal as a run that died leaves it; returns its path.
QString LeaveJournal(const QString& temp, TJournalHeader header, const std::vector<TExamPointList>& cells) {
    header.InstrumentType = 40;
    header.InstrumentSerial = 1234;
    header.InstrumentName = QStringLiteral("Model Forty");
    auto j = TRunJournal::Create(temp, header);
    EXPECT_TRUE(j);
    if (!j) return {};
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) j->AppendBreak();
        for (const TExamPoint& p : cells[c]) j->AppendPoint(p);
    }
    return j->Path();
}

class RunRecoveryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", 40);
        profile.writeString("General", "Name", QStringLiteral("Model Forty"));
        profile.writeInt("Cell", "CellCount", 8);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/type40.ini"));
        IniFile settings;
        settings.writeInt("Language", "LanguageType", 1);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", 40);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        sim::Emulator::process().reset();
    }
    void TearDown() override {
        window_.reset();
        SetQuestionAnswerer({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        SetLanguageType(1);
    }

    QString temp() const { return home_ + "/Temp"; }

    TFormMain& open() {
        TFormMain::Options o;
        o.home = home_;
        o.port = QStringLiteral("sim");
        window_ = std::make_unique<TFormMain>(o);
        window_->show();
        QApplication::processEvents();
        return *window_;
    }

    template <class W>
    std::vector<W*> windowsOf() const {
        std::vector<W*> found;
        for (QMdiSubWindow* sub : window_->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget())) found.push_back(w);
        return found;
    }

    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<TFormMain> window_;
};

TEST_F(RunRecoveryTest, TheMainWindowOffersEachRunThatDidNotEndAndRecoversItIntoPages) {
    // A two-cell scan that died in its second cell, a photometric run, a
    // scan that died before its first point, and one more scan.
    TSpectrumExamParam scan;
    scan.WaveMin = 5000;
    scan.WaveMax = 5030;
    scan.Stepping = 10;
    scan.SampleCells = {3, 5};
    scan.SampleCell = 3;  // as a run sets it: the first of its cells
    scan.ResultType = dmAbs;
    scan.ResultMin = 0;
    scan.ResultMax = 2;
    TJournalHeader spectrum;
    DescribeSpectrumJournal(scan, spectrum);
    spectrum.Started = QDateTime(QDate(2025, 3, 1), QTime(14, 22));
    const std::vector<TExamPointList> cells = {
        {Point(5000, 40000.f, 20000.f), Point(5010, 40100.5f, 4010.05f), Point(5020, 39999.f, 3.999e3f),
         Point(5030, 40001.f, 10000.f)},
        {Point(5000, 40000.f, 400.f), Point(5010, 41000.f, 41.f)},
    };
    const QString twoCells = LeaveJournal(temp(), spectrum, cells);

    TJournalHeader photometric;
    TPhotometricParam method;
    method.Waves = {5000, 6000};
    DescribePhotometricJournal(method, photometric);
    photometric.Started = spectrum.Started.addSecs(60);
    const QString phot = LeaveJournal(temp(), photometric, {{Point(5000, 1.f, 0.5f), Point(6000, 1.f, 0.25f)}});

    spectrum.Started = spectrum.Started.addSecs(120);
    const QString empty = LeaveJournal(temp(), spectrum, {});
    spectrum.Started = spectrum.Started.addSecs(180);
    const QString later = LeaveJournal(temp(), spectrum, {{Point(5000, 2.f, 1.f)}});

    std::vector<QString> offers;
    SetQuestionAnswerer([&](const QString& text) {
        offers.push_back(text);
        if (text.contains("photometric run")) return Answer::Discard;
        if (text.contains("6 points")) return Answer::Yes;
        return Answer::No;
    });
    open();

    // What each offer says: the run, when it started, how many points.
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_TRUE(offers[0].contains("A run did not end")) << offers[0].toStdString();
    EXPECT_TRUE(offers[0].contains("spectrum scan of 2025-03-01 14:22, 6 points")) << offers[0].toStdString();
    EXPECT_TRUE(offers[0].contains("Model Forty")) << offers[0].toStdString();
    EXPECT_TRUE(offers[1].contains("photometric run of 2025-03-01 14:23, 2 points")) << offers[1].toStdString();
    EXPECT_TRUE(offers[2].contains("1 point")) << offers[2].toStdString();

    // Yes: the scan's window, one unsaved page per cell, every point as it
    // was journaled; its journal has done its work.
    const auto spectra = windowsOf<TFormSpectrumScan>();
    ASSERT_EQ(spectra.size(), 1u);
    TFormSpectrumScan& s = *spectra.front();
    ASSERT_EQ(s.PageCount(), 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const TSpectrumPage* page = s.Page(c);
        EXPECT_TRUE(page->Unsaved);
        EXPECT_EQ(page->Record.Param, scan);
        EXPECT_EQ(page->RowCount(), int(cells[size_t(c)].size()));
        ASSERT_EQ(page->Record.Points.size(), cells[size_t(c)].size());
        for (size_t i = 0; i < cells[size_t(c)].size(); ++i)
            EXPECT_TRUE(SameBits(page->Record.Points[i], cells[size_t(c)][i])) << i;
    }
    EXPECT_EQ(s.Page(0)->Caption(), "Data1 (recovered, cell 3)");
    EXPECT_EQ(s.Page(1)->Caption(), "Data2 (recovered, cell 5)");
    EXPECT_FALSE(QFile::exists(twoCells));
    // Discard: gone, and no window for it. No: kept for the next start.
    // The run without a point was not worth a question.
    EXPECT_TRUE(windowsOf<TFormPhotometricScan>().empty());
    EXPECT_FALSE(QFile::exists(phot));
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_TRUE(QFile::exists(later));

    // The recovered pages are the window's unsaved data: closing it asks.
    offers.clear();
    SetQuestionAnswerer([&](const QString& text) {
        offers.push_back(text);
        return Answer::Cancel;
    });
    EXPECT_FALSE(s.close());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].contains("Data1 (recovered, cell 3)")) << offers[0].toStdString();
    EXPECT_EQ(windowsOf<TFormSpectrumScan>().size(), 1u);
}

TEST_F(RunRecoveryTest, APhotometricRunComesBackIntoItsWindowWithTheCellOfEachReading) {
    TPhotometricParam method;
    method.Waves = {5000, 6000};
    method.SampleCells = {2, 4};
    method.Formulas = {{"D", "A-B"}};
    TJournalHeader header;
    DescribePhotometricJournal(method, header);
    header.Started = QDateTime::currentDateTime();
    TExamPointList readings = {Point(5000, 1.f, 0.5f), Point(6000, 1.f, 0.25f), Point(5000, 1.f, 0.125f)};
    readings[0].Time = readings[1].Time = 2;
    readings[2].Time = 4;
    const QString path = LeaveJournal(temp(), header, {readings});
    SetQuestionAnswerer([](const QString&) { return Answer::Yes; });
    open();
    const auto windows = windowsOf<TFormPhotometricScan>();
    ASSERT_EQ(windows.size(), 1u);
    const TFormPhotometricScan& w = *windows.front();
    ASSERT_EQ(w.PageCount(), 1);
    const TPhotometricRecord& r = w.Record(0);
    EXPECT_EQ(r.Param.Formulas, method.Formulas);
    ASSERT_EQ(r.Points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(r.Points[i], readings[i])) << i;
    EXPECT_EQ(r.Cell(1), 4);
    EXPECT_TRUE(r.Caption.endsWith("(recovered)")) << r.Caption.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RunRecoveryTest, QuantitativeAndKineticsRunsComeBackIntoTheirWindows) {
    // Unknowns against Abs = 0.1 + 2 C, cut short in the third unknown of
    // two wavelengths; a kinetics run over cells 2 and 3 that died at the
    // first point of cell 3.
    TQuantRecord method;
    method.Param.Waves = {5000, 6000};
    method.Param.AbsFormulaList = {{"A-B"}};
    method.Param.KList = {"0.1", "2"};
    method.Param.CalcWay = 1;
    TJournalHeader quant;
    DescribeQuantJournal(method, qkUnknown, quant);
    quant.Started = QDateTime::currentDateTime();
    TExamPointList readings = {Point(5000, 1.f, 0.1f), Point(6000, 1.f, 1.f), Point(5000, 1.f, 0.01f),
                               Point(6000, 1.f, 0.1f), Point(5000, 1.f, 0.5f)};
    for (size_t i = 0; i < readings.size(); ++i) readings[i].Time = 1 + int(i / 2);
    const QString quantPath = LeaveJournal(temp(), quant, {readings});

    TKineticsExamParam timing;
    timing.WaveLength = 3400;
    timing.TimeInternal = 2;
    timing.TimeCount = 4;
    timing.SampleCells = {2, 3};
    timing.SampleCell = 2;
    TJournalHeader kinetics;
    DescribeKineticsJournal(timing, kinetics);
    kinetics.Started = quant.Started.addSecs(60);
    auto timed = [](int t, float sample) {
        TExamPoint p = Point(0, 1.f, sample);
        p.Time = t;
        return p;
    };
    const std::vector<TExamPointList> cells = {{timed(0, 0.5f), timed(2, 0.4f), timed(4, 0.3f)}, {timed(0, 0.9f)}};
    const QString kineticsPath = LeaveJournal(temp(), kinetics, cells);

    std::vector<QString> offers;
    SetQuestionAnswerer([&](const QString& text) {
        offers.push_back(text);
        return Answer::Yes;
    });
    open();
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_TRUE(offers[0].contains("quantitative run of")) << offers[0].toStdString();
    EXPECT_TRUE(offers[0].contains("5 points")) << offers[0].toStdString();
    EXPECT_TRUE(offers[1].contains("kinetics scan of")) << offers[1].toStdString();

    // The unknowns on one unsaved page, the window measuring unknowns; the
    // two whole ones with their concentrations (A - B = 1, then 1: C =
    // 0.45), the third with its one reading and no result.
    const auto quants = windowsOf<TFormQuantitativeAnalysis>();
    ASSERT_EQ(quants.size(), 1u);
    const TFormQuantitativeAnalysis& q = *quants.front();
    ASSERT_EQ(q.PageCount(), 1);
    EXPECT_EQ(q.Mode(), qkUnknown);
    const TQuantRecord& r = q.Record(0);
    EXPECT_TRUE(r.Caption.endsWith("(recovered)")) << r.Caption.toStdString();
    EXPECT_EQ(r.Param.KList, method.Param.KList);
    ASSERT_EQ(r.UnknownPoints.size(), readings.size());
    for (size_t i = 0; i < readings.size(); ++i) EXPECT_TRUE(SameBits(r.UnknownPoints[i], readings[i])) << i;
    EXPECT_EQ(r.SolutionCount(qkUnknown), 3);
    EXPECT_EQ(r.Cell(qkUnknown, 2), 3);
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(r.Conc(qkUnknown, s)) << s;
        EXPECT_NEAR(*r.Conc(qkUnknown, s), 0.45, 1e-5) << s;
    }
    EXPECT_FALSE(r.Result(qkUnknown, 2));
    EXPECT_FALSE(QFile::exists(quantPath));

    // A page per cell, each unsaved, each with its cell's points.
    const auto kins = windowsOf<TFormKineticsScan>();
    ASSERT_EQ(kins.size(), 1u);
    const TFormKineticsScan& k = *kins.front();
    ASSERT_EQ(k.PageCount(), 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const TKineticsPage* page = k.Page(c);
        EXPECT_TRUE(page->Unsaved);
        EXPECT_EQ(page->RowCount(), int(cells[size_t(c)].size()));
        ASSERT_EQ(page->Record.Points.size(), cells[size_t(c)].size());
        for (size_t i = 0; i < cells[size_t(c)].size(); ++i)
            EXPECT_TRUE(SameBits(page->Record.Points[i], cells[size_t(c)][i])) << i;
        EXPECT_EQ(page->Record.Param.WaveLength, 3400);
    }
    EXPECT_EQ(k.Page(0)->Caption(), "Data1 (recovered, cell 2)");
    EXPECT_EQ(k.Page(1)->Caption(), "Data2 (recovered, cell 3)");
    EXPECT_FALSE(QFile::exists(kineticsPath));
}

}  // namespace
}  // namespace absorbix
