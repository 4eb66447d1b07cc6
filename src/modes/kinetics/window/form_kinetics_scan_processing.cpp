// The kinetics window's processing: peak and valley picking over a page's
// record (the spectrum's picking read with time for wavelength), its marks
// and the peak table.
#include <QTabWidget>
#include <algorithm>

#include "instrument/korvel_binding.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/peak_table.h"
#include "kit/results_grid.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_arithmetic.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"

namespace absorbix {

// Runs the peak and valley picking over the current page and lists the marks in the peak table,
// which is tied to that page through pickedPage_.
void TFormKineticsScan::PeakPickingCommand() {
    if (refuseWhenBusy()) return;
    // With the overlay selected there is no single page to pick on.
    TKineticsPage* page = OverlaySelected() ? nullptr : Current();
    if (!page) {
        InformationBox(this, UiText(QStringLiteral("M13"), QStringLiteral("Please select a spectrum!")));
        return;
    }
    if (!page->HoldsData()) {
        InformationBox(this, UiText2(QStringLiteral("No data,cannot do it!"), QStringLiteral("没有数据，无法操作!")));
        return;
    }
    TFormPeakPicking dialog(Pick, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    // The picking settings are kept only when the dialog is accepted; they seed the next dialog.
    Pick = dialog.settings();
    page->FlushRows();
    std::vector<TPeakMark> marks;
    // The found marks replace the page's former marks whatever FindKineticsPeaks returns; the
    // return value only decides below whether empty kinds are reported.
    const bool loaded = FindKineticsPeaks(page->Record, Pick, marks);
    page->Record.Peaks = std::move(marks);
    page->DrawMarks();
    // The peak table tab is made visible and brought to the front before it is filled.
    const int tab = tablePages_->indexOf(peakTable_);
    tablePages_->setTabVisible(tab, true);
    tablePages_->setCurrentIndex(tab);
    TPeakTable::Layout(*peakTable_, TimeAxisText());
    // MarkCommand and AllMarkCommand act on this page, even after another page becomes current.
    pickedPage_ = PageIndex(page);
    const int decimals = page->Record.Param.ResultDecimal;
    // Rows are added in the order of Record.Peaks, so a table row number is also the index of its
    // mark. X is rounded to 2 decimals and Y to the page's ResultDecimal.
    for (const TPeakMark& m : page->Record.Peaks)
        TPeakTable::AddRow(*peakTable_, Rounded(m.X, 2), Rounded(m.Y, decimals), decimals, m.Peak);
    if (!loaded) return;
    // Each chosen kind that found nothing says so.
    const auto none = [&](bool peak) {
        return std::none_of(page->Record.Peaks.begin(), page->Record.Peaks.end(),
                            [peak](const TPeakMark& m) { return m.Peak == peak; });
    };
    const QString nothing = UiText(QStringLiteral("M6"), QStringLiteral("No Peak/Valley Detected!"));
    // A selection other than valleys asks for peaks and one other than peaks asks for valleys.
    // When both are asked for and neither is found, the message appears twice.
    if (Pick.PickSelection != KorvelBinding::kValleys && none(true)) InformationBox(this, nothing);
    if (Pick.PickSelection != KorvelBinding::kPeaks && none(false)) InformationBox(this, nothing);
}

// Toggles whether the mark of the table's selected row is shown. Nothing happens when the picked
// page is gone, no row is selected or the row lies past the page's marks.
void TFormKineticsScan::MarkCommand() {
    TKineticsPage* page = Page(pickedPage_);
    const int row = TPeakTable::SelectedRow(*peakTable_);
    if (!page || row < 0 || row >= static_cast<int>(page->Record.Peaks.size())) return;
    TPeakMark& m = page->Record.Peaks[static_cast<size_t>(row)];
    m.Shown = !m.Shown;
    TPeakTable::SetMarkShown(*peakTable_, row, m.Shown);
    page->DrawMarks();
}

void TFormKineticsScan::AllMarkCommand() {
    TKineticsPage* page = Page(pickedPage_);
    if (!page) return;
    auto& peaks = page->Record.Peaks;
    // When every mark is shown, all are hidden; otherwise all are shown. With no marks the loop
    // does nothing.
    const bool show = !std::all_of(peaks.begin(), peaks.end(), [](const TPeakMark& m) { return m.Shown; });
    for (size_t i = 0; i < peaks.size(); ++i) {
        peaks[i].Shown = show;
        TPeakTable::SetMarkShown(*peakTable_, static_cast<int>(i), show);
    }
    page->DrawMarks();
}

// Opens a new page for a record made from existing pages and returns it, or null when no page can
// be opened.
TKineticsPage* TFormKineticsScan::openDerivedPage(TKineticsRecord record) {
    TKineticsPage* page = OpenPage();
    if (!page) return nullptr;
    // The caption is copied before the record is moved into the page.
    const QString caption = record.Caption;
    page->SetRecord(std::move(record));
    // Only a derived page with data counts as unsaved, so an empty result can be closed without a
    // question.
    page->Unsaved = page->HoldsData();
    SetPageCaption(PageIndex(page), caption);
    page->ResetAxes();
    // A log, reciprocal or derivative leaves the display range: the axes
    // then fit the values.
    const TKineticsExamParam& p = page->Record.Param;
    const std::vector<double> values = page->Record.Values();
    // For example, with a display range of 0 to 2, a reciprocal value of 3 makes the plot
    // autosize; values that are all inside keep the range from the parameters.
    if (std::any_of(values.begin(), values.end(), [&](double v) { return v < p.ResultMin || v > p.ResultMax; }))
        page->Plot->autosize();
    return page;
}

void TFormKineticsScan::ConversionCommand() {
    if (refuseWhenBusy()) return;
    TKineticsPage* page = OverlaySelected() ? nullptr : Current();
    if (!page) {
        InformationBox(this, UiText(QStringLiteral("M13"), QStringLiteral("Please select a spectrum!")));
        return;
    }
    if (!page->HoldsData() || !page->Param()) {
        InformationBox(this, UiText2(QStringLiteral("No data,cannot do it!"), QStringLiteral("没有数据，无法操作!")));
        return;
    }
    // The conversion dialog offers Delta t choices of 1, 2, 5 and 10.
    TFormSpectrumConversion dialog(QStringLiteral("Delta t:"), {"1", "2", "5", "10"}, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    page->FlushRows();
    TKineticsRecord converted;
    const TConversionResult r = ConvertKineticsRecord(page->Record, dialog.choice(), converted);
    // With too few points the user is told, but the new page still opens with the unchanged
    // values.
    if (r == TConversionResult::TooFewPoints)
        InformationBox(this, UiText2(QStringLiteral("Too few points for this conversion: the values are unchanged."),
                                     QStringLiteral("数据点太少，数值未变。")));
    // Abs/T% of a page in E has no values: the new page says so by being empty.
    openDerivedPage(std::move(converted));
}

void TFormKineticsScan::ArithmeticCommand() {
    if (refuseWhenBusy()) return;
    // Without pages there is nothing to combine.
    if (PageCount() == 0) {
        InformationBox(this, UiText2(QStringLiteral("No data,cannot do it!"), QStringLiteral("没有数据，无法操作!")));
        return;
    }
    QStringList captions;
    // Captions are listed in page order, so the dialog's indices are page indices.
    for (int i = 0; i < PageCount(); ++i) captions << Page(i)->Caption();
    // Two pages count as matching only when both exist, both have parameters and KineticsMatching
    // accepts the pair.
    const auto matching = [this](int a, int b) {
        const TKineticsPage* pa = Page(a);
        const TKineticsPage* pb = Page(b);
        return pa && pb && pa->Param() && pb->Param() && KineticsMatching(*pa->Param(), *pb->Param());
    };
    TFormSpectrumArithmetic dialog(captions, matching, QStringLiteral("FormKinetMath"),
                                   QStringLiteral("Kinetics Arithmetic"), this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    TKineticsPage* a = Page(dialog.first());
    TKineticsPage* b = Page(dialog.second());
    // A page closed or missing by the time the dialog ends stops the command.
    if (!a || !b) return;
    a->FlushRows();
    b->FlushRows();
    TKineticsRecord combined;
    // When the records cannot be combined, no page is opened.
    if (!CombineKineticsRecords(a->Record, dialog.op(), b->Record, combined)) return;
    openDerivedPage(std::move(combined));
}

}  // namespace absorbix
