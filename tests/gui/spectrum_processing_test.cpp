// Processing in the spectrum window: peak picking on a holmium spectrum with
// its marks and table, conversions into new pages, arithmetic between pages,
// the overlay choice, the channel colours and legend clicks.
#include <gtest/gtest.h>

#include "modes/mode_settings.h"
#include "gui/gui_wait.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>

#include "emulator/holmium_sample.h"
#include "instrument/instrument_tables.h"
#include "instrument/korvel_binding.h"
#include "instrument/workstation.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/spectrum_exam_data.h"
#include "modes/spectrum/window/form_channel_color.h"
#include "modes/spectrum/window/form_overlay.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_arithmetic.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/peak_table.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_processing.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"

namespace absorbix {
using absorbix::test::WaitFor;
// Forwards to the shared helper with a 50 ms default, so the tests below can call Pump() or
// Pump(30) to let queued Qt events run.
void Pump(int ms = 50) { absorbix::test::Pump(ms); }

namespace {

// Points of a spectrum in mode Abs from an absorbance function.
TExamPointList AbsPoints(int waveMin, int waveMax, int stepping, const std::function<double(double)>& absorbance) {
    TExamPointList points;
    // X is kept in tenths of a nanometre while the absorbance function takes nanometres. For
    // example, waveMin 2500 with stepping 5 gives X = 2500, 2505, …, which are 250.0 and 250.5 nm.
    for (int wl = waveMin; wl <= waveMax; wl += stepping) {
        TExamPoint p;
        p.X = int16_t(wl);
        p.Reference = 1;
        // With Reference fixed at 1, Sample is the transmittance 10^-A, so Ratio can simply repeat
        // it. For example, A = 0.5 gives about 0.316.
        p.Sample = float(std::pow(10.0, -absorbance(wl / 10.0)));
        p.Ratio = p.Sample;
        points.push_back(p);
    }
    return points;
}

// Builds a workstation on the "sim" port in a temporary home but never connects it. The instrument
// is only marked ready, and every page comes from a .std file written by Load rather than from a
// scan.
class SpectrumProcessingTest : public testing::Test {
protected:
    void SetUp() override {
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        SpectrumSharedState().Reset();
        // Every modal dialog the window runs goes through answer_. A test sets answer_ before
        // issuing a command, and with no answer set every dialog is rejected.
        TFormSpectrumScan::SetDialogRunner([this](QDialog& d) { return answer_ ? answer_(d) : int(QDialog::Rejected); });
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        // ws_.load reads Settings.ini and Instrument Settings/model.ini from this home, so both
        // files must exist before the load.
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", 40);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "CellCount", 8);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        IniFile settings;
        settings.writeString("Settings", "Port", "sim");
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", 40);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        ASSERT_TRUE(ws_.load(home_)) << ws_.error().toStdString();
        // The context below and setStatus both dereference the current instrument, so the test
        // stops here if the settings produced none.
        ASSERT_TRUE(ws_.current());
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        // Mode settings are registered before Load. The persistence check in the overlay test
        // rereads the file in the same order.
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        w_ = std::make_unique<TFormSpectrumScan>(ctx);
        // w_ owns the window, so closing it must not delete it as well.
        w_->setAttribute(Qt::WA_DeleteOnClose, false);
        // A fixed size keeps plot and label layout the same from one test to the next.
        w_->resize(1000, 700);
    }
    void TearDown() override {
        // The window goes first, while the runner that captures this is still installed. The
        // global tables and shared state are then reset so the next test starts empty.
        w_.reset();
        TFormSpectrumScan::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        SpectrumSharedState().Reset();
    }

    // Writes a .std file (Abs, the given grid) through the core's file class
    // and loads it into a new page of the window; returns the page index.
    int Load(const QString& name, int waveMin, int waveMax, int stepping,
             const std::function<double(double)>& absorbance) {
        // The exam is used here only as a writer of .std files. The three null arguments leave it
        // unconnected to any window or port.
        TSpectrumExam exam(nullptr, ws_.current(), nullptr, home_);
        TSpectrumExamParam p = exam.GetParam();
        p.ResultType = dmAbs;
        p.WaveMin = waveMin;
        p.WaveMax = waveMax;
        p.Stepping = uint16_t(stepping);
        // The display range 0..4 is stored with the file; the result pages test shows that
        // converted pages are rescaled to their own values.
        p.ResultMin = 0;
        p.ResultMax = 4;
        const QString file = tmp_.filePath(name + ".std");
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void and this one returns the page index.
        EXPECT_TRUE(exam.SaveToFile(file, p, AbsPoints(waveMin, waveMax, stepping, absorbance)));
        const int before = w_->PageCount();
        EXPECT_TRUE(w_->LoadFile(file));
        const int index = w_->PageCount() - 1;
        // Points on an inclusive grid. For example, the holmium grid 2500..6500 at step 5 gives
        // (6500 − 2500) / 5 + 1 = 801 points.
        const int n = (waveMax - waveMin) / stepping + 1;
        // Waits until the new page's plot holds all n points instead of assuming it is drawn when
        // LoadFile returns.
        EXPECT_TRUE(WaitFor([&] { return w_->Page(index)->Plot->pointCount(0) == n; }));
        EXPECT_GT(w_->PageCount(), before);
        // The returned index assumes the loaded page is appended as the last page.
        return index;
    }
    int LoadHolmium(const QString& name = QStringLiteral("ho")) {
        auto ho = sim::HolmiumSample::shared();
        // The emulator's holmium sample on a 250–650 nm grid at 0.5 nm steps, the grid the docking
        // checks below rely on.
        return Load(name, 2500, 6500, 5, [ho](double nm) { return ho->absorbance(nm, 0); });
    }

    // Answers the peak picking dialog.
    void AnswerPicking(const QString& threshold, int width, int selection, bool dock) {
        // Captures by value because the answer runs later, inside PeakPickingCommand, after these
        // parameters are gone.
        answer_ = [=](QDialog& d) {
            auto* f = qobject_cast<TFormPeakPicking*>(&d);
            // Any other dialog the command might open is rejected.
            if (!f) return int(QDialog::Rejected);
            f->thresholdEdit()->setText(threshold);
            f->widthEdit()->setValue(width);
            // Selection index 0 yields rows marked "P" and index 1 rows marked "V" in the tests
            // below.
            f->selectionBox()->setCurrentIndex(selection);
            f->dockBox()->setChecked(dock);
            // The returned result is whatever okClicked left, so invalid input would not pass as
            // Accepted.
            f->okClicked();
            return f->result();
        };
    }
    void Settle() { Pump(30); }

    ResultsGrid& Peaks() { return *w_->PeakTable(); }
    TSpectrumProcessing* Processing() { return TSpectrumProcessing::Of(w_.get()); }
    int ShownMarkers(TSpectrumPage* page) { return page->Plot->pointCount(TSpectrumPage::kMarkerChannel); }
    // (x, kind) of every peak table row.
    std::vector<std::pair<double, QString>> PeakRows() {
        std::vector<std::pair<double, QString>> rows;
        for (int r = 0; r < TPeakTable::RowCount(Peaks()); ++r)
            rows.emplace_back(Peaks().cellText(TPeakTable::kHeaderRows + r, 2).toDouble(),
                              Peaks().cellText(TPeakTable::kHeaderRows + r, 4));
        return rows;
    }

    std::function<int(QDialog&)> answer_;
    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormSpectrumScan> w_;
};

TEST_F(SpectrumProcessingTest, HolmiumPeaksAreListedMarkedOnMeasuredPointsAndReplacedByASecondPicking) {
    const int index = LoadHolmium();
    TSpectrumPage* page = w_->Page(index);
    // Threshold 0.1 with width 3, peaks, docked onto measured points.
    AnswerPicking("0.1", 3, 0, true);
    w_->PeakPickingCommand();
    Settle();

    // The table page is shown with its header.
    QTabWidget* tables = w_->TablePages();
    EXPECT_EQ(tables->currentWidget(), w_->PeakTable());
    EXPECT_TRUE(tables->isTabVisible(tables->indexOf(w_->PeakTable())));
    // The header occupies the first two rows: a title row, then the column captions.
    EXPECT_EQ(Peaks().cellText(0, 1), "Result");
    EXPECT_EQ(Peaks().cellText(1, 4), "Peak/Valley");

    const auto rows = PeakRows();
    // The emulator's ten holmium band maxima, rounded, with 1.5 nm allowed for the picked
    // position.
    for (double band : {279.0, 287.0, 333.0, 360.0, 418.0, 445.0, 453.0, 460.0, 536.0, 637.0}) {
        bool found = false;
        for (const auto& [x, kind] : rows) found |= kind == "P" && std::fabs(x - band) <= 1.5;
        EXPECT_TRUE(found) << band << " nm not listed";
    }
    // Marker i, annotation i and row i belong together; docked marks lie on
    // measured points (a 0.5 nm grid) with the plotted value.
    ASSERT_EQ(page->Annotations.size(), int(rows.size()));
    EXPECT_EQ(ShownMarkers(page), int(rows.size()));
    auto spectrum = page->Plot->channel(0)->data();
    for (int i = 0; i < page->Annotations.size(); ++i) {
        const QPointF at = page->Annotations[i]->position->coords();
        EXPECT_DOUBLE_EQ(at.x(), rows[size_t(i)].first);
        EXPECT_EQ(page->Annotations[i]->text(), QString::asprintf("%4.2f", at.x()));
        // A docked x is a multiple of 0.5 nm. For example, 445.5 × 2 = 891 leaves no fraction,
        // while 445.3 would.
        EXPECT_EQ(std::fmod(at.x() * 2, 1.0), 0.0) << at.x();
        EXPECT_TRUE(page->Annotations[i]->positionAlignment() & Qt::AlignBottom);  // above the point
        auto it = spectrum->findBegin(at.x(), false);
        // findBegin locates the spectrum point at the mark's x, and the mark's height must match
        // that plotted value.
        EXPECT_NEAR(it->value, at.y(), 0.0005);
    }

    // Valleys, not docked: a second picking keeps only its own results.
    AnswerPicking("3", 3, 1, false);
    w_->PeakPickingCommand();
    Settle();
    const auto valleys = PeakRows();
    ASSERT_FALSE(valleys.empty());
    for (const auto& [x, kind] : valleys) EXPECT_EQ(kind, "V");
    EXPECT_EQ(page->Annotations.size(), int(valleys.size()));
    EXPECT_EQ(ShownMarkers(page), int(valleys.size()));
    EXPECT_TRUE(page->Annotations[0]->positionAlignment() & Qt::AlignTop);  // below the point
    // The dialog starts with the stored settings.
    TFormPeakPicking again(Processing()->Pick);
    EXPECT_EQ(again.thresholdEdit()->text(), "3");
    EXPECT_EQ(again.selectionBox()->currentIndex(), 1);
    EXPECT_FALSE(again.dockBox()->isChecked());
}

TEST_F(SpectrumProcessingTest, NonDockPeakOfValueZeroIsDrawnWhereItIs) {
    // A flat zero spectrum from 200 to 240 nm at 1 nm, so X(i) = 200 + i nm.
    const int index = Load("flat", 2000, 2400, 10, [](double) { return 0.0; });
    TSpectrumPage* page = w_->Page(index);
    TSpectrumProcessing* processing = TSpectrumProcessing::Of(w_.get());
    ClearRecordedMessages();
    // Location 10.5 with amplitude 0: placed on the grid, not on a point.
    processing->ShowMarks(page, {TPeakMark{210.5, 0.0, true, true, -1}});
    ASSERT_EQ(page->Annotations.size(), 1);
    EXPECT_DOUBLE_EQ(page->Annotations[0]->position->coords().x(), 210.5);
    EXPECT_DOUBLE_EQ(page->Annotations[0]->position->coords().y(), 0.0);
    EXPECT_EQ(Peaks().cellText(2, 2), "210.50");

    // A docked mark sits on the measured point it names.
    processing->ShowMarks(page, {TPeakMark{page->Record.X(7), page->Record.Value(7), false, true, 7}});
    ASSERT_EQ(page->Annotations.size(), 1);
    EXPECT_DOUBLE_EQ(page->Annotations[0]->position->coords().x(), 207.0);
    EXPECT_EQ(page->Annotations[0]->text(), "207");
}

TEST_F(SpectrumProcessingTest, MarkAndAllMarkToggleMarkersAnnotationsAndCellColours) {
    const int index = LoadHolmium();
    TSpectrumPage* page = w_->Page(index);
    // Before any picking Mark does nothing.
    w_->MarkCommand();
    w_->AllMarkCommand();
    AnswerPicking("0.1", 3, 0, true);
    w_->PeakPickingCommand();
    Settle();
    const int n = page->Annotations.size();
    ASSERT_GE(n, 3);

    // Mark acts on the selected table row. It hides annotation 1 and its marker and colours the
    // row's mark cell red, and pressing it again restores all three.
    TPeakTable::SelectRow(Peaks(), 1);
    w_->MarkCommand();
    EXPECT_FALSE(page->Annotations[1]->visible());
    EXPECT_TRUE(page->Annotations[0]->visible());
    EXPECT_EQ(ShownMarkers(page), n - 1);
    EXPECT_EQ(TPeakTable::MarkColor(Peaks(), 1), QColor(Qt::red));
    w_->MarkCommand();
    EXPECT_TRUE(page->Annotations[1]->visible());
    EXPECT_EQ(ShownMarkers(page), n);
    EXPECT_EQ(TPeakTable::MarkColor(Peaks(), 1), QColor(Qt::black));

    struct Step {
        bool shown;
    } steps[] = {{false}, {true}, {false}};
    for (const Step& s : steps) {
        w_->AllMarkCommand();
        EXPECT_EQ(Processing()->AllMarked(), s.shown);
        EXPECT_EQ(ShownMarkers(page), s.shown ? n : 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(page->Annotations[i]->visible(), s.shown) << i;
            EXPECT_EQ(TPeakTable::MarkColor(Peaks(), i), s.shown ? QColor(Qt::black) : QColor(Qt::red));
        }
    }
}

TEST_F(SpectrumProcessingTest, ConversionsOpenCaptionedPagesWithDerivedRecords) {
    const int source = LoadHolmium();
    struct Case {
        TConversionKind kind;
        int order;
        const char* caption;
        int resultType;
        double resultMax;
    } cases[] = {
        {TConversionKind::AbsT, 1, "ho--ABS<--->T%", dmTrans, 100},
        {TConversionKind::Log, 1, "ho--Log", dmAbs, 4},
        {TConversionKind::Reciprocal, 1, "ho--Reciprocal", dmAbs, 4},
        {TConversionKind::Smooth, 1, "ho--Smooth", dmAbs, 4},
        {TConversionKind::Derivative, 2, "ho--2-Derivative", dmAbs, 4},
    };
    // Copied before any conversion so each new page can be compared with the untouched source.
    const TExamPointList sourcePoints = w_->Page(source)->Record.Points;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each conversion selects its new page, as checked below, so the source must be reselected
        // before the next command.
        w_->SelectPage(source);
        // The answer captures c by reference, which is valid because ConversionCommand runs inside
        // this iteration.
        answer_ = [&](QDialog& d) {
            auto* f = qobject_cast<TFormSpectrumConversion*>(&d);
            if (!f) return int(QDialog::Rejected);
            f->setKind(c.kind);
            f->orderBox()->setCurrentIndex(c.order - 1);
            return int(QDialog::Accepted);
        };
        w_->ConversionCommand();
        Settle();
        TSpectrumPage* page = w_->Page(w_->PageCount() - 1);
        EXPECT_EQ(w_->CurrentPage(), w_->PageCount() - 1);
        EXPECT_EQ(page->Caption(), c.caption);
        // Graph tab 0 is the overlay page, so page k sits at tab k + 1 and the new last page at
        // tab PageCount().
        EXPECT_EQ(w_->GraphPages()->tabText(w_->PageCount()), c.caption);
        ASSERT_TRUE(page->Param() != nullptr);
        EXPECT_EQ(page->Param()->ResultType, c.resultType);
        // Only Abs<->T% changes the quantity: it yields T% with a maximum of 100, and the other
        // conversions keep Abs with 4.
        EXPECT_EQ(page->Param()->ResultMax, c.resultMax);
        EXPECT_EQ(page->Param()->WaveMin, 2500);
        EXPECT_EQ(page->Record.Points.size(), sourcePoints.size());
        EXPECT_EQ(page->Plot->pointCount(0), int(sourcePoints.size()));
        // SourcePage stays on the page that was converted, not on the page just created.
        EXPECT_EQ(Processing()->SourcePage, source);
    }
    // Abs<->T% keeps the stored values and shows them as T%.
    TSpectrumPage* trans = w_->Page(source + 1);
    EXPECT_EQ(trans->Record.Points, TSpectrumProcessing::TargetCopies(sourcePoints));
    // The stored points equal the target copies of the source, and the plot shows 100 × Ratio. For
    // example, a ratio of 0.316 displays as 31.6.
    EXPECT_NEAR(trans->Plot->channel(0)->data()->at(0)->value, 100.0 * sourcePoints[0].Ratio, 1e-3);
    EXPECT_TRUE(RecordedMessages().empty());
}

// A result page shows its data: its value axis spans the values (the
// source's display range was set for another quantity) and is titled with
// what the values are; Reset comes back to that.
TEST_F(SpectrumProcessingTest, ResultPagesShowTheirDataAndNameTheirQuantity) {
    const int source = LoadHolmium();
    const struct Case {
        TConversionKind kind;
        int order;
        const char* title;
    } cases[] = {
        {TConversionKind::AbsT, 1, "T (%)"},   {TConversionKind::Log, 1, "log A"},
        {TConversionKind::Reciprocal, 1, "1/A"}, {TConversionKind::Smooth, 1, "Abs"},
        {TConversionKind::Derivative, 1, "dA/dλ"}, {TConversionKind::Derivative, 2, "d²A/dλ²"},
    };
    // A page shows its data when every value lies within a non-empty value axis range.
    const auto allInView = [](TSpectrumPage* page) {
        const QCPRange y = page->Plot->yAxis->range();
        for (double v : page->Record.Values())
            if (v < y.lower || v > y.upper) return false;
        return y.size() > 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        w_->SelectPage(source);
        answer_ = [&](QDialog& d) {
            auto* f = qobject_cast<TFormSpectrumConversion*>(&d);
            if (!f) return int(QDialog::Rejected);
            f->setKind(c.kind);
            f->orderBox()->setCurrentIndex(c.order - 1);
            return int(QDialog::Accepted);
        };
        w_->ConversionCommand();
        Settle();
        TSpectrumPage* page = w_->Page(w_->PageCount() - 1);
        EXPECT_TRUE(allInView(page));
        // Read as UTF-8 so the λ and ² in the expected titles compare correctly.
        EXPECT_EQ(page->Plot->yAxis->label(), QString::fromUtf8(c.title));
        EXPECT_EQ(page->Plot->xAxis->label(), "Wavelength (nm)");
        // Narrows the value axis to a range the data does not fit, as a user zoom would, so that
        // Reset has something to undo.
        page->Plot->setYAxis(-0.01, 0.02, page->Plot->yAxis->label());  // zoomed in by the user
        w_->Action("actReset")->trigger();
        EXPECT_TRUE(allInView(page));
    }
}

TEST_F(SpectrumProcessingTest, ConversionOfTooFewPointsIsReportedAndDeltaLambdaFollowsTheRange) {
    // Five points, 400 to 404 nm at 1 nm.
    Load("tiny", 4000, 4040, 10, [](double nm) { return nm / 1000; });
    answer_ = [](QDialog& d) {
        auto* f = qobject_cast<TFormSpectrumConversion*>(&d);
        if (!f) return int(QDialog::Rejected);
        f->setKind(TConversionKind::Smooth);
        return int(QDialog::Accepted);
    };
    w_->ConversionCommand();
    Settle();
    EXPECT_TRUE(LastRecordedMessage().startsWith("Too few points")) << LastRecordedMessage().toStdString();
    // The refusal is reported, but the captioned page has already been added.
    EXPECT_EQ(w_->Page(w_->PageCount() - 1)->Caption(), "tiny--Smooth");

    struct {
        int waveMin, waveMax, stepping;
        QStringList expected;
    } ranges[] = {
        {2000, 11000, 10, {"0", "5", "20", "45", "80"}},
        {4000, 4200, 10, {"0", "5"}},
        {4000, 4200, 5, {"0", "2.5", "10"}},
    };
    for (const auto& r : ranges) {
        TSpectrumExamParam p;
        p.WaveMin = r.waveMin;
        p.WaveMax = r.waveMax;
        p.Stepping = uint16_t(r.stepping);
        EXPECT_EQ(TFormSpectrumConversion::DeltaLambdaList(p), r.expected) << r.waveMin << " " << r.stepping;
    }
    // Overlay page selected: refused with a message.
    w_->GraphPages()->setCurrentIndex(0);
    w_->ConversionCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please select a spectrum!");
}

TEST_F(SpectrumProcessingTest, ArithmeticCombinesMatchingPagesAndRefusesOthers) {
    const int a = Load("a", 4000, 4100, 10, [](double nm) { return nm / 1000; });
    const int b = Load("b", 4000, 4100, 10, [](double) { return 0.25; });
    const int c = Load("c", 4000, 4100, 5, [](double) { return 0.25; });
    // The answer reads these by reference, so changing them later steers the second
    // ArithmeticCommand.
    int op = TSpectrumArithmetic::kSubtract, first = a, second = b;
    bool stayedOpen = false;
    answer_ = [&](QDialog& d) {
        auto* f = qobject_cast<TFormSpectrumArithmetic*>(&d);
        if (!f) return int(QDialog::Rejected);
        EXPECT_EQ(f->first(), w_->PageCount() - 1);  // starts at the last page
        EXPECT_EQ(f->second(), 0);
        f->firstBox()->setCurrentIndex(first);
        f->secondBox()->setCurrentIndex(second);
        f->operatorBox()->setCurrentIndex(op);
        f->okClicked();
        // okClicked leaves the dialog unaccepted when the pages do not match. The answer then
        // reports Rejected and records that the dialog stayed open.
        stayedOpen = f->result() != QDialog::Accepted;
        return stayedOpen ? int(QDialog::Rejected) : f->result();
    };
    w_->ArithmeticCommand();
    Settle();
    ASSERT_FALSE(stayedOpen);
    TSpectrumPage* diff = w_->Page(w_->PageCount() - 1);
    EXPECT_EQ(diff->Caption(), "a-b");
    ASSERT_EQ(diff->Plot->pointCount(0), 11);
    ASSERT_EQ(diff->Record.Points.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        // a is A = nm / 1000 and b is 0.25. For example, i = 0 is 400 nm and gives 0.4 − 0.25 =
        // 0.15.
        const double expected = (400 + i) / 1000.0 - 0.25;
        EXPECT_NEAR(diff->Plot->channel(0)->data()->at(i)->value, expected, 3e-5);  // values travel truncated to 1e-5
        EXPECT_NEAR(TSpectrumExamData::DisplayValue(diff->Record.Points[size_t(i)], dmAbs), expected, 1e-4);
    }
    // The table's rows are read only after FlushRows.
    diff->FlushRows();
    EXPECT_EQ(diff->RowCount(), 11);

    // 1 nm against 0.5 nm: the dialog stays open with the message.
    const int pages = w_->PageCount();
    first = a, second = c;
    w_->ArithmeticCommand();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(LastRecordedMessage(), "Parameters are not matching");
    EXPECT_EQ(w_->PageCount(), pages);
}

// The overlay page shows what it overlays: its range fits the chosen
// spectra, its value axis is titled, and its legend lists only them.
TEST_F(SpectrumProcessingTest, OverlayFitsAndTitlesTheOverlaidSpectra) {
    LoadHolmium("ho");
    Load("line", 3000, 6000, 5, [](double nm) { return nm / 1000; });
    // The overlay command runs from the overlay tab.
    w_->GraphPages()->setCurrentIndex(0);
    answer_ = [&](QDialog& d) {
        auto* f = qobject_cast<TFormOverlay*>(&d);
        if (!f) return int(QDialog::Rejected);
        // Ticks follow page order: 0 is "ho", 1 is "line".
        f->setTicked(0, true);
        f->setTicked(1, true);
        return int(QDialog::Accepted);
    };
    w_->OverlayCommand();
    TMeasurementPlot* overlay = w_->OverlayPlot();
    // The legend lists only the two overlaid spectra, though the plot has a third channel, channel
    // 0.
    EXPECT_EQ(overlay->legend->itemCount(), 2);
    EXPECT_EQ(overlay->yAxis->label(), "Abs");
    EXPECT_EQ(overlay->xAxis->label(), "Wavelength (nm)");
    const QCPRange x = overlay->xAxis->range(), y = overlay->yAxis->range();
    EXPECT_NEAR(x.lower, 250.0, 1.0);  // the spectra's range, not the instrument's 190..1100
    EXPECT_NEAR(x.upper, 650.0, 1.0);
    for (int page = 0; page < 2; ++page)
        for (double v : w_->Page(page)->Record.Values()) EXPECT_TRUE(v >= y.lower && v <= y.upper) << v;
}

TEST_F(SpectrumProcessingTest, OverlayAddsChosenPagesAndColoursPersist) {
    const int a = LoadHolmium("ho");
    Load("line", 2500, 6500, 5, [](double nm) { return nm / 1000; });
    w_->GraphPages()->setCurrentIndex(0);
    answer_ = [&](QDialog& d) {
        auto* f = qobject_cast<TFormOverlay*>(&d);
        if (!f) return int(QDialog::Rejected);
        // Each list entry holds the name, the range in nm and the step in nm.
        EXPECT_EQ(f->list()->item(0)->text(), "ho:  250~650nm    0.5");
        f->setTicked(0, true);
        f->setTicked(1, true);
        return int(QDialog::Accepted);
    };
    w_->OverlayCommand();
    TMeasurementPlot* overlay = w_->OverlayPlot();
    // Channel 0 plus one channel for each ticked page, in page order.
    ASSERT_EQ(overlay->channelCount(), 3);
    EXPECT_EQ(overlay->channel(1)->name(), "ho");
    EXPECT_EQ(overlay->channel(2)->name(), "line");
    EXPECT_EQ(overlay->pointCount(1), w_->Page(a)->Plot->pointCount(0));

    // Legend: channel 2 alone, then all again.
    Processing()->LegendClicked(2);
    EXPECT_FALSE(overlay->channel(1)->visible());
    EXPECT_TRUE(overlay->channel(2)->visible());
    EXPECT_TRUE(overlay->channel(0)->visible());
    Processing()->LegendClicked(0);
    EXPECT_TRUE(overlay->channel(1)->visible());

    // Channel colours: three rows, the third chosen in the colour dialog.
    answer_ = [&](QDialog& d) {
        auto* f = qobject_cast<TFormChannelColor*>(&d);
        if (!f) return int(QDialog::Rejected);
        // Grows the dialog to three rows, one per overlay channel.
        for (int i = f->rowCount(); i < 3; ++i) f->addRow();
        // Replaces the interactive colour picker so chooseColor(2) returns red without user input.
        f->setColorChooser([](const QColor&) { return QColor(255, 0, 0); });
        f->chooseColor(2);
        f->setRowColor(1, QColor(0, 0, 255));
        return int(QDialog::Accepted);
    };
    w_->ChannelColorCommand();
    // Entry i is channel i's colour as an integer. Red (255, 0, 0) is 255 × 65536 = 16711680 and
    // blue is 255.
    EXPECT_EQ(SpectrumSharedState().ChannelColors, (QStringList{"0", "16711680", "255"}));
    EXPECT_EQ(overlay->channel(2)->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(overlay->channel(1)->pen().color(), QColor(0, 0, 255));
    // A fresh settings object read from disk shows that the colours were saved, not just kept in
    // memory.
    TSysSettings reread(home_);
    RegisterModeSettings(reread);
    reread.Load();
    QStringList stored;
    reread.ReadChannelColors(stored);
    EXPECT_EQ(stored, (QStringList{"0", "16711680", "255"}));

    // Pressed again with overlay channels present: removed, no dialog.
    answer_ = [](QDialog&) -> int {
        ADD_FAILURE() << "no dialog expected";
        return QDialog::Rejected;
    };
    w_->OverlayCommand();
    EXPECT_EQ(overlay->channelCount(), 1);
}

// The cursor's readout and the window's status line show the point under
// the cursor with the digits of the page's table.
TEST_F(SpectrumProcessingTest, CursorReadoutAndStatusLineShowThePointAsTheTableDoes) {
    TSpectrumPage* page = w_->Page(LoadHolmium());
    // Fills the table so its cells can be compared with the cursor readout.
    page->FlushRows();
    page->Plot->setCursorVisible(true);
    for (int i : {0, 390, 800}) {  // 250, 445 (the tallest band) and 650 nm
        page->Plot->setCursorIndex(i);
        // Table columns 1 and 2 hold wavelength and value. The readout joins them with ", " and
        // the status line labels them with the axis titles.
        const QString x = page->Table->cellText(TSpectrumPage::kHeaderRows + i, 1);
        const QString y = page->Table->cellText(TSpectrumPage::kHeaderRows + i, 2);
        EXPECT_EQ(page->Plot->cursorReadout(), x + ", " + y);
        EXPECT_EQ(w_->StatusText(), "Wavelength (nm): " + x + "   Abs: " + y);
    }
}

}  // namespace
}  // namespace absorbix
