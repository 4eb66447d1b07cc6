#pragma once
// The journal of one run: every point the run stores is appended to a file
// in the program folder's Temp as it is measured, so a crash or a power cut
// costs no measured point. A run that ends inside the program (finished,
// stopped, link lost, released) removes its journal; a journal found later
// belongs to a run that did not end and can be recovered
// (run_journal_reader.h). The bytes are described in run_journal_format.h.
//
// Cost: one write() of about twenty bytes per point; the file is synced by
// a thread of its own at most once a second (and within a second of a
// write), so a run's worker never waits for the disk. The file is locked
// (flock) while it is open, which tells a live run's journal from the
// journal of a run that died.
//
// Threads: any thread may call Append*; Remove and the destructor come from
// the owner after the writers have stopped. A failed write (a full disk)
// ends the journal's writing, never the run: the records before it stay
// readable.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "records/exam_point.h"

namespace absorbix {

// What a journal says about its run besides the points.
struct TJournalHeader {
    QString Mode;             // the mode's key, e.g. "spectrum"
    QDateTime Started;        // when the run started (millisecond precision)
    int32_t InstrumentType = 0;
    int32_t InstrumentSerial = 0;
    QString InstrumentName;   // the profile's name
    // The mode's parameter record as the text of its Settings.ini section,
    // enough to rebuild the mode's data file.
    QByteArray Params;

    bool operator==(const TJournalHeader&) const = default;
};

class TRunJournal {
public:
    // File names: "<id>.abj" in the journal folder.
    static inline const char* kExtension = "abj";

    // Creates a new journal in `folder` (made when missing) and writes its
    // header; null, with the reason in `error`, when that fails.
    static std::unique_ptr<TRunJournal> Create(const QString& folder, const TJournalHeader& header,
                                               QString* error = nullptr);
    // Closes the file and keeps it: only Remove says the run ended.
    ~TRunJournal();
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;

    void AppendPoint(const TExamPoint& point);
    // The points that follow belong to the next cell.
    void AppendBreak();
    // The run ended: the journal is closed and deleted.
    void Remove();

    const QString& Path() const { return path_; }
    // The name without folder and extension: what `recover ID` takes.
    QString Id() const;
    // False once a write failed; nothing is appended after that.
    bool Healthy() const;

    // The id a journal of a run started at `started` by process `pid` gets
    // (the n-th of the process); Create uses it.
    static QString MakeId(const QDateTime& started, qint64 pid, int n);

private:
    TRunJournal(int fd, QString path);
    void append(uint8_t kind, const QByteArray& body);
    void syncLoop();
    void close();

    int fd_ = -1;
    QString path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool dirty_ = false;
    bool closing_ = false;
    bool failed_ = false;
    std::thread syncer_;
};

}  // namespace absorbix
