#pragma once
// "Quantitative Measurement": the window of the quantitative mode. Owns one
// TQuantExam (and the zeroing run of its Zero command) and up to 50 pages;
// each page shows a TQuantRecord as a standards table with its curve plot
// and an unknowns table with its plot. Concentrations are typed into the
// tables, "Curve" fits the standards, a method (parameters, curve and
// standards) is saved and loaded to measure unknowns later against the same
// curve, and pages are saved, loaded, printed and exported.
//
// The pages' records are the window's; the run measures a copy of the page
// being measured (TQuantExam::Page) and the window copies it back on every
// message of the run. Edits (concentrations, delete, fit) change the page's
// record and are refused while the instrument is busy. A fit without a curve
// keeps the curve the page had and tells the user why.

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/measurement_window.h"
#include "kit/run_owner.h"
#include "modes/quant/quant_exam.h"
#include "modes/quant/quant_record.h"
#include "records/run_journal_reader.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class PlotMenu;
class ResultsGrid;
class TMeasurementPlot;
class TReport;

class TFormQuantitativeAnalysis : public TMeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    explicit TFormQuantitativeAnalysis(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormQuantitativeAnalysis() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    // What OK of the parameter dialog does: the parameters, and with typed
    // coefficients (CalcWay 1) the curve from `typed` (K0 first).
    void ApplyParam(const TQuantParam& p, const QStringList& typed = {});
    // "Curve": fits the current page's standards; false when no curve came
    // of it (the user was told why).
    bool CurveCommand();
    void ZeroCommand();
    void GotoLambdaCommand();
    void SaveCommand() override;
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    // Loads a .qtd file into a page (a new one when the current page holds
    // unknowns); false with an error box when it cannot be read.
    bool LoadFile(const QString& fileName);
    // The solutions of a run that did not end (its journal) on a page of
    // their own, unsaved, in the table of the solutions the run measured.
    // False when the journal holds no reading.
    bool RecoverRun(const TJournalContents& journal);
    void SaveMethodCommand();
    bool SaveMethodTo(const QString& fileName);
    void LoadMethodCommand();
    bool LoadMethodFile(const QString& fileName);
    void ExportCommand() override;
    bool ExportTo(const QString& fileName);
    // The current page's standards and unknowns as an export document.
    bool CurrentExportDocument(TExportDocument& doc) override;
    bool BuildReport(TReport& report) override;
    // "Delete Row" of the table of the current mode, after the question.
    void DeleteRowCommand();
    // "Add Row": an empty standard row for hand-entered values.
    void AddRowCommand();

    // ---- mode and entries ----
    void SetMode(TQuantKind mode);
    TQuantKind Mode() const { return mode_; }
    // A concentration typed into row `s` (from 0) of the table of the
    // current mode: empty clears it; false (the user told) when the text is
    // no number.
    bool EnterConc(int s, const QString& text);
    // An absorbance typed into a standard row added by hand.
    bool EnterAbs(int s, const QString& text);
    bool MethodLoaded() const { return methodLoaded_; }

    // ---- pages ----
    int PageCount() const { return static_cast<int>(records_.size()); }
    int CurrentPage() const;
    const TQuantRecord& Record(int page) const { return records_.at(static_cast<size_t>(page)); }
    ResultsGrid* Grid(int page, TQuantKind kind) const;
    TMeasurementPlot* Plot(int page, TQuantKind kind) const;
    int OpenPage();
    void SelectPage(int index);

    TQuantExam& Exam() const { return *run_.as<TQuantExam>(); }
    bool ZeroRunActive() const { return static_cast<bool>(zero_); }
    void DeliverMessage(const ExamMessage& m) { handleMessage(m); }

protected:
    void onRefusedWhileBusy() override;
    bool RunActive() const override;
    void StopForClose() override;
    QStringList UnsavedPages() const override;
    bool SaveUnsavedPages() override;
    void ReleaseRuns() override;

private:
    struct PageWidgets {
        ResultsGrid* standards = nullptr;
        ResultsGrid* unknowns = nullptr;
        TMeasurementPlot* standardPlot = nullptr;
        TMeasurementPlot* unknownPlot = nullptr;
    };

    void buildUi();
    QToolBar* buildToolBar();
    void buildPlotMenu();
    void handleMessage(const ExamMessage& m);
    void handleZeroMessage(const ExamMessage& m);
    void takeRunPage();
    void onExamDone();
    bool chooseCells(TQuantParam& p);
    void autoSave();
    void refresh(int page);
    void fillGrid(int page, TQuantKind kind);
    void drawPlots(int page);
    void onCellChanged(TQuantKind kind, int row, int column);
    // The run measures `page` next (its record, when it differs).
    void useForRun(int page);
    QString pageCaption(int number) const;

    std::shared_ptr<SerialPort> port_;
    RunOwner run_;
    RunOwner zero_;
    std::vector<int> zeroCells_;
    QTabWidget* tabs_ = nullptr;
    PageSet* pages_ = nullptr;
    PlotMenu* plotMenu_ = nullptr;
    std::vector<TQuantRecord> records_;
    std::vector<PageWidgets> widgets_;
    TQuantKind mode_ = qkStandard;
    int measuring_ = -1;
    bool methodLoaded_ = false;
    bool correctionOfLastRun_ = false;
    bool firstRun_ = true;
    bool filling_ = false;
    std::set<int> unsaved_;
};

}  // namespace absorbix
