#pragma once
// The context menu of a window's plots: Zoom In, Zoom Out, Select (drag a
// rectangle to zoom, on every plot of the window), Autosize, Reset (the
// page's own axes, the window's to say), Custom... (the axis dialog), the
// window's own items, then Copy to clipboard and Save as image format. The
// commands act on the plot the window shows (`shown`).

#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace absorbix {

class TMeasurementPlot;

class PlotMenu : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<TMeasurementPlot*()> shown;                // the plot on view, may be null
        std::function<std::vector<TMeasurementPlot*>()> all;     // every plot of the window
        std::function<void()> reset;                             // the shown page's own axes
        std::function<void(double& xMin, double& xMax)> xLimits; // the axis dialog's x limits; none: free
        std::function<void(QMenu*)> modeItems;                   // the window's items before Copy
        std::function<void()> beforeShow;                        // enable or disable items
    };

    PlotMenu(QWidget* window, Hooks hooks);

    QMenu* menu() const { return menu_; }
    // Opens the menu at a point of `plot` (its context-menu request).
    void popup(TMeasurementPlot* plot, const QPoint& pos);
    // Shows or hides the data cursor of the shown plot.
    void toggleCursor();
    // Lets a plot open this menu on right click.
    void attach(TMeasurementPlot* plot);

private:
    QAction* item(const char* name, const QString& text, std::function<void()> fn);
    void custom();
    void saveImage();

    QWidget* window_;
    Hooks hooks_;
    QMenu* menu_;
};

}  // namespace absorbix
