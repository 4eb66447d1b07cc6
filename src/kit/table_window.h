#pragma once
// Base of the windows whose pages are tables of readings (photometric,
// pesticide and the other fixed-wavelength modes): one table tab per page,
// each page a record of the mode, the one source of its table, file,
// report and export. What those windows do alike lives here:
//  - the pages: opened up to the mode's limit, captioned "Data<n>", the
//    page being measured shown when a command is refused while busy;
//  - which pages hold readings no file has (the close rules list and save
//    them);
//  - save (the page being measured, else the current one, through the save
//    dialog; the page is then captioned with the file's name), load (into
//    the current page when it is empty, else a new one), export of the
//    current page's table.
// A window of one mode derives from TTableWindowOf<its record type>, which
// keeps the records, and says what is particular: how a record is drawn
// into its table, written and read, and what a new page's record holds.

#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "kit/measurement_window.h"
#include "records/exam_file.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;

class TTableWindow : public TMeasurementWindow {
    Q_OBJECT
public:
    TTableWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title, int maxPages,
                 QWidget* parent = nullptr);

    // ---- pages ----
    virtual int PageCount() const = 0;
    int CurrentPage() const;
    ResultsGrid* Grid(int page) const { return grids_.at(static_cast<size_t>(page)); }
    // A new page (its record from the run's parameters) made current; -1,
    // with a message, beyond the page limit.
    int OpenPage();
    void SelectPage(int index);
    bool PageUnsaved(int page) const { return unsaved_.count(page) > 0; }
    // A repeat series waits for its next run.
    bool RepeatWaiting() const;

    // ---- files ----
    void SaveCommand() override;
    // Saves the page being measured, else the current one; false, told why,
    // when the file cannot be written (the file there before is kept).
    bool SavePageTo(const QString& fileName);
    // Saves page `page` (its caption then names the file).
    bool SavePage(int page, const QString& fileName);
    void LoadCommand() override;
    // Loads a data file of the mode into a page (the current one when it
    // holds no readings, else a new one); false, told why, when the file
    // cannot be read: no page changes then.
    bool LoadFile(const QString& fileName);
    void ExportCommand() override;
    // The current page's table as a spreadsheet.
    bool ExportTo(const QString& fileName);
    // The current page's export document (the mode's exportDocument).
    bool CurrentExportDocument(TExportDocument& doc) override;

protected:
    // Builds the window's widgets under its toolbar (call once, from the
    // constructor), with a panel of the mode right of the tables when given.
    // `fixedRows`: the header rows of every page's table.
    void buildTables(QToolBar* toolBar, int fixedRows, QWidget* sidePanel = nullptr);

    // ---- what the mode says ----
    // A new record at the end of the records, for page `page`, captioned.
    virtual void addRecord(const QString& caption) = 0;
    // Draws a page's table from its record.
    virtual void refresh(int page) = 0;
    virtual bool pageHoldsData(int page) const = 0;
    virtual QString pageCaption(int page) const = 0;
    virtual void setPageCaption(int page, const QString& caption) = 0;
    // The mode's data files: dialog filter, extension, file type.
    virtual QString dataFileFilter() const = 0;
    virtual QString dataFileSuffix() const = 0;
    virtual TExamFileType dataFileType() const = 0;
    // Writes a page's record; throws when the file cannot be written.
    virtual void writeRecord(int page, const QString& fileName) const = 0;
    // Reads a data file of the mode aside; throws when it cannot be read.
    virtual void readRecord(const QString& fileName) = 0;
    // The record read aside becomes page `page`'s.
    virtual void placeReadRecord(int page) = 0;
    // After a file was loaded into a page: the loaded method is the one the
    // next run measures with.
    virtual void recordLoaded(int page) = 0;
    // A page's table was made (before its first refresh): a mode hooks its
    // edits and menu entries here.
    virtual void gridCreated(int /*page*/, ResultsGrid* /*grid*/) {}
    // A page's record as an export document; none for a mode without one.
    virtual std::optional<TExportDocument> exportDocument(int /*page*/) const { return std::nullopt; }

    // The page a loaded or recovered record goes to (current when it holds
    // no readings, else a new one); -1 beyond the page limit.
    int pageToFill();
    void markUnsaved(int page) { unsaved_.insert(page); }
    // "Data<n> (recovered)": the caption of page `page` holding a run
    // recovered from its journal.
    static QString RecoveredCaption(int page);
    void markSaved(int page) { unsaved_.erase(page); }

    void onRefusedWhileBusy() override;
    QStringList UnsavedPages() const override;
    bool SaveUnsavedPages() override;

    QTabWidget* tables_ = nullptr;
    PageSet* pages_ = nullptr;
    SeriesTimer* series_ = nullptr;
    int measuring_ = -1;  // the page a run fills, -1 between runs

private:
    int maxPages_;
    int fixedRows_ = 0;
    std::vector<ResultsGrid*> grids_;
    std::set<int> unsaved_;  // pages holding readings no file has
};

// The records of a table window whose pages are `RecordT` (with Caption
// and Points), on `Base` (TTableWindow or a base of a family of modes
// derived from it).
template <class RecordT, class Base = TTableWindow>
class TTableWindowOf : public Base {
public:
    using Base::Base;
    int PageCount() const override { return static_cast<int>(records_.size()); }
    const RecordT& Record(int page) const { return records_.at(static_cast<size_t>(page)); }

protected:
    RecordT& record(int page) { return records_.at(static_cast<size_t>(page)); }
    bool pageHoldsData(int page) const override { return !Record(page).Points.empty(); }
    QString pageCaption(int page) const override { return Record(page).Caption; }
    void setPageCaption(int page, const QString& caption) override { record(page).Caption = caption; }
    // Reads a data file of the mode; throws when it cannot be read.
    virtual RecordT loadRecord(const QString& fileName) const = 0;
    void readRecord(const QString& fileName) override { read_ = loadRecord(fileName); }
    void placeReadRecord(int page) override {
        record(page) = std::move(*read_);
        read_.reset();
    }

    // The readings of a run that did not end (its journal), as a record, on
    // a page of their own (the current one when it holds none), captioned
    // as recovered and unsaved (no file holds them; the close rules ask
    // before they are lost again); the record's method becomes the run's
    // as after a load (recordLoaded). False without readings or beyond the
    // page limit.
    bool placeRecovered(RecordT recovered) {
        if (recovered.Points.empty()) return false;
        const int page = this->pageToFill();
        if (page < 0) return false;
        recovered.Caption = this->RecoveredCaption(page);
        record(page) = std::move(recovered);
        this->markUnsaved(page);
        this->pages_->setCaption(page, Record(page).Caption);
        this->refresh(page);
        this->recordLoaded(page);
        return true;
    }

    std::vector<RecordT> records_;

private:
    std::optional<RecordT> read_;
};

}  // namespace absorbix
