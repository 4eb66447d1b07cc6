/*
 * Keeps a window's plot tabs and table tabs in step as numbered pages: page i is plot tab i plus
 * the leading count, and table tab i. Each tab change the set makes itself raises syncing_, so the
 * currentChanged handlers that Qt calls during it return at once. Changes made elsewhere reach
 * plotTabChanged and tableTabChanged. These mirror the change onto the other widget and emit
 * currentChanged only when the page really changes. A busy check, when set, sends any such change
 * back to the last page.
 */
#include "kit/page_set.h"

#include <QTabBar>
#include <QTabWidget>

#include "kit/message_box.h"

namespace absorbix {

// The QObject parent is the plot widget, or the table widget when there are no plots, so the set
// is deleted along with it; `tables` must not be null.
PageSet::PageSet(QTabWidget* plots, QTabWidget* tables, int leadingPlotTabs, int maxPages, QWidget* messageParent)
    : QObject(plots ? plots : tables), plots_(plots), tables_(tables), leading_(leadingPlotTabs), maxPages_(maxPages),
      messageParent_(messageParent) {
    if (plots_) connect(plots_, &QTabWidget::currentChanged, this, &PageSet::plotTabChanged);
    connect(tables_, &QTabWidget::currentChanged, this, &PageSet::tableTabChanged);
}

void PageSet::enableEditing() {
    // Pages close from their plot tab, or from their table tab when there
    // are no plots.
    QTabWidget* closing = plots_ ? plots_ : tables_;
    // The tab index of page 0 on the closing widget: after the fixed plot tabs, or 0 on the
    // tables.
    const int first = plots_ ? leading_ : 0;
    closing->setTabsClosable(true);
    updateCloseButtons();
    connect(closing, &QTabWidget::tabCloseRequested, this, [this, first](int tab) {
        // Fixed tabs emit nothing. For example, with one leading plot tab, closing plot tab 3 asks
        // to close page 2.
        if (tab >= first && tab - first < count_) emit closeRequested(tab - first);
    });
    if (plots_)
        connect(plots_->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int tab) {
            if (tab >= leading_) emit renameRequested(tab - leading_);
        });
    connect(tables_->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int tab) {
        // Fixed table tabs sit at count_ and beyond, so double clicks on them are ignored.
        if (tab >= 0 && tab < count_) emit renameRequested(tab);
    });
}

void PageSet::updateCloseButtons() {
    QTabWidget* closing = plots_ ? plots_ : tables_;
    // Before enableEditing, no tab has a close button to take away.
    if (!closing->tabsClosable()) return;
    // Fixed tabs (before the pages on the plots, after them on the tables) have none.
    for (int tab = 0; tab < closing->count(); ++tab) {
        const bool page = plots_ ? tab >= leading_ : tab < count_;
        if (page) continue;
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = closing->tabBar()->tabButton(tab, side)) {
                button->hide();
                // Taken out of the tab bar as well as hidden.
                closing->tabBar()->setTabButton(tab, side, nullptr);
            }
    }
}

void PageSet::remove(int index) {
    if (index < 0 || index >= count_) return;
    // removeTab can change the current tab; syncing_ keeps those changes from reaching the
    // handlers.
    syncing_ = true;
    if (plots_) plots_->removeTab(index + leading_);
    tables_->removeTab(index);
    syncing_ = false;
    --count_;
    // Reset so that the select below always emits currentChanged, even when the neighbour has the
    // removed page's index. For example, removing page 2 of 4 selects the new page 2. With no
    // pages left, current_ stays -1.
    current_ = -1;
    if (count_ > 0) select(std::min(index, count_ - 1));
}

bool PageSet::refuseWhenFull() {
    if (count_ < maxPages_) return false;
    InformationBox(messageParent_, QStringLiteral("No more pages: a window holds at most %1 pages.").arg(maxPages_));
    return true;
}

int PageSet::add(QWidget* plot, QWidget* table, const QString& caption) {
    if (refuseWhenFull()) return -1;
    const int index = count_;
    syncing_ = true;
    if (plots_) plots_->addTab(plot, caption);
    // Table pages are inserted before the fixed table tabs, while plot pages are appended, because
    // fixed plot tabs come first.
    tables_->insertTab(index, table, caption);  // before the fixed table tabs
    syncing_ = false;
    ++count_;
    // A tab added while tabs are closable gets a close button, so the fixed tabs are stripped of
    // theirs again.
    updateCloseButtons();
    select(index);
    return index;
}

void PageSet::select(int index) {
    if (index < 0 || index >= count_) return;
    syncing_ = true;
    if (plots_) plots_->setCurrentIndex(index + leading_);
    tables_->setCurrentIndex(index);
    syncing_ = false;
    const bool changed = current_ != index;
    current_ = index;
    if (changed) emit currentChanged(index);
}

void PageSet::setCaption(int index, const QString& caption) {
    if (index < 0 || index >= count_) return;
    if (plots_) plots_->setTabText(index + leading_, caption);
    tables_->setTabText(index, caption);
}

QString PageSet::caption(int index) const {
    return index >= 0 && index < count_ ? tables_->tabText(index) : QString();
}

// False when there are no plots.
bool PageSet::fixedPlotTabShown() const { return plots_ && plots_->currentIndex() < leading_; }

void PageSet::showLastPlot() {
    if (!plots_) return;
    syncing_ = true;
    // The last plot tab is the last page, because fixed plot tabs come first; with no pages it is
    // the last fixed tab.
    plots_->setCurrentIndex(plots_->count() - 1);
    syncing_ = false;
}

void PageSet::plotTabChanged(int tab) {
    if (syncing_) return;
    // While busy, every plot tab change is turned back, including a change to a fixed tab.
    if (busy()) {
        showLastPlot();
        return;
    }
    // current_ stays as it is, so the table still shows the current page.
    if (tab < leading_) return;  // a fixed plot keeps the current page
    const int index = tab - leading_;
    syncing_ = true;
    tables_->setCurrentIndex(index);
    syncing_ = false;
    const bool changed = current_ != index;
    current_ = index;
    if (changed) emit currentChanged(index);
}

void PageSet::tableTabChanged(int tab) {
    if (syncing_) return;
    if (busy()) {
        syncing_ = true;
        if (plots_) plots_->setCurrentIndex(plots_->count() - 1);
        // The max with 0 keeps the index valid when there are no pages; the first fixed table tab
        // is then shown.
        tables_->setCurrentIndex(std::max(0, count_ - 1));
        syncing_ = false;
        return;
    }
    if (tab < 0 || tab >= count_) return;  // a fixed table tab leaves the plot as it is
    select(tab);
}

}  // namespace absorbix
