// The spectrum window and its peak picking dialog with the shipped language
// file in use, and the printed report of a spectrum page written as PDF in
// both interfaces.
#include <gtest/gtest.h>

#include "modes/mode_settings.h"
#include "gui/gui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "emulator/holmium_sample.h"
#include "instrument/instrument_tables.h"
#include "instrument/korvel_binding.h"
#include "instrument/workstation.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/peak_table.h"
#include "modes/spectrum/window/spectrum_page.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/program_folder.h"
#include "records/sys_settings.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"

namespace absorbix {
using absorbix::test::WaitFor;
using absorbix::test::Pump;

namespace {

// A program folder made from the installed defaults (profiles, report
// templates, language file), with the interface chosen in Settings.ini the
// way the main window reads it at start.
class SpectrumLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        // Points the binding at the library directory of the build before anything loads it; the
        // program folder is then made fresh from the installed defaults.
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        SpectrumSharedState().Reset();
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QString error;
        ASSERT_TRUE(ProgramFolder::Prepare(home_, &error)) << error.toStdString();
    }
    void TearDown() override {
        // The window goes first, before the shared state it uses is reset and the language file it
        // takes its texts from is closed.
        w_.reset();
        TFormSpectrumScan::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        SpectrumSharedState().Reset();
        CloseLanguageFile();
        SetLanguageType(1);
    }

    // Writes the language choice into Settings.ini and sets it in the process as well, opens the
    // language file, then builds a new workstation, settings and window; the print fields filled
    // here are the values the report test looks for.
    void open(int languageType) {
        IniFile settings;
        ASSERT_TRUE(settings.load(home_ + "/Settings.ini"));
        settings.writeInt("Language", "LanguageType", languageType);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        SetLanguageType(languageType);
        OpenLanguageFile(home_);
        // The old window holds a pointer to the old workstation through its context, so it is
        // destroyed before ws_ is replaced.
        w_.reset();
        ws_ = std::make_unique<Workstation>();
        ASSERT_TRUE(ws_->load(home_)) << ws_->error().toStdString();
        ASSERT_TRUE(ws_->current());
        ws_->current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        print_.PageTile = "Holmium glass check";
        print_.Sample = "Filter HO-12";
        print_.Operator = "Dana Ito";
        ModeWindowContext ctx;
        ctx.workstation = ws_.get();
        ctx.settings = sys_.get();
        ctx.instrument = ws_->current();
        ctx.printParam = &print_;
        w_ = std::make_unique<TFormSpectrumScan>(ctx);
        // The window is owned by the unique_ptr; deletion on close would free it a second time.
        w_->setAttribute(Qt::WA_DeleteOnClose, false);
        w_->resize(1000, 700);
        w_->show();
        Pump();
    }

    // A holmium spectrum in Abs written as .std and loaded into a page.
    int loadHolmium() {
        auto ho = sim::HolmiumSample::shared();
        TSpectrumExam exam(nullptr, ws_->current(), nullptr, home_);
        TSpectrumExamParam p = exam.GetParam();
        p.ResultType = dmAbs;
        p.WaveMin = 2500;
        p.WaveMax = 6500;
        p.Stepping = 5;
        p.ResultMin = 0;
        p.ResultMax = 4;
        p.ScanSpeed = 1;
        TExamPointList points;
        for (int wl = p.WaveMin; wl <= p.WaveMax; wl += p.Stepping) {
            TExamPoint pt;
            pt.X = int16_t(wl);
            pt.Reference = 1;
            // The absorbance is turned into a transmittance, 10 to the minus A, with reference 1,
            // so the ratio equals the sample value.
            pt.Sample = float(std::pow(10.0, -ho->absorbance(wl / 10.0, 0)));
            pt.Ratio = pt.Sample;
            points.push_back(pt);
        }
        const QString file = tmp_.filePath("holmium.std");
        EXPECT_TRUE(exam.SaveToFile(file, p, points));
        EXPECT_TRUE(w_->LoadFile(file));
        const int index = w_->PageCount() - 1;
        // Loading fills the plot asynchronously, so the test waits until series 0 holds every
        // written point.
        EXPECT_TRUE(WaitFor([&] { return w_->Page(index)->Plot->pointCount(0) == int(points.size()); }));
        return index;
    }

    // Runs peak picking through the window; `inspect` sees the dialog shown.
    void pickPeaks(const std::function<void(TFormPeakPicking&)>& inspect = {}) {
        // Only the peak-picking dialog is driven, with threshold 0.1, width 3, the first selection
        // entry and docking on; any other dialog is rejected. The runner stays installed until
        // TearDown clears it.
        TFormSpectrumScan::SetDialogRunner([inspect](QDialog& d) {
            auto* f = qobject_cast<TFormPeakPicking*>(&d);
            if (!f) return int(QDialog::Rejected);
            f->show();
            if (inspect) inspect(*f);
            f->thresholdEdit()->setText("0.1");
            f->widthEdit()->setValue(3);
            f->selectionBox()->setCurrentIndex(0);
            f->dockBox()->setChecked(true);
            f->okClicked();
            return f->result();
        });
        w_->PeakPickingCommand();
        Pump();
    }

    QString pdfText(const QString& pdf) {
        QProcess proc;
        // -layout keeps each report row on one text line, which the row regexes below rely on; "-"
        // sends the text to standard output.
        proc.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
        EXPECT_TRUE(proc.waitForFinished(30000));
        return QString::fromUtf8(proc.readAllStandardOutput());
    }

    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormSpectrumScan> w_;
};

TEST_F(SpectrumLanguageTest, WindowAndPeakPickingDialogShowTheLanguageFileTexts) {
    open(0);
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("光谱扫描"));
    EXPECT_EQ(w_->Action("actStart")->text(), QStringLiteral("开始"));
    EXPECT_EQ(w_->Action("actPeakPicking")->text(), QStringLiteral("峰值检测"));
    EXPECT_EQ(w_->Action("actOverlay")->text(), QStringLiteral("叠加"));
    EXPECT_EQ(w_->findChild<QToolButton*>("tbReport")->text(), QStringLiteral("报告"));
    EXPECT_EQ(w_->GraphPages()->tabText(0), QStringLiteral("数据"));
    EXPECT_TRUE(w_->MemoText().contains(QStringLiteral("扫描速度:"))) << w_->MemoText().toStdString();
    // Texts the window sets at run time: a new page's caption, its x axis.
    TSpectrumPage* fresh = w_->OpenPage();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(w_->GraphPages()->tabText(w_->GraphPages()->indexOf(fresh->Plot)), QStringLiteral("数据1"));
    EXPECT_EQ(fresh->Plot->xAxis->label(), QStringLiteral("波长(nm)"));

    const int index = loadHolmium();
    // Header rows of a page table come from the run-time text table.
    EXPECT_EQ(w_->Page(index)->Table->cellText(1, 0), QStringLiteral("序号"));
    EXPECT_EQ(w_->Page(index)->Table->cellText(1, 1), QStringLiteral("波长(nm)"));

    QString title, threshold, peak, ok;
    pickPeaks([&](TFormPeakPicking& d) {
        title = d.windowTitle();
        threshold = d.findChild<QLabel*>("lblThreshold")->text();
        peak = d.selectionBox()->itemText(0);
        ok = d.findChild<QPushButton*>("btnOK")->text();
    });
    EXPECT_EQ(title, QStringLiteral("峰值检测"));
    EXPECT_EQ(threshold, QStringLiteral("阈值:"));
    EXPECT_EQ(peak, QStringLiteral("峰"));
    EXPECT_EQ(ok, QStringLiteral("确定"));
    // The picking ran with the translated dialog; the peak table is in Chinese too.
    ResultsGrid& peaks = *w_->PeakTable();
    EXPECT_GT(TPeakTable::RowCount(peaks), 0);
    EXPECT_EQ(peaks.cellText(1, 4), QStringLiteral("峰/谷"));
    EXPECT_EQ(w_->TablePages()->tabText(w_->TablePages()->indexOf(&peaks)), QStringLiteral("峰值检测数据"));
}

TEST_F(SpectrumLanguageTest, ReportOfAPickedPageIsWrittenAsPdfWithItsObjectsInBothInterfaces) {
    struct Case {
        int languageType;
        const char* templateMark;  // text only the chosen template carries
        const char* speed;         // mmScanSpeed for speed 1
        const char* waveTitle;     // column titles of the peak rows
        const char* markTitle;
    };
    // Speed 1 reads "Middle" or "中"; the template mark proves which language's report template was
    // chosen.
    const Case cases[] = {{1, "Spectrum Scan Report", "Middle", "Wavelength(nm)", "Peak/Valley"},
                          {0, "光谱扫描报告", "中", "波长(nm)", "峰/谷"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageType);
        w_.reset();
        SpectrumSharedState().Reset();
        open(c.languageType);
        // A failed ASSERT inside open only leaves that helper, so the test stops here itself.
        if (testing::Test::HasFatalFailure()) return;
        const int index = loadHolmium();
        w_->SelectPage(index);
        pickPeaks();
        ResultsGrid& peaks = *w_->PeakTable();
        const int rows = TPeakTable::RowCount(peaks);
        ASSERT_GT(rows, 3);
        // One peak hidden by "&Mark": the report lists only the shown ones.
        peaks.setCurrentCell(TPeakTable::kHeaderRows, 2);
        w_->MarkCommand();

        TReport report;
        ASSERT_TRUE(w_->BuildReport(report)) << (RecordedMessages().empty() ? "" : LastRecordedMessage().toStdString());
        EXPECT_TRUE(report.templateText().contains(QString::fromUtf8(c.templateMark)));
        EXPECT_EQ(report.value("mmDataMode"), "Abs");
        EXPECT_EQ(report.value("mmScanSpeed"), QString::fromUtf8(c.speed));
        EXPECT_EQ(report.value("mmTitle"), "Holmium glass check");
        EXPECT_EQ(report.rowCount(), rows);  // title row + shown peaks

        const QString pdf = tmp_.filePath(QStringLiteral("spectrum%1.pdf").arg(c.languageType));
        ASSERT_TRUE(report.writePdf(pdf)) << report.errorText().toStdString();
        // Without pdftotext the PDF is still written, but its text is not checked.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) continue;
        const QString text = pdfText(pdf);
        for (const QString& v : {QStringLiteral("Holmium glass check"), QStringLiteral("Filter HO-12"),
                                 QStringLiteral("Dana Ito"), QString::fromUtf8(c.speed), QString::fromUtf8(c.waveTitle),
                                 QString::fromUtf8(c.markTitle)})
            EXPECT_TRUE(text.contains(v)) << v.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("\\bAbs\\b"))) << text.toStdString();
        // Every shown peak's wavelength and value, and not the hidden one's row.
        for (int r = 1; r < rows; ++r) {
            const QString wave = peaks.cellText(TPeakTable::kHeaderRows + r, 2);
            const QString value = peaks.cellText(TPeakTable::kHeaderRows + r, 3);
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+%2\\s+%3\\s+P")
                                                             .arg(r)
                                                             .arg(QRegularExpression::escape(wave),
                                                                  QRegularExpression::escape(value)))))
                << "row " << r << " " << wave.toStdString() << "\n" << text.toStdString();
        }
        // The hidden peak's wavelength must not appear followed by a value and the P mark anywhere
        // in the text.
        const QString hidden = peaks.cellText(TPeakTable::kHeaderRows, 2);
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\s%1\\s+\\S+\\s+P").arg(QRegularExpression::escape(hidden)))))
            << hidden.toStdString();
    }
}

}  // namespace
}  // namespace absorbix
