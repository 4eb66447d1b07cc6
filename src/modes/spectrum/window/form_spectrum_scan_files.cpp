// The spectrum window's files: save, load, export and the printed report.
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

#include "instrument/workstation.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/window/spectrum_param_memo.h"
#include "kit/measurement_plot.h"
#include "records/exam_file.h"
#include "records/text_table.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"

namespace absorbix {
namespace {

const QString kStdFilter = QStringLiteral("Spectrum scan data files (*.std)");

QString SelectSpectrumText() {
    return UiText2(QStringLiteral("Please select a spectrum !"), QStringLiteral("请选择一条光谱!"));
}

}  // namespace

void TFormSpectrumScan::SaveCommand() {
    if (refuseWhenBusy()) return;
    if (OverlaySelected() || !Current()) {
        InformationBox(this, SelectSpectrumText());
        return;
    }
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), kStdFilter);
    if (!name.isEmpty()) SavePageTo(name);
}

bool TFormSpectrumScan::SavePageTo(const QString& fileName) {
    TSpectrumPage* page = Current();
    if (OverlaySelected() || !page) {
        InformationBox(this, SelectSpectrumText());
        return false;
    }
    QString name = fileName;
    ChangeExamFileExt(name, eftSpectrum);
    page->FlushRows();
    const TSpectrumExamParam record = page->Param ? *page->Param : exam()->GetParam();
    if (!exam()->SaveToFile(name, record, page->Points)) {
        ErrorBox(this, QStringLiteral("Cannot write %1.").arg(name));
        return false;
    }
    SetPageCaption(CurrentPage(), QFileInfo(name).completeBaseName());
    page->Table->setCellText(0, 0, name);
    unsaved_ = false;
    return true;
}

void TFormSpectrumScan::LoadCommand() {
    if (refuseWhenBusy()) return;
    const QString name = QFileDialog::getOpenFileName(this, QString(), DataFolderPath(), kStdFilter);
    if (!name.isEmpty()) LoadFile(name);
}

bool TFormSpectrumScan::LoadFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        ErrorBox(this, QStringLiteral("Cannot read %1.").arg(fileName));
        return false;
    }
    TSpectrumPage* page = nullptr;
    if (PageCount() == 0 || Page(PageCount() - 1)->HoldsData()) page = OpenPage();
    else SelectPage(PageCount() - 1), page = Current();
    if (!page) return false;
    // The replayed points arrive as WM_EXAM_POINT after this returns: the
    // new page is current by then.
    bool ok = false;
    try {
        ok = exam()->LoadFromFile(fileName);
    } catch (const std::exception& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (!ok) {
        ErrorBox(this, QStringLiteral("Cannot read %1.").arg(fileName));
        return false;
    }
    SetPageCaption(CurrentPage(), QFileInfo(fileName).completeBaseName());
    page->Param = exam()->GetParam();
    exam()->CopyPointsTo(page->Points);
    page->SetAxesFrom(*page->Param);
    refillMemo();
    unsaved_ = false;
    return true;
}

void TFormSpectrumScan::ExportCommand() {
    if (refuseWhenBusy()) return;
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Excel files (*.xls)"));
    if (!name.isEmpty()) ExportTo(name);
}

bool TFormSpectrumScan::ExportTo(const QString& fileName) {
    auto* grid = qobject_cast<ResultsGrid*>(tablePages_->currentWidget());
    if (!grid) return false;
    if (TSpectrumPage* page = Current()) page->FlushRows();
    return ResultsGrid::ExportRowsTo(this, grid->rowDatas(TSpectrumPage::kHeaderRows), fileName);
}

bool TFormSpectrumScan::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("spec_"))) return false;
    TSpectrumPage* page = Current();
    const TSpectrumExamParam p = page && page->Param ? *page->Param : exam()->GetParam();
    report.setValue(QStringLiteral("mmDataMode"), QString::fromLatin1(DataModeName(p.ResultType)));
    static const char* speeds[] = {"Fast", "Middle", "Slow"};
    report.setValue(QStringLiteral("mmScanSpeed"), UiText(QStringList{"sfast", "sMiddle", "sSlow"}[p.ScanSpeed % 3],
                                                          QString::fromLatin1(speeds[p.ScanSpeed % 3])));
    report.setValue(QStringLiteral("mmMeasureTime"), exam()->Data->EndTimeText());
    report.setValue(QStringLiteral("mmParam"), SpectrumParamMemo(p));
    if (TMeasurementPlot* plot = page ? page->Plot : overlayPlot_) report.setPicture(QStringLiteral("Picture1"), plot->image());
    // Rows: the shown peak annotations of the page.
    std::vector<QStringList> lines{{UiText(QStringLiteral("sNo"), QStringLiteral("Index")),
                                    UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength(nm)")),
                                    QString::fromLatin1(DataModeName(p.ResultType)),
                                    UiText(QStringLiteral("sPorV"), QStringLiteral("Peak/Valley"))}};
    if (page) {
        for (QCPItemText* a : page->Annotations) {
            if (!a->visible()) continue;
            const QPointF c = a->position->coords();
            lines.push_back({QString::number(lines.size()), QString::number(c.x(), 'f', 2),
                             QString::number(c.y(), 'f', p.ResultDecimal), a->property("mark").toString()});
        }
    }
    TextTable rows(static_cast<int>(lines.size()), 4);
    for (size_t r = 0; r < lines.size(); ++r)
        for (int c = 0; c < 4; ++c) rows.SetCell(static_cast<int>(r), c, lines[r][c]);
    const bool anyPeak = lines.size() > 1;
    for (int i = 1; i <= 4; ++i) report.setVisible(QStringLiteral("mmCell%1").arg(i), anyPeak);
    report.setRows(rows, anyPeak ? 0 : 1);
    return true;
}

void TFormSpectrumScan::UnmarkCommand() {
    TSpectrumPage* page = Current();
    if (!page) return;
    const int row = page->Table->currentRow() - TSpectrumPage::kHeaderRows;
    if (row < 0) return;
    auto l = exam()->Data->lock();
    auto& keys = exam()->Data->Keys;
    keys.erase(std::remove(keys.begin(), keys.end(), row), keys.end());
}

}  // namespace absorbix
