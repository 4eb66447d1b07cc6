#pragma once
// How the runs of each mode come back from a run journal: the key a mode's
// runs write into their journals, what such a run is called, and how its
// data file is rebuilt. A mode whose runs keep a journal adds one entry in
// journal_modes.cpp (its exam describes the journal through
// TExam::DescribeJournal with the same key).

#include <QString>
#include <functional>
#include <vector>

#include "records/run_journal_reader.h"

namespace absorbix {

struct TJournalMode {
    QString Key;       // "spectrum", as the exam writes it
    int FileType = 0;  // the data file's type code (records/exam_file.h)
    QString What;      // "spectrum scan"
    // Writes the run as the mode's data file under that name (its extension
    // as given). Raises ExamFileError when the file cannot be written; an
    // older file of that name is kept then.
    std::function<void(const TJournalContents&, const QString& fileName)> WriteDataFile;
};

const std::vector<TJournalMode>& JournalModes();
// The mode of a journal's key; null for a key no mode of this program has.
const TJournalMode* FindJournalMode(const QString& key);

// "spectrum scan of 2025-03-01 14:22, 412 points, instrument <profile>
// (<serial>)": what the offer to recover a journal says about it.
QString DescribeRunJournal(const TJournalContents& journal);

}  // namespace absorbix
