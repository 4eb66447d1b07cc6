/*
 * Builds one context menu, owned by the window, whose actions reach the window's plots only
 * through the Hooks callbacks. Most commands act on the plot `shown` returns and do nothing when
 * it returns null, while Select switches select mode on every plot from `all`. Actions are
 * appended in construction order, so the window's own items from `modeItems` land between
 * Custom... and Copy to clipboard. Plots opt in through attach, and popup runs `beforeShow` before
 * each opening.
 */
#include "kit/plot_menu.h"


#include <QAction>
#include <QMenu>

#include "kit/dialog_runner.h"
#include "kit/dialogs/form_custom_plot_axis.h"
#include "kit/measurement_plot.h"
#include "kit/file_chooser.h"
#include "kit/message_box.h"

namespace absorbix {

PlotMenu::PlotMenu(QWidget* window, Hooks hooks)
    : QObject(window), window_(window), hooks_(std::move(hooks)), menu_(new QMenu(window)) {
    item("actZoomIn", QStringLiteral("Zoom In"), [this] {
        if (auto* p = hooks_.shown()) p->zoomIn();
    });
    item("actZoomOut", QStringLiteral("Zoom Out"), [this] {
        if (auto* p = hooks_.shown()) p->zoomOut();
    });
    // Select passes no handler because it reacts to toggled rather than triggered, so its checked
    // state carries the mode.
    QAction* select = item("actSelect", QStringLiteral("Select"), {});
    select->setCheckable(true);
    connect(select, &QAction::toggled, this, [this](bool on) {
        for (TMeasurementPlot* p : hooks_.all()) p->setSelectMode(on);
    });
    item("actAutosize", QStringLiteral("Autosize"), [this] {
        if (auto* p = hooks_.shown()) p->autosize();
    });
    item("actReset", QStringLiteral("Reset"), [this] {
        if (hooks_.reset) hooks_.reset();
    });
    item("actCustom", QStringLiteral("Custom..."), [this] { custom(); });
    if (hooks_.modeItems) hooks_.modeItems(menu_);
    item("actCopyPlot", QStringLiteral("Copy to clipboard"), [this] {
        if (auto* p = hooks_.shown()) p->copyToClipboard();
    });
    item("actSaveImage", QStringLiteral("Save as image format"), [this] { saveImage(); });
}

// Each action gets an object name so it can be found by name; an empty handler leaves triggered
// unconnected.
QAction* PlotMenu::item(const char* name, const QString& text, std::function<void()> fn) {
    QAction* a = menu_->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (fn) connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
    return a;
}

void PlotMenu::popup(TMeasurementPlot* plot, const QPoint& pos) {
    // Runs first so items are enabled or disabled before the menu appears; pos is in plot
    // coordinates, hence the mapping to global ones.
    if (hooks_.beforeShow) hooks_.beforeShow();
    menu_->popup(plot->mapToGlobal(pos));
}

void PlotMenu::attach(TMeasurementPlot* plot) {
    connect(plot, &QWidget::customContextMenuRequested, this, [this, plot](const QPoint& pos) { popup(plot, pos); });
}

void PlotMenu::toggleCursor() {
    if (TMeasurementPlot* p = hooks_.shown()) {
        p->setCursorVisible(!p->cursorVisible());
        p->setFocus();
    }
}

void PlotMenu::custom() {
    TMeasurementPlot* p = hooks_.shown();
    if (!p) return;
    double xMin = 0, xMax = 0;
    if (hooks_.xLimits) hooks_.xLimits(xMin, xMax);
    // Without an xLimits hook the first argument is true and both limits stay 0.
    TFormCustomPlotAxis dlg(!hooks_.xLimits, xMin, xMax, window_);
    dlg.setRanges({p->xAxis->range().lower, p->xAxis->range().upper, p->yAxis->range().lower, p->yAxis->range().upper});
    if (RunDialog(dlg) != QDialog::Accepted) return;
    const AxisRanges r = dlg.ranges();
    // The axis setters take a start and a width, so a chosen range of 200..800 becomes 200 and
    // 600.
    p->setXAxis(r.xFrom, r.xTo - r.xFrom, p->xAxis->label());
    p->setYAxis(r.yFrom, r.yTo - r.yFrom, p->yAxis->label());
}

void PlotMenu::saveImage() {
    TMeasurementPlot* p = hooks_.shown();
    if (!p) return;
    const QString name =
        ChooseSaveFile(window_, QString(), QStringLiteral("PNG image (*.png);;Bitmap (*.bmp);;JPEG image (*.jpg)"));
    // An empty name means the chooser was cancelled; the image format follows the chosen file's
    // suffix.
    if (!name.isEmpty() && !p->image().save(name)) ErrorBox(window_, QStringLiteral("Cannot write %1.").arg(name));
}

}  // namespace absorbix
