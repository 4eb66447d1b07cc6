#pragma once
// "Acidity Measurement": the window of the acidity mode. Owns one
// TAcidityExam (and the zeroing run of "Zero"), shows every sample as a row
// of the current page's table (cell, acidity, the method's value, the
// readings; up to 50 pages) and the page's pairs (acidity, value) on the
// plot beside it, with the curve through them once "Curve" drew it.
//
// Each page is a TAcidityRecord: the table, the plot, the file, the report
// and the export are drawn from it. The acidity column is typed by the
// user; an edit goes into the record at once (and takes the drawn curve
// away: it no longer passes through the pairs). Runs always fill the page
// opened last; readings are copied into it as the run reports them.

#include <QString>
#include <optional>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "modes/acidity/acidity_exam.h"
#include "modes/acidity/acidity_fit.h"
#include "modes/acidity/acidity_record.h"
#include "modes/fixed_wave/window/fixed_wave_window.h"
#include "records/run_journal_reader.h"

class QToolBar;

namespace absorbix {

class TMeasurementPlot;
class TReport;

class TFormAcidityScan : public TTableWindowOf<TAcidityRecord, TFixedWaveWindow> {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;
    // Table columns.
    enum Column { acNumber = 0, acIndex = 1, acAcidity = 2, acValue = 3, acFirstWave = 4 };
    static constexpr int kHeaderRows = 2;
    // Plot channels.
    static constexpr int kPairChannel = 0;
    static constexpr int kCurveChannel = 1;

    explicit TFormAcidityScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormAcidityScan() override;

    // ---- commands ----
    void StartCommand() override;
    void ParamCommand() override;
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TAcidityParam& p);
    void ZeroCommand() override;
    // "Curve": fits the current page's pairs and draws the curve; false,
    // told why, when no curve can be drawn.
    bool CurveCommand();
    // "Delete": removes the sample of the selected row of the current page
    // (after asking).
    void DeleteCommand();
    bool BuildReport(TReport& report) override;
    // The readings of a run that did not end (its journal) on a page of
    // their own, unsaved. False when the journal holds no reading.
    bool RecoverRun(const TJournalContents& journal);

    // The acidity of a sample of the current page as typed into its cell.
    void TypeAcidity(int sample, const QString& text);
    // The curve drawn on a page (nothing when none is drawn).
    std::optional<TAcidityCurve> DrawnCurve(int page) const;
    TMeasurementPlot* Plot() const { return plot_; }

    TAcidityExam& Exam() const { return *run_.as<TAcidityExam>(); }

protected:
    void ReleaseRuns() override;
    TFixedWaveExam& FixedWaveRun() const override { return Exam(); }
    bool openPageForNewCorrection() override;
    void onZeroingComplete(const std::vector<int>& cells) override;
    void addRecord(const QString& caption) override;
    void refresh(int page) override;
    void gridCreated(int page, ResultsGrid* grid) override;
    QString dataFileFilter() const override;
    QString dataFileSuffix() const override { return QStringLiteral("adt"); }
    TExamFileType dataFileType() const override { return eftAcidity; }
    void writeRecord(int page, const QString& fileName) const override;
    TAcidityRecord loadRecord(const QString& fileName) const override;
    void recordLoaded(int page) override;
    std::optional<TExportDocument> exportDocument(int page) const override;
    void appendReading(int page, const TExamPoint& point) override;
    void readingsAdded(int page) override;
    void runEnded() override;

private:
    QToolBar* buildToolBar();
    void autoSave();
    void onCellChanged(ResultsGrid* grid, int row, int column);
    // The plot's axes for a page's parameters, emptied.
    void resetAxes(int page);
    // Draws a page's pairs, and its curve when one is drawn.
    void drawPlot(int page);
    int newestPage() const { return PageCount() - 1; }

    RunOwner run_;
    TMeasurementPlot* plot_ = nullptr;
    std::vector<bool> curveDrawn_;  // per page
    bool filling_ = false;          // the table is being drawn: its edits are not the user's
};

}  // namespace absorbix
