/*
 * Writes one run's journal file. Create finds an unused name, takes an exclusive flock and writes
 * the magic and header in one write. It syncs the file and its folder before handing the
 * descriptor to a TRunJournal. Appenders frame each record and write it under mutex_, then set
 * dirty_ to wake a background thread that fdatasyncs at most once a second. The flags dirty_,
 * closing_ and failed_ are guarded by mutex_ and shared by writers, the sync thread and close;
 * close stops the thread before the final sync and close of the descriptor.
 */
#include "records/run_journal.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "records/run_journal_format.h"

namespace absorbix {

namespace {

// Shared by every journal of this process; each Create attempt takes the next value, so two
// journals started in the same second by one process still get different ids.
std::atomic<int> gJournalCount{0};

// Loops because write may accept fewer bytes than asked. EINTR retries; any other error returns
// false with errno left for the caller to report.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

// Makes the new directory entry itself durable, not only the file's bytes.
void SyncFolder(const QString& folder) {
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

// Field order must match the reader's DecodeHeader: start time as i64 milliseconds, type and
// serial as i32, all little-endian, then mode, name and params as varint-length texts.
QByteArray HeaderBody(const TJournalHeader& h) {
    QByteArray b;
    char le[8];
    qToLittleEndian<qint64>(h.Started.toMSecsSinceEpoch(), le);
    b.append(le, 8);
    qToLittleEndian<qint32>(h.InstrumentType, le);
    b.append(le, 4);
    qToLittleEndian<qint32>(h.InstrumentSerial, le);
    b.append(le, 4);
    journal::AppendText(b, h.Mode.toUtf8());
    journal::AppendText(b, h.InstrumentName.toUtf8());
    journal::AppendText(b, h.Params);
    return b;
}

}  // namespace

QString TRunJournal::MakeId(const QDateTime& started, qint64 pid, int n) {
    // The start time to the second, then pid and n, joined by dashes, e.g. "yyyyMMdd-HHmmss" text
    // followed by "-4312-3" for process 4312's third journal.
    return QStringLiteral("%1-%2-%3").arg(started.toString(QStringLiteral("yyyyMMdd-HHmmss"))).arg(pid).arg(n);
}

std::unique_ptr<TRunJournal> TRunJournal::Create(const QString& folder, const TJournalHeader& header,
                                                 QString* error) {
    auto fail = [&](const QString& why) -> std::unique_ptr<TRunJournal> {
        if (error) *error = why;
        return nullptr;
    };
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("Cannot create the folder %1.").arg(folder));
    int fd = -1;
    QString path;
    // O_EXCL makes open fail with EEXIST when the name is taken; each try draws a new counter
    // value, for at most 100 tries, and any other error ends the loop at once.
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        const QString id = MakeId(header.Started, ::getpid(), ++gJournalCount);
        path = QDir(folder).filePath(id + QLatin1Char('.') + QLatin1String(kExtension));
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    // errno here is still the one left by the last open.
    if (fd < 0) return fail(QStringLiteral("Cannot create the run journal %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Held until the file is closed, by this process alone: a journal that
    // can be locked belongs to no live run.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Magic and header record go out together, so a crash leaves at most a torn header, which the
    // reader reports as NoHeader.
    QByteArray bytes(journal::kMagic, journal::kMagicSize);
    journal::AppendRecord(bytes, journal::kHeader, HeaderBody(header));
    // The half-written file is unlinked so no headerless journal stays behind; errno is read
    // first, before close or unlink can change it.
    if (!WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()))) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return fail(QStringLiteral("Cannot write the run journal %1: %2").arg(path, why));
    }
    ::fdatasync(fd);
    SyncFolder(folder);
    return std::unique_ptr<TRunJournal>(new TRunJournal(fd, path));
}

TRunJournal::TRunJournal(int fd, QString path) : fd_(fd), path_(std::move(path)) {
    // The thread starts only after fd_ and path_ are set, since the sync loop reads fd_.
    syncer_ = std::thread([this] { syncLoop(); });
}

TRunJournal::~TRunJournal() { close(); }

// completeBaseName drops only the last suffix, so dots inside the id survive.
QString TRunJournal::Id() const { return QFileInfo(path_).completeBaseName(); }

bool TRunJournal::Healthy() const {
    std::lock_guard l(mutex_);
    return !failed_ && fd_ >= 0;
}

void TRunJournal::AppendPoint(const TExamPoint& point) { append(journal::kPoint, journal::EncodePoint(point)); }

void TRunJournal::AppendBreak() { append(journal::kBreak, {}); }

void TRunJournal::append(uint8_t kind, const QByteArray& body) {
    QByteArray record;
    // The extra 8 bytes cover the kind byte, the varint length and the two-byte CRC.
    record.reserve(body.size() + 8);
    journal::AppendRecord(record, kind, body);
    std::lock_guard l(mutex_);
    // After a failed write, or once close has begun, records are dropped without notice; callers
    // learn of it only through Healthy.
    if (failed_ || fd_ < 0 || closing_) return;
    // One write per record: a crash tears at most the last one.
    if (!WriteAll(fd_, record.constData(), static_cast<size_t>(record.size()))) {
        // A partly written record may follow; nothing after it could be read.
        failed_ = true;
        return;
    }
    // Only the change from clean to dirty notifies; records written while a sync is pending ride
    // along with it.
    if (!dirty_) {
        dirty_ = true;
        wake_.notify_one();
    }
}

void TRunJournal::syncLoop() {
    using clock = std::chrono::steady_clock;
    std::unique_lock l(mutex_);
    // Starts a second in the past so the first write does not wait a full second for its sync.
    clock::time_point lastSync = clock::now() - std::chrono::seconds(1);
    for (;;) {
        wake_.wait(l, [&] { return dirty_ || closing_; });
        if (closing_) return;
        // At most once a second; what was written meanwhile goes with it.
        if (wake_.wait_until(l, lastSync + std::chrono::seconds(1), [&] { return closing_; })) return;
        dirty_ = false;
        const int fd = fd_;
        // The lock is released around fdatasync so appenders never wait for the disk; fd stays
        // open because close joins this thread before closing it.
        l.unlock();
        ::fdatasync(fd);
        lastSync = clock::now();
        l.lock();
    }
}

void TRunJournal::close() {
    bool dirty = false;
    {
        std::lock_guard l(mutex_);
        // A second call returns here, so the destructor after Remove does nothing.
        if (fd_ < 0) return;
        closing_ = true;
        dirty = dirty_;
    }
    wake_.notify_all();
    if (syncer_.joinable()) syncer_.join();
    // Needed because the thread returns on closing_ without syncing what is pending.
    if (dirty) ::fdatasync(fd_);
    ::close(fd_);
    std::lock_guard l(mutex_);
    fd_ = -1;
}

void TRunJournal::Remove() {
    {
        // Nothing more is synced: the file goes.
        std::lock_guard l(mutex_);
        // Clearing dirty_ makes close skip its final fdatasync.
        dirty_ = false;
    }
    // Unlinked while still locked, so no one takes it for a dead run's.
    ::unlink(QFile::encodeName(path_).constData());
    // close stops the sync thread and releases the flock along with the descriptor.
    close();
}

}  // namespace absorbix
