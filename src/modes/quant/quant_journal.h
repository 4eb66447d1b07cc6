#pragma once
// Quantitative runs in run journals (records/run_journal.h): what a run
// writes into its journal's header, and the page a journal gives back.
//
// The header's parameter text is the [QuantitativeParam] section as
// Settings.ini keeps it, then a section [QuantitativeRun] with what that
// section leaves out and the page needs: which solutions the run measured
// ("Kind", 1 standards, 2 unknowns), every absorbance and concentration
// formula, the curve's coefficients as the page has them, CalcTarget,
// CalcWay, R, FirstCell, the method's name and note, and the
// concentrations the curve stands on ("CurveLow", "CurveHigh"; a quadratic
// curve's branch depends on them). Texts there are percent-encoded UTF-8,
// so line breaks and spaces at either end survive the ini text.

#include "modes/quant/quant_record.h"
#include "records/run_journal_reader.h"

namespace absorbix {

inline constexpr char kQuantJournalMode[] = "quant";

// `page` is the page the run measures, as it stands when the run starts.
void DescribeQuantJournal(const TQuantRecord& page, TQuantKind kind, TJournalHeader& header);
// Which solutions the run of a journal measured.
TQuantKind QuantJournalKind(const TJournalContents& journal);
// The readings of the run a journal holds, in the list of the solutions it
// measured (each reading's Time its cell), with the run's parameters, the
// curve included. Every solution whose readings are all there gets its
// results as the run gives them (EvaluateSolution: the absorbances, and an
// unknown its concentration); a solution cut short keeps its readings
// without results. Solutions of earlier runs on the page are not in it.
// The acquisition time is when the last reading was written.
TQuantRecord QuantRecordFromJournal(const TJournalContents& journal);

}  // namespace absorbix
