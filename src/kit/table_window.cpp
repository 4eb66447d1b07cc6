/*
 * Implements the page and file handling that all table windows share. buildTables lays out the
 * toolbar, the tab widget, an optional side panel and the status area, and hands the tabs to a
 * PageSet. OpenPage adds a record, a grid and a tab in matching order, so one index names all
 * three. Save, load and export go through file dialogs and the mode's virtual record hooks, and
 * the unsaved set tracks the pages whose readings no file holds.
 */
#include "kit/table_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/results_grid.h"
#include "kit/series_timer.h"
#include "kit/ui_memory.h"

namespace absorbix {

TTableWindow::TTableWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                           int maxPages, QWidget* parent)
    : TMeasurementWindow(ctx, objectName, title, parent), maxPages_(maxPages) {
    series_ = new SeriesTimer(this);
}

void TTableWindow::buildTables(QToolBar* toolBar, int fixedRows, QWidget* sidePanel) {
    // buildTables must run before any page call, because pages_ and tables_ stay null until it
    // does.
    fixedRows_ = fixedRows;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    auto* body = new QHBoxLayout;
    tables_ = new QTabWidget(this);
    tables_->setObjectName(QStringLiteral("pcData"));
    body->addWidget(tables_, 1);
    if (sidePanel) body->addWidget(sidePanel);
    layout->addLayout(body, 1);
    layout->addWidget(statusArea());
    pages_ = new PageSet(nullptr, tables_, 0, maxPages_, this);
    pages_->setBusyCheck([this] { return Busy(); });
}

// ------------------------------------------------------------------- pages

int TTableWindow::CurrentPage() const { return pages_->current(); }

int TTableWindow::OpenPage() {
    // A full page set returns -1 before anything is created, so the records, grids_ and the tabs
    // stay the same length.
    if (pages_->refuseWhenFull()) return -1;
    auto* grid = new ResultsGrid(tables_);
    // The object name uses the count before the push, so the first grid is egridData0, while the
    // caption number passed to DataPageCaption starts at 1.
    grid->setObjectName(QStringLiteral("egridData%1").arg(grids_.size()));
    grid->setFixedRows(fixedRows_);
    const QString caption = DataPageCaption(static_cast<int>(grids_.size()) + 1);
    // The record is added before the tab, so the index the page set returns also names the new
    // record and the new grid.
    addRecord(caption);
    grids_.push_back(grid);
    const int index = pages_->add(nullptr, grid, caption);
    // gridCreated runs before the first refresh, so edits and menu entries hooked there already
    // apply to the first drawing.
    gridCreated(index, grid);
    refresh(index);
    return index;
}

void TTableWindow::SelectPage(int index) { pages_->select(index); }

QString TTableWindow::RecoveredCaption(int page) {
    return QStringLiteral("%1 (%2)").arg(DataPageCaption(page + 1),
                                         UiText2(QStringLiteral("recovered"), QStringLiteral("已恢复")));
}

bool TTableWindow::RepeatWaiting() const { return series_->waiting(); }

int TTableWindow::pageToFill() {
    const int page = CurrentPage();
    // An empty current page is reused; otherwise a new page is opened, which can return -1 at the
    // limit.
    if (page >= 0 && !pageHoldsData(page)) return page;
    return OpenPage();
}

void TTableWindow::onRefusedWhileBusy() {
    // measuring_ is -1 between runs, and then nothing is selected.
    if (measuring_ >= 0) pages_->select(measuring_);
}

QStringList TTableWindow::UnsavedPages() const {
    QStringList captions;
    // Indices past PageCount and pages whose readings are gone are skipped, so stale entries in
    // unsaved_ are not listed.
    for (int page : unsaved_)
        if (page < PageCount() && pageHoldsData(page)) captions << pageCaption(page);
    return captions;
}

bool TTableWindow::SaveUnsavedPages() {
    // The loop works on a copy because SavePage calls markSaved, which erases entries from
    // unsaved_ while the loop runs.
    const std::set<int> pages = unsaved_;
    for (int page : pages) {
        if (page >= PageCount() || !pageHoldsData(page)) continue;
        // The page is selected first because SavePageTo saves the current page unless an active
        // run is filling measuring_.
        pages_->select(page);
        const QString name = ChooseSaveFile(this, DataFolderPath(), dataFileFilter());
        // A cancelled dialog or a failed write ends the whole loop with false, and the later pages
        // stay unsaved.
        if (name.isEmpty() || !SavePageTo(name)) return false;
    }
    return true;
}

// ------------------------------------------------------------------- files

void TTableWindow::SaveCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), dataFileFilter());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(dataFileSuffix());
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    SavePageTo(dlg.selectedFiles().front());
}

bool TTableWindow::SavePageTo(const QString& fileName) {
    // While a run is active, the page it fills is saved whatever tab is shown.
    return SavePage(measuring_ >= 0 && RunActive() ? measuring_ : CurrentPage(), fileName);
}

bool TTableWindow::SavePage(int page, const QString& fileName) {
    if (page < 0 || page >= PageCount()) return false;
    QString name = fileName;
    ChangeExamFileExt(name, dataFileType());
    try {
        writeRecord(page, name);
    } catch (const std::exception& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The caption becomes the file's complete base name: "run.1" for a file named "run.1.ext".
    setPageCaption(page, QFileInfo(name).completeBaseName());
    pages_->setCaption(page, pageCaption(page));
    // The page is marked saved only after the write succeeded; a throw returns before this point.
    markSaved(page);
    NoteDataFile(name);
    return true;
}

void TTableWindow::LoadCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), dataFileFilter());
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    LoadFile(dlg.selectedFiles().front());
}

bool TTableWindow::LoadFile(const QString& fileName) {
    // Read first: a file that cannot be read changes no page.
    try {
        readRecord(fileName);
    } catch (const std::exception& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The page is chosen only after a successful read, so an unreadable file never opens or takes
    // over a page.
    const int page = pageToFill();
    if (page < 0) return false;
    placeReadRecord(page);
    // The loaded page counts as saved, because its readings now come from a file.
    markSaved(page);
    pages_->setCaption(page, pageCaption(page));
    refresh(page);
    recordLoaded(page);
    NoteDataFile(fileName);
    return true;
}

void TTableWindow::ExportCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), QStringLiteral("Excel files (*.xls)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // The folder is remembered before the export is written, even when the export then fails.
    UiMemory::instance().rememberFolderOf(dlg.selectedFiles().front());
    ExportTo(dlg.selectedFiles().front());
}

bool TTableWindow::CurrentExportDocument(TExportDocument& doc) {
    const int page = CurrentPage();
    // No current page and a mode with no export document both lead to the same information box.
    std::optional<TExportDocument> made = page < 0 ? std::nullopt : exportDocument(page);
    if (!made) {
        InformationBox(this, QStringLiteral("This page cannot be exported in this format."));
        return false;
    }
    doc = std::move(*made);
    return true;
}

bool TTableWindow::ExportTo(const QString& fileName) {
    const int page = CurrentPage();
    if (page < 0) return false;
    // rowDatas(0) takes every row and every column of the grid, header rows included; ExportRowsTo
    // still makes the extension ".xls".
    return ResultsGrid::ExportRowsTo(this, Grid(page)->rowDatas(0), fileName);
}

}  // namespace absorbix
