/*
 * TSpectrumProcessing carries out the processing commands of one spectrum window and reaches that
 * window's pages, peak table and overlay plot only through w_. Peak picking stores marks in a page
 * record and fills the peak table from them, and pickedPage_ ties the table to that page until the
 * page is cleared, replaced or closed. Conversion and arithmetic build a new record and hand it to
 * openDerivedPage, which opens, fills and scales a fresh page. The overlay command and legend
 * clicks manage channels 1 and up of the overlay plot, while channel 0 stays shown.
 */
#include "modes/spectrum/window/spectrum_processing.h"

#include <QAction>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "modes/spectrum/spectrum_record_processing.h"
#include "modes/spectrum/window/form_channel_color.h"
#include "modes/spectrum/window/form_overlay.h"
#include "modes/spectrum/window/form_spectrum_arithmetic.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/peak_table.h"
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

}  // namespace

TSpectrumProcessing* TSpectrumProcessing::Of(TFormSpectrumScan* window) {
    // Only direct children are searched. Because the constructor parents the object to the window,
    // later calls find the same object and the window owns it.
    if (auto* p = window->findChild<TSpectrumProcessing*>(QString(), Qt::FindDirectChildrenOnly)) return p;
    return new TSpectrumProcessing(window);
}

TSpectrumProcessing::TSpectrumProcessing(TFormSpectrumScan* window) : QObject(window), w_(window) {
    setObjectName(QStringLiteral("spectrumProcessing"));
    // Legend clicks are connected only when the window has an overlay plot.
    if (TMeasurementPlot* overlay = w_->OverlayPlot())
        connect(overlay, &QCustomPlot::legendClick, this, &TSpectrumProcessing::onLegendClick);
    if (ResultsGrid* grid = w_->PeakTable()) {
        TPeakTable::Layout(*grid);
        QMenu* menu = grid->contextMenu();
        menu->addSeparator();
        connect(menu->addAction(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)"))), &QAction::triggered, this, &TSpectrumProcessing::Mark);
        QAction* all = menu->addAction(UiText2(QStringLiteral("All Mark"), QStringLiteral("全部标记")));
        // The object name lets ShowMarks and AllMark find every copy of this action and keep its
        // check mark in step with allMarked_.
        all->setObjectName(QStringLiteral("actPeakAllMark"));
        all->setCheckable(true);
        all->setChecked(allMarked_);
        connect(all, &QAction::triggered, this, [this] { AllMark(); });
    }
}

// ------------------------------------------------------------- peak picking

double TSpectrumProcessing::Rounded(double value, int decimals) { return absorbix::Rounded(value, decimals); }

TSpectrumPage* TSpectrumProcessing::SpectrumPageForCommand() {
    // While the overlay tab is selected, no single spectrum is current, so the command is refused.
    if (w_->OverlaySelected()) {
        InformationBox(w_, SelectSpectrumText());
        return nullptr;
    }
    TSpectrumPage* page = w_->Current();
    // A page without a record (not Complete) has no data to process.
    if (!page || !page->Complete) {
        InformationBox(w_, NoDataText());
        return nullptr;
    }
    return page;
}

void TSpectrumProcessing::PeakPicking() {
    TSpectrumPage* page = SpectrumPageForCommand();
    if (!page) return;
    TFormPeakPicking dialog(Pick, w_);
    // A cancelled dialog keeps the previous settings in Pick.
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    Pick = dialog.settings();

    std::vector<TPeakMark> marks;
    const bool loaded = FindPeaks(page->Record, Pick, marks);
    // The found marks replace the page's marks and the table even when FindPeaks returns false;
    // the messages below appear only when it returns true.
    ShowMarks(page, std::move(marks));
    if (!loaded) return;
    // Each chosen kind that found nothing says so.
    const auto none = [&](bool peak) {
        return std::none_of(page->Record.Peaks.begin(), page->Record.Peaks.end(),
                            [peak](const TPeakMark& m) { return m.Peak == peak; });
    };
    const QString nothing = UiText(QStringLiteral("M6"), QStringLiteral("No Peak/Valley Detected!"));
    // A pick of valleys only skips the peak check. When both kinds are picked and neither is
    // found, the message appears twice.
    if (Pick.PickSelection != KorvelBinding::kValleys && none(true)) InformationBox(w_, nothing);
    if (Pick.PickSelection != KorvelBinding::kPeaks && none(false)) InformationBox(w_, nothing);
}

void TSpectrumProcessing::ShowMarks(TSpectrumPage* page, std::vector<TPeakMark> marks) {
    ResultsGrid* grid = w_->PeakTable();
    QTabWidget* tables = w_->TablePages();
    // The peak table's tab is made visible and brought to the front so the results are seen at
    // once.
    const int tab = tables->indexOf(grid);
    tables->setTabVisible(tab, true);
    tables->setCurrentIndex(tab);
    // The table is laid out again before the rows are added, so it lists only this page's marks.
    TPeakTable::Layout(*grid);
    page->Record.Peaks = std::move(marks);
    page->DrawMarks();
    // The page is stored as an index, so PageRemoved has to shift it when an earlier page closes.
    pickedPage_ = w_->PageIndex(page);
    allMarked_ = true;
    for (QAction* a : w_->findChildren<QAction*>(QStringLiteral("actPeakAllMark"))) a->setChecked(true);
    const int decimals = page->Record.Param.ResultDecimal;
    for (const TPeakMark& m : page->Record.Peaks)
        TPeakTable::AddRow(*grid, Rounded(m.X, 2), Rounded(m.Y, decimals), decimals, m.Peak);
}

TSpectrumPage* TSpectrumProcessing::pickedPage() {
    TSpectrumPage* page = w_->Page(pickedPage_);
    // A page cleared since (a stopped scan) has lost its marks.
    if (!page || page->Record.Peaks.empty() ||
        int(page->Record.Peaks.size()) != TPeakTable::RowCount(*w_->PeakTable()))
        return nullptr;
    return page;
}

int TSpectrumProcessing::MarkCount(const TSpectrumPage* page) const {
    // A null page counts as having no marks, so MarkShown and setShown reject every index for it.
    return page ? int(page->Record.Peaks.size()) : 0;
}

bool TSpectrumProcessing::MarkShown(const TSpectrumPage* page, int i) const {
    return page && i >= 0 && i < MarkCount(page) && page->Record.Peaks[size_t(i)].Shown;
}

void TSpectrumProcessing::setShown(TSpectrumPage* page, int i, bool shown) {
    // An index out of range is ignored; otherwise the record's flag and the table row change
    // together.
    if (i < 0 || i >= MarkCount(page)) return;
    page->Record.Peaks[size_t(i)].Shown = shown;
    TPeakTable::SetMarkShown(*w_->PeakTable(), i, shown);
}

void TSpectrumProcessing::Mark() {
    // The table lists the marks of the page picked last; its rows and that
    // page's marks belong together.
    TSpectrumPage* page = pickedPage();
    if (!page) return;
    const int i = TPeakTable::SelectedRow(*w_->PeakTable());
    if (i < 0 || i >= MarkCount(page)) return;
    // Mark toggles only the selected row, then redraws so the label appears or disappears.
    setShown(page, i, !MarkShown(page, i));
    page->DrawMarks();
}

void TSpectrumProcessing::AllMark() {
    TSpectrumPage* page = pickedPage();
    if (!page) return;
    // Because ShowMarks sets allMarked_ to true, the first All Mark after picking hides every mark
    // and the next one shows them all.
    allMarked_ = !allMarked_;
    for (QAction* a : w_->findChildren<QAction*>(QStringLiteral("actPeakAllMark"))) a->setChecked(allMarked_);
    for (int i = 0; i < MarkCount(page); ++i) setShown(page, i, allMarked_);
    page->DrawMarks();
}

// -------------------------------------------------------------- conversion

QString TSpectrumProcessing::ConversionCaption(const QString& source, const TConversionChoice& c) {
    // These static wrappers only forward to the free functions of the same names.
    return absorbix::ConversionCaption(source, c);
}

TSpectrumExamParam TSpectrumProcessing::DerivedParam(const TSpectrumExamParam& s, TConversionKind kind) {
    return absorbix::DerivedParam(s, kind);
}

TExamPointList TSpectrumProcessing::TargetCopies(const TExamPointList& points) { return absorbix::TargetCopies(points); }

void TSpectrumProcessing::openDerivedPage(TSpectrumRecord record) {
    TSpectrumPage* page = w_->OpenPage();
    // When no page could be opened, the record is dropped without a message.
    if (!page) return;
    page->SetRecord(std::move(record));
    page->Unsaved = true;
    // Derived is set before ResetAxes, so the axes fit the new values instead of the inherited
    // display range.
    page->Derived = true;
    w_->SetPageCaption(w_->CurrentPage(), page->Caption());
    page->ResetAxes();
}

void TSpectrumProcessing::Conversion() {
    TSpectrumPage* source = SpectrumPageForCommand();
    if (!source) return;
    // SourcePage is set before the dialog runs, so it names this page even if the conversion is
    // cancelled.
    SourcePage = w_->CurrentPage();
    TFormSpectrumConversion dialog(source->Record.Param, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    const TConversionChoice choice = dialog.choice();

    TSpectrumRecord converted;
    const TConversionResult r = ConvertRecord(source->Record, choice, converted);
    // The source's point count is read for the message below; only the converted record is moved
    // away.
    const int sourcePoints = source->Record.Size();
    openDerivedPage(std::move(converted));
    // Too few points still opens the page, with the values unchanged, and the message explains
    // why.
    if (r == TConversionResult::TooFewPoints) {
        InformationBox(w_, QStringLiteral("Too few points: this conversion needs at least %1 points, the spectrum has "
                                          "%2. The values were taken over unchanged.")
                               .arg(MinimumPointsFor(choice))
                               .arg(sourcePoints));
    }
}

// -------------------------------------------------------------- arithmetic

void TSpectrumProcessing::Arithmetic() {
    QStringList captions;
    std::vector<std::optional<TSpectrumExamParam>> params;
    bool any = false;
    for (int i = 0; i < w_->PageCount(); ++i) {
        const TSpectrumPage* page = w_->Page(i);
        captions << page->Caption();
        // Entry i describes page i; pages without data pass nullopt, so the dialog can tell them
        // apart.
        params.push_back(page->Param() ? std::optional(*page->Param()) : std::nullopt);
        any |= page->Complete;
    }
    if (!any) {
        InformationBox(w_, NoDataText());
        return;
    }
    TFormSpectrumArithmetic dialog(captions, params, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    TSpectrumPage* s1 = w_->Page(dialog.first());
    TSpectrumPage* s2 = w_->Page(dialog.second());
    // Only the first operand must be complete here; whether the second can be combined is left to
    // CombineRecords, and a false result opens no page.
    if (!s1 || !s2 || !s1->Complete) return;
    TSpectrumRecord result;
    if (!CombineRecords(s1->Record, dialog.op(), s2->Record, result)) return;
    result.Caption = TSpectrumArithmetic::Caption(s1->Caption(), dialog.op(), s2->Caption());
    openDerivedPage(std::move(result));
}

// ------------------------------------------------------- overlay, colours

void TSpectrumProcessing::Overlay() {
    TMeasurementPlot* overlay = w_->OverlayPlot();
    // The command toggles: when overlays already exist beyond channel 0, it removes them and
    // stops.
    if (overlay->channelCount() > 1) {
        overlay->removeChannelsFrom(1);
        overlay->legend->setVisible(false);
        overlay->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    QStringList captions;
    std::vector<std::optional<TSpectrumExamParam>> params;
    for (int i = 0; i < w_->PageCount(); ++i) {
        const TSpectrumPage* page = w_->Page(i);
        captions << page->Caption();
        params.push_back(page->Param() ? std::optional(*page->Param()) : std::nullopt);
    }
    TFormOverlay dialog(captions, params, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    // Channel 0 survives; only earlier overlay channels are replaced.
    overlay->removeChannelsFrom(1);
    overlay->legend->setVisible(false);
    for (int i : dialog.ticked()) {
        const TSpectrumRecord& record = w_->Page(i)->Record;
        const int k = w_->AddOverlayChannel(record.Caption);
        if (QCPGraph* to = overlay->channel(k)) {
            const std::vector<double> xs = record.Xs(), ys = record.Values();
            to->setData(QVector<double>(xs.begin(), xs.end()), QVector<double>(ys.begin(), ys.end()), true);
            to->setName(record.Caption);
        }
        // The y title is set on each pass, so the last ticked record's quantity names the axis.
        overlay->yAxis->setLabel(ValueAxisTitle(record));
    }
    // The overlaid spectra, not the instrument's whole range, fill the plot.
    overlay->autosize();
}

void TSpectrumProcessing::ChannelColor(TSysSettings* settings) {
    TSpectrumSharedState& shared = SpectrumSharedState();
    TFormChannelColor dialog(shared.ChannelColors, w_);
    if (TFormSpectrumScan::RunDialog(dialog) != QDialog::Accepted) return;
    shared.ChannelColors = dialog.colors();
    // A failed write is reported, but the new colours are still applied to the plot below.
    if (settings && !settings->WriteChannelColors(shared.ChannelColors))
        ErrorBox(w_, QStringLiteral("The channel colours could not be written: %1").arg(settings->LastError()));
    TMeasurementPlot* overlay = w_->OverlayPlot();
    for (int i = 0; i < overlay->channelCount(); ++i) {
        QCPGraph* g = overlay->channel(i);
        // Colours go by channel index. The scatter pen changes only for channels that draw scatter
        // points.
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

void TSpectrumProcessing::PageRemoved(int index) {
    // The index follows the pages that move up: with pages 0 to 3 and page 2 picked, closing page
    // 1 makes the picked index 1, and closing page 2 forgets it.
    if (pickedPage_ == index) {
        pickedPage_ = -1;
        TPeakTable::Layout(*w_->PeakTable());  // the table listed the closed page's marks
    } else if (pickedPage_ > index) {
        --pickedPage_;
    }
    if (SourcePage == index) SourcePage = -1;
    else if (SourcePage > index) --SourcePage;
}

void TSpectrumProcessing::LegendClicked(int channel) {
    TMeasurementPlot* overlay = w_->OverlayPlot();
    if (channel < 0 || channel >= overlay->channelCount()) return;
    // Channel 0 stays visible in every case; a click on channel 0 shows every overlay again.
    for (int i = 1; i < overlay->channelCount(); ++i) overlay->channel(i)->setVisible(channel == 0 || i == channel);
    overlay->channel(0)->setVisible(true);
    overlay->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumProcessing::onLegendClick(QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
    auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
    if (!entry) return;
    TMeasurementPlot* overlay = w_->OverlayPlot();
    int shown = 0;
    // shown counts the visible overlay channels, leaving out channel 0.
    for (int i = 1; i < overlay->channelCount(); ++i) shown += overlay->channel(i)->visible();
    // The clicked entry is matched to a channel by its plottable, and entries that match no
    // channel are ignored. With overlays 1 to 3 and only 2 visible, a second click on 2 gives
    // shown 1 and passes 0, so all of them show again.
    for (int i = 0; i < overlay->channelCount(); ++i)
        if (overlay->channel(i) == entry->plottable())
            // A second click on the channel shown alone shows them all again.
            return LegendClicked(shown == 1 && overlay->channel(i)->visible() ? 0 : i);
}

}  // namespace absorbix
