#pragma once
// Reading run journals (run_journal.h): one journal into its header and
// points, and the journals of a folder whose runs did not end.
//
// A journal is read as far as its records are complete: a record torn by a
// crash (cut short, or filled with bytes that fail its check) ends the
// reading, and every complete record before it is kept.

#include <QDateTime>
#include <QString>
#include <vector>

#include "records/exam_point.h"
#include "records/run_journal.h"

namespace absorbix {

struct TJournalContents {
    TJournalHeader Header;
    // The points in the order they were measured, as the run stored them.
    TExamPointList Points;
    // Where the run went on to the next cell: the number of points before
    // each break, ascending.
    std::vector<int> Breaks;
    // When the journal was last written to: the time of its last point.
    QDateTime LastWrite;
    // Bytes after the last complete record were left out.
    bool TornTail = false;

    // The points of cell block `block` (0 to Breaks.size()).
    TExamPointList Block(int block) const;
};

enum class TJournalRead {
    Read,
    NoFile,       // no such file, or it cannot be opened
    NotAJournal,  // another kind of file
    NoHeader,     // a journal whose header never got whole: it holds no run
};

TJournalRead ReadRunJournal(const QString& path, TJournalContents& contents);

struct TJournalEntry {
    QString Id;
    QString Path;
    TJournalContents Contents;
};

// The readable journals in `folder` of runs that did not end, oldest first.
// A journal that a live run still holds is left out, and so are files that
// are not journals or hold no header.
std::vector<TJournalEntry> FindRunJournals(const QString& folder);
// The journal of that id in `folder` (whether or not a run still holds it);
// an empty text when there is none.
QString RunJournalPath(const QString& folder, const QString& id);
// Whether a run still writes the journal at `path`.
bool RunJournalLive(const QString& path);
// Deletes a journal that no live run holds; false when a run holds it or it
// cannot be deleted.
bool DiscardRunJournal(const QString& path);

}  // namespace absorbix
