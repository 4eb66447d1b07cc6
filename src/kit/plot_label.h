#pragma once
// A text tied to a point of a TMeasurementPlot (a peak or valley mark): its
// position is the point, in plot coordinates, and the text stands above the
// point (a peak) or below it (a valley). Where it is drawn is the plot's
// label layout's to say (plot_label_layout.h): inside the plot area, clear
// of the other labels, or not at all when it finds no free place. visible()
// stays the owner's switch; placed() says whether the layout found room.

#include <QRectF>
#include <qcustomplot.h>

namespace absorbix {

class TPlotLabel : public QCPItemText {
public:
    TPlotLabel(QCustomPlot* plot, double x, double y, const QString& text, bool above);

    bool above() const { return above_; }
    // The box the layout gave the text, in pixels of the last layout, and
    // whether it is drawn there.
    QRectF placedRect() const { return placedRect_; }
    bool placed() const { return placed_; }
    void setPlacement(const QRectF& rect, bool placed);
    // The text's box at the label's font.
    QSizeF textSize() const;

protected:
    void draw(QCPPainter* painter) override;

private:
    bool above_;
    QRectF placedRect_;
    bool placed_ = false;
};

}  // namespace absorbix
