#pragma once
// "DNA/Protein Measurement": the window of the DNA/protein mode. Owns one
// TDNAProtExam (and the zeroing run of "Zero"), shows every sample as a row
// of the current page's table (ratio, the readings at A1 and A2, nucleic
// acid, protein; up to 50 pages), repeats runs, and saves, loads, prints
// and exports pages.
//
// Each page is a TDNAProtRecord and its table is drawn from it. The run's
// readings (the background reading too, which the run never posts) are
// copied into the page being measured as the run reports its points and
// formula values. A parameter change that alters what a page means (method,
// wavelengths, formulas, unit, decimals, repeat, save mode, data file,
// reference test, R) opens a new page for the next readings.

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_record.h"
#include "modes/fixed_wave/window/fixed_wave_window.h"
#include "records/run_journal_reader.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;
class TReport;

class TFormDNAProt : public TTableWindowOf<TDNAProtRecord, TFixedWaveWindow> {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    explicit TFormDNAProt(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormDNAProt() override;

    // ---- commands ----
    void StartCommand() override;
    void ParamCommand() override;
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TDNAProtParam& p);
    void ZeroCommand() override;
    // The readings of a run that did not end (its journal) on a page of
    // their own, unsaved. False when the journal holds no reading.
    bool RecoverRun(const TJournalContents& journal);
    bool BuildReport(TReport& report) override;

    // ---- pages ----

    TDNAProtExam& Exam() const { return *run_.as<TDNAProtExam>(); }

protected:
    void ReleaseRuns() override;
    TFixedWaveExam& FixedWaveRun() const override { return Exam(); }
    bool openPageForNewCorrection() override;
    void onZeroingComplete(const std::vector<int>& cells) override;
    void addRecord(const QString& caption) override;
    void refresh(int page) override;
    QString dataFileFilter() const override;
    QString dataFileSuffix() const override { return QStringLiteral("dpt"); }
    TExamFileType dataFileType() const override { return eftDNAProt; }
    void writeRecord(int page, const QString& fileName) const override;
    TDNAProtRecord loadRecord(const QString& fileName) const override;
    void recordLoaded(int page) override;
    std::optional<TExportDocument> exportDocument(int page) const override;

    void appendReading(int page, const TExamPoint& point) override;
    void readingsAdded(int page) override;
    void runEnded() override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    void autoSave();

    RunOwner run_;
};

}  // namespace absorbix
