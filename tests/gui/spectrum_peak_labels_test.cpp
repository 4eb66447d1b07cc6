// Peak picking as a user meets it first: the holmium filter scanned on the
// emulator with its usual noise and picked with the dialog's defaults shows
// the filter's bands and hardly anything else, and their labels stay inside
// the plot without covering one another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "emulator/emulator.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/korvel_binding.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/plot_label.h"
#include "kit/report.h"
#include "modes/mode_settings.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

// Band maxima of the emulator's holmium glass spectrum (its embedded
// measurement): vertex of a least-squares parabola through the measured
// samples within 1 nm of the highest one.
const double kHolmiumBands[] = {278.87, 287.16, 333.50, 360.44, 418.46, 445.50, 453.23, 459.69, 536.14, 637.22};

// The emulator's port with a noise seed: the same noise level, other draws.
class SpectrumPeakLabelsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        SpectrumSharedState().Reset();
        sim::Emulator::process().reset();
        // The cell dialog keeps its preset, the picking dialog its defaults.
        TFormSpectrumScan::SetDialogRunner([](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            if (auto* pick = qobject_cast<TFormPeakPicking*>(&d)) {
                pick->okClicked();
                return pick->result();
            }
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(tmp_.isValid());
        const QString home = tmp_.filePath("home");
        QDir().mkpath(home + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", 40);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "CellCount", 6);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home + "/Instrument Settings/model.ini"));
        const QString port = QString::fromLatin1(GetParam());
        IniFile settings;
        settings.writeString("Settings", "Port", port);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", 40);
        ASSERT_TRUE(settings.save(home + "/Settings.ini"));
        ASSERT_TRUE(ws_.load(home)) << ws_.error().toStdString();
        ws_.setPortName(port);
        QtExamOwner owner;
        bool connected = false;
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(test::WaitFor([&] { return connected; }, 30000));
        connect.Release();
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home);
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormSpectrumScan>(ctx);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override {
        window_.reset();
        TFormSpectrumScan::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        SpectrumSharedState().Reset();
    }

    // A scan with the window's defaults (200 - 1100 nm at 1 nm, the holmium
    // filter in cell 1), then peak picking with the dialog's defaults.
    void ScanAndPick() {
        window_->StartCommand();
        ASSERT_TRUE(test::WaitFor(
            [] {
                for (const RecordedMessage& m : RecordedMessages())
                    if (m.text == "Scan complete!") return true;
                return false;
            },
            60000));
        ASSERT_EQ(window_->PageCount(), 1);
        ASSERT_EQ(window_->Page(0)->Record.Param.WaveMin, 2000);
        window_->PeakPickingCommand();
        test::Pump(30);
    }

    // The labels drawn on the page's plot at the window's current size.
    void ExpectLabelsInsideAndApart(const char* when) {
        SCOPED_TRACE(when);
        TMeasurementPlot* plot = window_->Page(0)->Plot;
        test::Pump(50);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const QRectF area = plot->axisRect()->rect();
        std::vector<QRectF> drawn;
        for (QCPItemText* a : window_->Page(0)->Annotations) {
            auto* label = dynamic_cast<TPlotLabel*>(a);
            ASSERT_NE(label, nullptr);
            if (!label->placed()) continue;
            const QRectF r = label->placedRect();
            EXPECT_TRUE(area.contains(r)) << label->text().toStdString();
            for (const QRectF& other : drawn) EXPECT_FALSE(r.intersects(other)) << label->text().toStdString();
            drawn.push_back(r);
        }
        EXPECT_GE(drawn.size(), 5u);
    }

    QTemporaryDir tmp_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormSpectrumScan> window_;
};

TEST_P(SpectrumPeakLabelsTest, DefaultPickingFindsTheHolmiumBandsAndHardlyAnythingElse) {
    ScanAndPick();
    const std::vector<TPeakMark>& marks = window_->Page(0)->Record.Peaks;
    for (double band : kHolmiumBands) {
        // Docked marks sit on the 1 nm grid.
        const bool found = std::any_of(marks.begin(), marks.end(),
                                       [&](const TPeakMark& m) { return m.Peak && std::fabs(m.X - band) <= 1.0; });
        EXPECT_TRUE(found) << band << " nm not found";
    }
    std::vector<double> others;
    for (const TPeakMark& m : marks)
        if (std::none_of(std::begin(kHolmiumBands), std::end(kHolmiumBands),
                         [&](double band) { return std::fabs(m.X - band) <= 1.5; }))
            others.push_back(m.X);
    EXPECT_LE(others.size(), 5u) << testing::PrintToString(others);
}

TEST_P(SpectrumPeakLabelsTest, LabelsStayInsideThePlotAndApart) {
    window_->resize(1000, 700);
    window_->show();
    ScanAndPick();
    ExpectLabelsInsideAndApart("a large window");
    // The tallest band's label stands above its point, clear of the frame.
    TSpectrumPage* page = window_->Page(0);
    const auto tallest = std::max_element(page->Record.Peaks.begin(), page->Record.Peaks.end(),
                                          [](const TPeakMark& a, const TPeakMark& b) { return a.Y < b.Y; });
    auto* label = dynamic_cast<TPlotLabel*>(page->Annotations[int(tallest - page->Record.Peaks.begin())]);
    ASSERT_TRUE(label->placed());
    EXPECT_LE(label->placedRect().bottom(), label->position->pixelPosition().y());

    window_->resize(560, 420);
    ExpectLabelsInsideAndApart("a small window");
    window_->Action("actAutosize")->trigger();
    ExpectLabelsInsideAndApart("autosized");
    window_->close();
}

// The report's picture is the page's plot drawn for the printed page: the
// width of the page's text at print resolution, the cursor left out.
TEST_P(SpectrumPeakLabelsTest, ReportPictureIsDrawnForThePageWithoutTheCursor) {
    window_->resize(1000, 700);
    window_->show();
    ScanAndPick();
    for (const char* name : {"spec_portrait.frf", "spec_landscape.frf"}) {
        QDir().mkpath(ws_.folder().file(QStringLiteral("Report Template")));
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/") + name,
                    ws_.folder().file(QStringLiteral("Report Template/")) + name);
    }
    TReport plain;
    ASSERT_TRUE(window_->BuildReport(plain));
    const QImage picture = plain.picture(QStringLiteral("Picture1"));
    EXPECT_EQ(picture.width(), int(std::lround(plain.pictureWidth() * TMeasurementPlot::kPrintScale)));

    TMeasurementPlot* plot = window_->Page(0)->Plot;
    plot->setCursorVisible(true);
    plot->setCursorIndex(245);  // the top of the 445 nm band
    test::Pump(30);
    TReport withCursor;
    ASSERT_TRUE(window_->BuildReport(withCursor));
    EXPECT_EQ(withCursor.picture(QStringLiteral("Picture1")), picture);
    EXPECT_TRUE(plot->cursorVisible());
    window_->close();
}

INSTANTIATE_TEST_SUITE_P(Noise, SpectrumPeakLabelsTest, testing::Values("sim", "sim:seed=2", "sim:seed=3"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return "Seed" + std::to_string(info.index + 1);
                         });

}  // namespace
}  // namespace absorbix
