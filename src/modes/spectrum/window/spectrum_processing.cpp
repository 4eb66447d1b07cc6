#include "modes/spectrum/window/spectrum_processing.h"

#include <QAction>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "modes/spectrum/spectrum_exam_data.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "modes/spectrum/window/form_channel_color.h"
#include "modes/spectrum/window/form_overlay.h"
#include "modes/spectrum/window/form_spectrum_arithmetic.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "modes/spectrum/window/peak_table.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "modes/spectrum/window/spectrum_page.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/sys_settings.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"

namespace absorbix {

namespace {

QString SelectSpectrumText() { return UiText(QStringLiteral("M13"), QStringLiteral("Please select a spectrum!")); }
QString NoDataText() { return UiText2(QStringLiteral("No data,cannot do it!"), QStringLiteral("没有数据，无法操作!")); }

std::vector<double> PlottedValues(const TSpectrumPage* page) {
    std::vector<double> v;
    if (QCPGraph* g = page->Plot->channel(TSpectrumPage::kSpectrumChannel)) {
        v.reserve(size_t(g->dataCount()));
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) v.push_back(it->value);
    }
    return v;
}

}  // namespace

TSpectrumProcessing* TSpectrumProcessing::Of(TFormSpectrumScan* window) {
    if (auto* p = window->findChild<TSpectrumProcessing*>(QString(), Qt::FindDirectChildrenOnly)) return p;
    return new TSpectrumProcessing(window);
}

TSpectrumProcessing::TSpectrumProcessing(TFormSpectrumScan* window) : QObject(window), w_(window) {
    setObjectName(QStringLiteral("spectrumProcessing"));
    if (TMeasurementPlot* overlay = w_->OverlayPlot())
        connect(overlay, &QCustomPlot::legendClick, this, &TSpectrumProcessing::onLegendClick);
    if (ResultsGrid* grid = w_->PeakTable()) {
        TPeakTable::Layout(*grid);
        QMenu* menu = grid->contextMenu();
        menu->addSeparator();
        connect(menu->addAction(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)"))), &QAction::triggered, this, &TSpectrumProcessing::Mark);
        QAction* all = menu->addAction(UiText2(QStringLiteral("All Mark"), QStringLiteral("全部标记")));
        all->setObjectName(QStringLiteral("actPeakAllMark"));
        all->setCheckable(true);
        all->setChecked(allMarked_);
        connect(all, &QAction::triggered, this, [this] { AllMark(); });
    }
}

// ------------------------------------------------------------- peak picking

double TSpectrumProcessing::Rounded(double value, int decimals) { return absorbix::Rounded(value, decimals); }

TSpectrumPage* TSpectrumProcessing::SpectrumPageForCommand() {
    if (w_->OverlaySelected()) {
        InformationBox(w_, SelectSpectrumText());
        return nullptr;
    }
    TSpectrumPage* page = w_->Current();
    if (!page || !page->Param) {
        InformationBox(w_, NoDataText());
        return nullptr;
    }
    return page;
}

void TSpectrumProcessing::PeakPicking() {
    TSpectrumPage* page = SpectrumPageForCommand();
    if (!page) return;
    TFormPeakPicking dialog(Pick, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    Pick = dialog.settings();

    ResultsGrid* grid = w_->PeakTable();
    QTabWidget* tables = w_->TablePages();
    const int tab = tables->indexOf(grid);
    tables->setTabVisible(tab, true);
    tables->setCurrentIndex(tab);
    TPeakTable::Layout(*grid);
    page->Plot->clearChannel(TSpectrumPage::kMarkerChannel);
    for (QCPItemText* a : page->Annotations) page->Plot->removeItem(a);
    page->Annotations.clear();
    page->Plot->replot(QCustomPlot::rpQueuedReplot);
    marks_[page].clear();
    pickedPage_ = w_->CurrentPage();
    // The answers carry no sign of their form that survives a value of 0:
    // the flag passed to the run tells how to read them.
    pickDock_ = Pick.PickDock;
    allMarked_ = true;
    for (QAction* a : w_->findChildren<QAction*>(QStringLiteral("actPeakAllMark"))) a->setChecked(true);

    w_->Exam().PickPeaks(Pick.PickDock ? 1 : 0, Pick.PickSelection, Pick.PickThreshold, Pick.PickWidth, *page->Param,
                         page->Points);
}

void TSpectrumProcessing::onPeak(const ExamMessage& m, bool peak) {
    TSpectrumPage* page = w_->Page(pickedPage_);
    if (!page || !page->Param) return;
    const TSpectrumExamParam& p = *page->Param;
    double x = 0, y = 0;
    if (pickDock_) {
        // Index of the measured point nearest the peak.
        QCPGraph* g = page->Plot->channel(TSpectrumPage::kSpectrumChannel);
        if (!g || m.wParam < 0 || m.wParam >= g->dataCount()) return;
        const auto it = g->data()->at(int(m.wParam));
        x = it->key;
        y = it->value;
    } else {
        x = m.wParam / 100000.0 * p.Stepping / 10.0 + p.WaveMin / 10.0;
        y = m.lParam / 100000.0;
    }
    page->Plot->addPoint(TSpectrumPage::kMarkerChannel, x, y, false);

    const double ax = Rounded(x, 2);
    const double ay = Rounded(y, p.ResultDecimal);
    auto* text = new QCPItemText(page->Plot);
    text->position->setType(QCPItemPosition::ptPlotCoords);
    text->position->setCoords(ax, ay);
    text->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    text->setColor(Qt::blue);
    text->setPositionAlignment(Qt::AlignHCenter | (peak ? Qt::AlignBottom : Qt::AlignTop));
    text->setText(peak ? TSpectrumPage::WaveText(ax) : QString::number(ax, 'g', 15));
    text->setVisible(true);
    text->setProperty("mark", peak ? QStringLiteral("P") : QStringLiteral("V"));  // the report's Peak/Valley cell
    page->Annotations.push_back(text);
    marks_[page].push_back({x, y, true});
    TPeakTable::AddRow(*w_->PeakTable(), ax, ay, w_->Exam().GetParam().ResultDecimal, peak);
    page->Plot->replot(QCustomPlot::rpQueuedReplot);
}

QVector<TSpectrumProcessing::PeakMark>* TSpectrumProcessing::marksOf(TSpectrumPage* page) {
    if (!page) return nullptr;
    auto it = marks_.find(page);
    if (it == marks_.end()) return nullptr;
    // A page cleared since (a stopped scan) has lost its annotations.
    if (it->size() != page->Annotations.size()) {
        marks_.erase(it);
        return nullptr;
    }
    return &*it;
}

int TSpectrumProcessing::MarkCount(const TSpectrumPage* page) const {
    auto it = marks_.constFind(page);
    return it == marks_.constEnd() ? 0 : int(it->size());
}

bool TSpectrumProcessing::MarkShown(const TSpectrumPage* page, int i) const {
    auto it = marks_.constFind(page);
    return it != marks_.constEnd() && i >= 0 && i < it->size() && (*it)[i].shown;
}

void TSpectrumProcessing::rebuildMarkers(TSpectrumPage* page) {
    page->Plot->clearChannel(TSpectrumPage::kMarkerChannel);
    if (const QVector<PeakMark>* marks = marksOf(page))
        for (const PeakMark& m : *marks)
            if (m.shown) page->Plot->addPoint(TSpectrumPage::kMarkerChannel, m.x, m.y, false);
    page->Plot->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumProcessing::setShown(TSpectrumPage* page, int i, bool shown) {
    QVector<PeakMark>* marks = marksOf(page);
    if (!marks || i < 0 || i >= marks->size()) return;
    (*marks)[i].shown = shown;
    page->Annotations[i]->setVisible(shown);
    TPeakTable::SetMarkShown(*w_->PeakTable(), i, shown);
}

void TSpectrumProcessing::Mark() {
    // The table lists the marks of the page picked last; its rows and that
    // page's marks belong together.
    ResultsGrid* grid = w_->PeakTable();
    TSpectrumPage* page = w_->Page(pickedPage_);
    if (TPeakTable::RowCount(*grid) == 0 || !page || page->Annotations.isEmpty() || !marksOf(page)) return;
    const int i = TPeakTable::SelectedRow(*grid);
    if (i < 0 || i >= MarkCount(page)) return;
    setShown(page, i, !MarkShown(page, i));
    rebuildMarkers(page);
}

void TSpectrumProcessing::AllMark() {
    ResultsGrid* grid = w_->PeakTable();
    TSpectrumPage* page = w_->Page(pickedPage_);
    if (TPeakTable::RowCount(*grid) == 0 || !page || page->Annotations.isEmpty() || !marksOf(page)) return;
    allMarked_ = !allMarked_;
    for (QAction* a : w_->findChildren<QAction*>(QStringLiteral("actPeakAllMark"))) a->setChecked(allMarked_);
    for (int i = 0; i < MarkCount(page); ++i) setShown(page, i, allMarked_);
    rebuildMarkers(page);
}

// -------------------------------------------------------------- conversion

QString TSpectrumProcessing::ConversionCaption(const QString& source, const TConversionChoice& c) {
    return absorbix::ConversionCaption(source, c);
}

TSpectrumExamParam TSpectrumProcessing::DerivedParam(const TSpectrumExamParam& s, TConversionKind kind) {
    return absorbix::DerivedParam(s, kind);
}

TExamPointList TSpectrumProcessing::TargetCopies(const TExamPointList& points) { return absorbix::TargetCopies(points); }

void TSpectrumProcessing::Conversion() {
    TSpectrumPage* source = SpectrumPageForCommand();
    if (!source) return;
    SourcePage = w_->CurrentPage();
    const TSpectrumExamParam param = *source->Param;
    TFormSpectrumConversion dialog(param, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    const TConversionChoice choice = dialog.choice();

    const QString caption = ConversionCaption(source->Caption, choice);
    const TExamPointList sourcePoints = source->Points;
    if (!w_->OpenPage()) return;
    w_->SetPageCaption(w_->CurrentPage(), caption);
    ConversionTarget = TargetCopies(sourcePoints);
    conversion_ = choice;
    conversionPending_ = true;

    TSpectrumExam& exam = w_->Exam();
    TConversionResult r = TConversionResult::Done;
    switch (choice.Kind) {
    case TConversionKind::AbsT: r = exam.ConvertAbsT(param, sourcePoints, ConversionTarget); break;
    case TConversionKind::Log: r = exam.ConvertLog(param, sourcePoints, ConversionTarget); break;
    case TConversionKind::Reciprocal: r = exam.ConvertReciprocal(param, sourcePoints, ConversionTarget); break;
    case TConversionKind::Smooth: r = exam.SmoothSpectrum(param, sourcePoints, ConversionTarget); break;
    case TConversionKind::Derivative:
        r = exam.DeriveSpectrum(param, sourcePoints, ConversionTarget, param.Stepping / 10.0, choice.DeltaLambda,
                                choice.Order);
        break;
    }
    if (r == TConversionResult::TooFewPoints) {
        const int needed = choice.Kind == TConversionKind::Smooth
                               ? TSpectrumExam::kSmoothPoints
                               : 12 * TSpectrumExam::DerivativeSpacing(choice.DeltaLambda) + 1;
        InformationBox(w_, QStringLiteral("Too few points: this conversion needs at least %1 points, the spectrum has "
                                          "%2. The values were taken over unchanged.")
                               .arg(needed)
                               .arg(sourcePoints.size()));
    }
}

void TSpectrumProcessing::onConversionDone(bool absT) {
    if (!conversionPending_) return;
    conversionPending_ = false;
    TSpectrumPage* last = w_->Page(w_->PageCount() - 1);
    TSpectrumPage* source = w_->Page(SourcePage);
    if (!last || !source || !source->Param) return;
    last->Points = absT ? ConversionTarget : std::move(ConversionTarget);
    if (!absT) ConversionTarget = TExamPointList();
    last->Param = DerivedParam(*source->Param, conversion_.Kind);
    last->FlushRows();
    last->ResetAxes();
}

// -------------------------------------------------------------- arithmetic

void TSpectrumProcessing::Arithmetic() {
    QStringList captions;
    std::vector<std::optional<TSpectrumExamParam>> params;
    bool any = false;
    for (int i = 0; i < w_->PageCount(); ++i) {
        captions << w_->Page(i)->Caption;
        params.push_back(w_->Page(i)->Param);
        any |= w_->Page(i)->Param.has_value();
    }
    if (!any) {
        InformationBox(w_, NoDataText());
        return;
    }
    TFormSpectrumArithmetic dialog(captions, params, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    TSpectrumPage* s1 = w_->Page(dialog.first());
    TSpectrumPage* s2 = w_->Page(dialog.second());
    if (!s1 || !s2 || !s1->Param) return;
    const int op = dialog.op();
    const TSpectrumExamParam param = *s1->Param;
    // Values as plotted, keys of spectrum 1 (copied before a new page is
    // made, which may be one of the two).
    QVector<double> keys;
    if (QCPGraph* g = s1->Plot->channel(TSpectrumPage::kSpectrumChannel))
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) keys << it->key;
    const std::vector<double> r = TSpectrumArithmetic::Apply(op, PlottedValues(s1), PlottedValues(s2));
    const QString caption = TSpectrumArithmetic::Caption(s1->Caption, op, s2->Caption);
    TExamPointList points = s1->Points;

    TSpectrumPage* page = w_->OpenPage();
    if (!page) return;
    w_->SetPageCaption(w_->CurrentPage(), caption);
    // Points beyond the shorter spectrum have no result and are left out.
    if (points.size() > r.size()) points.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        page->AddPoint(keys[int(i)], r[i], param.ResultDecimal);
        if (i < points.size()) points[i].Ratio = TSpectrumExamData::RatioForDisplay(r[i], param.ResultType);
    }
    page->Points = std::move(points);
    page->Param = param;
    page->FlushRows();
    page->ResetAxes();
}

// ------------------------------------------------------- overlay, colours

void TSpectrumProcessing::Overlay() {
    TMeasurementPlot* overlay = w_->OverlayPlot();
    if (overlay->channelCount() > 1) {
        overlay->removeChannelsFrom(1);
        overlay->legend->setVisible(false);
        overlay->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    QStringList captions;
    std::vector<std::optional<TSpectrumExamParam>> params;
    for (int i = 0; i < w_->PageCount(); ++i) {
        captions << w_->Page(i)->Caption;
        params.push_back(w_->Page(i)->Param);
    }
    TFormOverlay dialog(captions, params, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    overlay->removeChannelsFrom(1);
    overlay->legend->setVisible(false);
    for (int i : dialog.ticked()) {
        TSpectrumPage* page = w_->Page(i);
        const int k = w_->AddOverlayChannel(page->Caption);
        QCPGraph* from = page->Plot->channel(TSpectrumPage::kSpectrumChannel);
        QCPGraph* to = overlay->channel(k);
        if (from && to) to->data()->set(*from->data());
        if (to) to->setName(page->Caption);
    }
    overlay->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumProcessing::ChannelColor(TSysSettings* settings) {
    TSpectrumSharedState& shared = SpectrumSharedState();
    TFormChannelColor dialog(shared.ChannelColors, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    shared.ChannelColors = dialog.colors();
    if (settings && !settings->WriteChannelColors(shared.ChannelColors))
        ErrorBox(w_, QStringLiteral("The channel colours could not be written: %1").arg(settings->LastError()));
    TMeasurementPlot* overlay = w_->OverlayPlot();
    for (int i = 0; i < overlay->channelCount(); ++i) {
        QCPGraph* g = overlay->channel(i);
        const QColor c = shared.ChannelColor(i);
        g->setPen(QPen(c));
        QCPScatterStyle s = g->scatterStyle();
        if (!s.isNone()) {
            s.setPen(QPen(c));
            g->setScatterStyle(s);
        }
    }
    overlay->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumProcessing::LegendClicked(int channel) {
    TMeasurementPlot* overlay = w_->OverlayPlot();
    if (channel < 0 || channel >= overlay->channelCount()) return;
    for (int i = 1; i < overlay->channelCount(); ++i) overlay->channel(i)->setVisible(channel == 0 || i == channel);
    overlay->channel(0)->setVisible(true);
    overlay->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumProcessing::onLegendClick(QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
    auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
    if (!entry) return;
    TMeasurementPlot* overlay = w_->OverlayPlot();
    for (int i = 0; i < overlay->channelCount(); ++i)
        if (overlay->channel(i) == entry->plottable()) return LegendClicked(i);
}

// ---------------------------------------------------------------- messages

bool TSpectrumProcessing::HandleMessage(const ExamMessage& m) {
    switch (m.id) {
    case WM_PEAK_FOUND: onPeak(m, true); return true;
    case WM_VALLEY_FOUND: onPeak(m, false); return true;
    case WM_NO_PEAK:
        InformationBox(w_, UiText(QStringLiteral("M6"), QStringLiteral("No Peak/Valley Detected!")));
        return true;
    case WM_ABS_T_DONE: onConversionDone(true); return true;
    case WM_TRANSFORM_DONE: onConversionDone(false); return true;
    default: return false;
    }
}

}  // namespace absorbix
