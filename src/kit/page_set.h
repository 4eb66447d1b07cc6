#pragma once
// The numbered data pages of a measurement window: each page is a plot tab
// and a table tab of the same index, captioned alike and selected together.
// The plot tabs may start with fixed tabs (an overlay plot) and the table
// tabs may end with fixed tabs (a peak table); those are not pages.
//
// While the window's run is busy the user cannot leave the page being
// measured: a tab change is turned back to the last page. Beyond the page
// limit `add` refuses with a message instead of reusing a page.

#include <QObject>
#include <QString>
#include <functional>

class QTabWidget;
class QWidget;

namespace absorbix {

class PageSet : public QObject {
    Q_OBJECT
public:
    // `leadingPlotTabs` fixed tabs come before the first page's plot tab;
    // fixed table tabs already in `tables` stay after the pages. A window
    // whose pages are tables only passes no plots (and null plot widgets).
    PageSet(QTabWidget* plots, QTabWidget* tables, int leadingPlotTabs, int maxPages, QWidget* messageParent);

    // While it answers true, tab changes are turned back to the last page.
    void setBusyCheck(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Lets the user rename a page (double click on its tab) and close it
    // (the close button of its plot tab): the set asks its owner through
    // renameRequested and closeRequested.
    void enableEditing();
    // Takes a page's tabs away (the caller deletes the widgets) and selects
    // a neighbour.
    void remove(int index);

    int count() const { return count_; }
    int maxPages() const { return maxPages_; }
    // The selected page, -1 before the first.
    int current() const { return current_; }
    // Adds a page captioned `caption` after the last and selects it; -1,
    // after telling the user, when the window holds maxPages already.
    int add(QWidget* plot, QWidget* table, const QString& caption);
    // True, after telling the user, when no page can be added (callers
    // check before they make a page's widgets).
    bool refuseWhenFull();
    void select(int index);
    void selectLast() { select(count_ - 1); }
    void setCaption(int index, const QString& caption);
    QString caption(int index) const;
    // Whether a fixed plot tab (not a page) is shown.
    bool fixedPlotTabShown() const;
    // Shows the last page's plot tab (what a refused change shows).
    void showLastPlot();
    QTabWidget* plots() const { return plots_; }
    QTabWidget* tables() const { return tables_; }

signals:
    // The user (or select) made another page current.
    void currentChanged(int index);
    void renameRequested(int index);
    void closeRequested(int index);

private:
    void plotTabChanged(int tab);
    // Close buttons on page tabs only.
    void updateCloseButtons();
    void tableTabChanged(int tab);
    bool busy() const { return busy_ && busy_(); }

    QTabWidget* plots_;
    QTabWidget* tables_;
    int leading_;
    int maxPages_;
    QWidget* messageParent_;
    std::function<bool()> busy_;
    int count_ = 0;
    int current_ = -1;
    bool syncing_ = false;
};

}  // namespace absorbix
