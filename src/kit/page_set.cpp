#include "kit/page_set.h"

#include <QTabWidget>

#include "kit/message_box.h"

namespace absorbix {

PageSet::PageSet(QTabWidget* plots, QTabWidget* tables, int leadingPlotTabs, int maxPages, QWidget* messageParent)
    : QObject(plots ? plots : tables), plots_(plots), tables_(tables), leading_(leadingPlotTabs), maxPages_(maxPages),
      messageParent_(messageParent) {
    if (plots_) connect(plots_, &QTabWidget::currentChanged, this, &PageSet::plotTabChanged);
    connect(tables_, &QTabWidget::currentChanged, this, &PageSet::tableTabChanged);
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
    tables_->insertTab(index, table, caption);  // before the fixed table tabs
    syncing_ = false;
    ++count_;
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

bool PageSet::fixedPlotTabShown() const { return plots_ && plots_->currentIndex() < leading_; }

void PageSet::showLastPlot() {
    if (!plots_) return;
    syncing_ = true;
    plots_->setCurrentIndex(plots_->count() - 1);
    syncing_ = false;
}

void PageSet::plotTabChanged(int tab) {
    if (syncing_) return;
    if (busy()) {
        showLastPlot();
        return;
    }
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
        tables_->setCurrentIndex(std::max(0, count_ - 1));
        syncing_ = false;
        return;
    }
    if (tab < 0 || tab >= count_) return;  // a fixed table tab leaves the plot as it is
    select(tab);
}

}  // namespace absorbix
