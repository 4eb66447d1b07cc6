// The plot of a measurement page: where point labels and the cursor
// readout go, the readout's digits, Select mode's right click, and the
// picture for a printed page.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <cmath>

#include "gui/gui_wait.h"
#include "kit/measurement_plot.h"
#include "kit/plot_label.h"
#include "kit/plot_label_layout.h"

namespace absorbix {
namespace {

// ------------------------------------------------------------ label layout

TEST(PlotLabelLayoutTest, LabelsStayInsideAndClearOfEachOther) {
    const QRectF area(0, 0, 400, 300);
    // With the area 400 by 300 and labels 40 by 14, a label is centred on its point's x, so x is
    // 200 − 20 = 180, and one above its point ends kLabelGap above it: its top is 100 − kLabelGap
    // − 14.
    const QSizeF size(40, 14);
    struct Case {
        const char* what;
        std::vector<PointLabelRequest> labels;
        // One entry per request, in request order; nullopt means that label is left out.
        std::vector<std::optional<QRectF>> expected;
    } cases[] = {
        {"above its point, centred",
         {{{200, 100}, size, true}},
         {QRectF(180, 100 - kLabelGap - 14, 40, 14)}},
        {"below its point (a valley)",
         {{{200, 100}, size, false}},
         {QRectF(180, 100 + kLabelGap, 40, 14)}},
        {"at the top frame: pushed down inside",
         {{{200, 5}, size, true}},
         {QRectF(180, 0, 40, 14)}},
        {"at the right frame: pushed left inside",
         {{{398, 100}, size, true}},
         {QRectF(360, 100 - kLabelGap - 14, 40, 14)}},
        {"a second label on the same place moves up a line",
         {{{200, 100}, size, true}, {{210, 101}, size, true}},
         {QRectF(180, 100 - kLabelGap - 14, 40, 14), QRectF(190, 101 - 2 * (kLabelGap + 14), 40, 14)}},
        {"no free place below the top: left out",
         {{{200, 20}, size, true}, {{205, 20}, size, true}},
         {QRectF(180, 20 - kLabelGap - 14, 40, 14), std::nullopt}},
        {"a point out of view has no label",
         {{{500, 100}, size, true}},
         {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call gets every request at once, so a later label can be moved clear of an earlier
        // one.
        const auto placed = LayOutPointLabels(c.labels, area);
        ASSERT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            // Presence is asserted first, so the dereference on the next line never touches an
            // empty optional.
            ASSERT_EQ(placed[i].has_value(), c.expected[i].has_value()) << i;
            if (placed[i]) { EXPECT_EQ(*placed[i], *c.expected[i]) << i; }
        }
    }
    // Many labels crowded on a small area: every one placed is inside and
    // none overlaps another.
    std::vector<PointLabelRequest> crowd;
    // There are 60 points with x from 0 to 413, so the last two (x 406 and 413) lie beyond the
    // right edge. Their y swings between 110 and 190, and every third label (i % 3 == 0) asks to
    // go below its point.
    for (int i = 0; i < 60; ++i) crowd.push_back({{7.0 * i, 150 + 40 * std::sin(i)}, size, i % 3 != 0});
    const auto placed = LayOutPointLabels(crowd, area);
    int shown = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i]) continue;
        ++shown;
        EXPECT_TRUE(area.contains(*placed[i])) << i;
        // Each placed label is checked against every earlier placed one, so any overlapping pair
        // is found.
        for (size_t j = 0; j < i; ++j)
            if (placed[j]) { EXPECT_FALSE(placed[i]->intersects(*placed[j])) << i << " " << j; }
    }
    // This makes sure the layout cannot pass the checks above by leaving nearly every label out.
    EXPECT_GT(shown, 10);
}

TEST(PlotLabelLayoutTest, ReadoutGoesToTheSideWhereItFits) {
    const QRectF area(0, 0, 400, 300);
    const QSizeF size(80, 14);
    struct Case {
        QPointF cursor;
        QRectF expected;
    } cases[] = {
        {{100, 100}, QRectF(106, 80, 80, 14)},   // right, above
        {{380, 100}, QRectF(294, 80, 80, 14)},   // left, above
        {{100, 3}, QRectF(106, 9, 80, 14)},      // right, below
        {{380, 3}, QRectF(294, 9, 80, 14)},      // left, below
    };
    // With a gap of 6, the cursor (100, 100) gives x 100 + 6 = 106 and y 100 − 6 − 14 = 80. At x
    // 380, 380 + 6 + 80 would pass 400, so x is 380 − 6 − 80 = 294. At y 3, above would start at 3
    // − 6 − 14 < 0, so the readout goes below at 3 + 6 = 9.
    for (const Case& c : cases) EXPECT_EQ(PlaceReadout(c.cursor, size, area, 6), c.expected) << c.cursor.x();
}

// ------------------------------------------------------------------- plot

class MeasurementPlotTest : public testing::Test {
protected:
    void SetUp() override {
        plot_.resize(500, 360);
        plot_.addChannel(QStringLiteral("Spectrum"), Qt::blue, 3);
        plot_.setXQuantity({QStringLiteral("Wavelength (nm)"), 2, {}});
        // A band whose top, 1.23456 at 450 nm, is the last point and sits
        // on the upper frame.
        for (int i = 0; i <= 50; ++i) plot_.addPoint(0, 400 + i, 1.23456 * std::exp(-0.5 * std::pow((i - 50) / 10.0, 2)));
        plot_.setXAxis(400, 50, QStringLiteral("Wavelength (nm)"));
        // The upper end of the y axis equals the band's top, so the peak sits exactly on the
        // frame.
        plot_.setYAxis(0, 1.23456, QStringLiteral("Abs"));
        plot_.show();
        // Pumping lets the shown widget lay itself out before any test reads pixel positions.
        test::Pump(50);
    }
    void Replot() {
        // An immediate refresh repaints now, so pixel positions and images reflect the state just
        // set.
        plot_.replot(QCustomPlot::rpImmediateRefresh);
        test::Pump(20);
    }
    QRectF ReadoutRect() const {
        // This is the readout box in widget pixels, built from the label's two corner anchors.
        return QRectF(plot_.cursorLabel()->topLeft->pixelPosition(), plot_.cursorLabel()->bottomRight->pixelPosition());
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
        // sendEvent delivers the event at once, so the caller can check the plot's state right
        // after without pumping.
        QMouseEvent e(type, at, plot_.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&plot_, &e);
    }
    TMeasurementPlot plot_;
};

TEST_F(MeasurementPlotTest, ReadoutStaysInsideAtAMaximumAndUsesTheTablesDigits) {
    plot_.setYDecimals(3);
    plot_.setCursorVisible(true);
    // Index 50 is the peak, on the upper frame and at the right end; 0 is the left end; 25 is the
    // middle.
    for (int index : {50, 0, 25}) {
        SCOPED_TRACE(index);
        plot_.setCursorIndex(index);
        Replot();
        // toAlignedRect rounds outward to whole pixels, so the readout must lie fully inside the
        // axis rectangle.
        EXPECT_TRUE(plot_.axisRect()->rect().contains(ReadoutRect().toAlignedRect()))
            << ReadoutRect().x() << "," << ReadoutRect().y();
    }
    plot_.setCursorIndex(50);
    // With three y decimals, 1.23456 shows as 1.235.
    EXPECT_EQ(plot_.cursorReadout(), "450.00, 1.235");
    EXPECT_EQ(plot_.cursorStatusText(), "Wavelength (nm): 450.00   Abs: 1.235");
    plot_.setCursorVisible(false);
    EXPECT_EQ(plot_.cursorStatusText(), "");
}

TEST_F(MeasurementPlotTest, PeakLabelsMakeRoomAboveTheHighestPoint) {
    auto* label = plot_.addPointLabel(450, 1.23456, QStringLiteral("450.00"), true);
    plot_.makeRoomForLabels();
    Replot();
    ASSERT_TRUE(label->placed());
    const QPointF point = label->position->pixelPosition();
    // Above its point, not pushed onto it, and inside the plot.
    EXPECT_LE(label->placedRect().bottom(), point.y());
    EXPECT_TRUE(plot_.axisRect()->rect().contains(label->placedRect().toAlignedRect()));
    // Making room raised the upper end of the axis above the peak.
    EXPECT_GT(plot_.yAxis->range().upper, 1.23456);
}

TEST_F(MeasurementPlotTest, RightClickInSelectModeLeavesNoRectangle) {
    plot_.setSelectMode(true);
    const QPointF a(200, 150), b(260, 200);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, a);
    // A move carries no causing button; the held right button is given in the buttons mask.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, b);
    EXPECT_FALSE(plot_.selectionRect()->isActive());
    // The left button still selects; a right click then drops that rectangle.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
    EXPECT_TRUE(plot_.selectionRect()->isActive());
    // A right press while the left drag is held cancels the rectangle.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, b);
    EXPECT_FALSE(plot_.selectionRect()->isActive());
    // Cancelling does not change the selection mode; it stays zoom.
    EXPECT_EQ(plot_.selectionRectMode(), QCP::srmZoom);
}

TEST_F(MeasurementPlotTest, PrintPictureLeavesOutCursorAndSelection) {
    const QImage plain = plot_.printImage(620);
    // The print width is 620 scaled by kPrintScale and rounded to the nearest pixel.
    EXPECT_EQ(plain.width(), int(std::lround(620 * TMeasurementPlot::kPrintScale)));
    // This screen image, taken before the cursor and selection appear, is the baseline for the
    // comparison below.
    const QImage screenPlain = plot_.image();

    plot_.setCursorVisible(true);
    plot_.setCursorIndex(30);
    plot_.setSelectMode(true);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(150, 100));
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(300, 250));
    ASSERT_TRUE(plot_.selectionRect()->isActive());
    Replot();
    EXPECT_NE(plot_.image(), screenPlain) << "the screen shows the cursor";
    // The printed picture matches the plain one pixel for pixel although a cursor and a selection
    // are showing.
    EXPECT_EQ(plot_.printImage(620), plain);
    // Both stay on the screen.
    EXPECT_TRUE(plot_.cursorVisible());
    EXPECT_TRUE(plot_.selectionRect()->isActive());
    // Printing hides nothing permanently: the overlay layer is still visible afterwards.
    EXPECT_TRUE(plot_.layer(QStringLiteral("overlay"))->visible());
}

}  // namespace
}  // namespace absorbix
