#pragma once
// "Photometric Measurement": the window of the photometric mode. Owns one
// TPhotometricExam (and the zeroing run of its Zero command), shows every
// sample's readings and formula values as a row of the current page's
// table (up to 50 pages), repeats and averages runs, and saves, loads,
// prints and exports pages.
//
// Each page is a TPhotometricRecord; its table (photometric_table.h) is
// drawn from the record, so table, file, report and export agree. A point
// message copies the run's stored reading (the message's index) into the
// record of the page being measured; the reading carries its cell.

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "modes/fixed_wave/window/fixed_wave_window.h"
#include "modes/photometric/photometric_exam.h"
#include "modes/photometric/photometric_record.h"
#include "records/run_journal_reader.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;
class TReport;

class TFormPhotometricScan : public TTableWindowOf<TPhotometricRecord, TFixedWaveWindow> {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    explicit TFormPhotometricScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormPhotometricScan() override;

    // ---- commands ----
    void StartCommand() override;
    void ParamCommand() override;
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TPhotometricParam& p);
    void ZeroCommand() override;
    // The readings of a run that did not end (its journal) on a page of
    // their own, unsaved. False when the journal holds no reading.
    bool RecoverRun(const TJournalContents& journal);
    bool BuildReport(TReport& report) override;

    // ---- pages ----

    TPhotometricExam& Exam() const { return *run_.as<TPhotometricExam>(); }
    void DeliverMessage(const ExamMessage& m) { handleRunMessage(m); }

protected:
    void ReleaseRuns() override;
    TFixedWaveExam& FixedWaveRun() const override { return Exam(); }
    bool openPageForNewCorrection() override;
    void onZeroingComplete(const std::vector<int>& cells) override;
    void addRecord(const QString& caption) override;
    void refresh(int page) override;
    QString dataFileFilter() const override;
    QString dataFileSuffix() const override { return QStringLiteral("pmd"); }
    TExamFileType dataFileType() const override { return eftPhotometric; }
    void writeRecord(int page, const QString& fileName) const override;
    TPhotometricRecord loadRecord(const QString& fileName) const override;
    void recordLoaded(int page) override;
    std::optional<TExportDocument> exportDocument(int page) const override;
    void appendReading(int page, const TExamPoint& point) override;
    void readingsAdded(int page) override;
    void runEnded() override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    // Chooses the cells of the run as the model needs; false when the run
    // must not start (the user was told or cancelled).
    bool chooseCells(TPhotometricParam& p);
    void finishSeries();
    void autoSave();
    // Whether readings measured with `p` fit the page's table.
    bool pageFits(int page, const TPhotometricParam& p) const;

    RunOwner run_;
};

}  // namespace absorbix
