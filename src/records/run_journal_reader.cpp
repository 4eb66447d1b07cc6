/*
 * Reads journals back. ReadRunJournal loads a whole file, checks the magic and decodes the header
 * record. It then collects point and break records up to the first one that is incomplete, fails
 * its CRC or does not decode, flagging any bytes left over. RunJournalLive probes the writer's
 * exclusive flock with a non-blocking shared lock. FindRunJournals uses that probe to skip held
 * files, reads the rest and sorts them by start time. Block slices the points between breaks, and
 * DiscardRunJournal deletes only unheld files.
 */
#include "records/run_journal_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "records/run_journal_format.h"

namespace absorbix {

namespace {

// Reads the parts of a journal's bytes; every read checks that the bytes
// are there.
struct Cursor {
    const QByteArray& bytes;
    qsizetype at = 0;

    qsizetype left() const { return bytes.size() - at; }
    bool varint(uint32_t& value) {
        value = 0;
        // At most five bytes are read; a fifth byte that still has its continuation bit fails the
        // read, and group bits beyond 32 are shifted out.
        for (int shift = 0; shift < 35; shift += 7) {
            if (left() < 1) return false;
            const uint8_t b = static_cast<uint8_t>(bytes[at++]);
            value |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    template <class T>
    bool fixed(T& value) {
        if (left() < qsizetype(sizeof(T))) return false;
        value = qFromLittleEndian<T>(bytes.constData() + at);
        at += sizeof(T);
        return true;
    }
    bool text(QByteArray& out) {
        uint32_t n = 0;
        // The length is checked against the bytes left, so a damaged length cannot read past the
        // end.
        if (!varint(n) || left() < qsizetype(n)) return false;
        out = bytes.mid(at, n);
        at += n;
        return true;
    }
};

// The next complete record; false at the end or at a torn or damaged one.
bool NextRecord(Cursor& c, uint8_t& kind, QByteArray& body) {
    const qsizetype start = c.at;
    if (c.left() < 1) return false;
    kind = static_cast<uint8_t>(c.bytes[c.at++]);
    uint32_t length = 0;
    // Both the body and its two-byte CRC must be present; a length over kMaxBody is taken as
    // damage.
    if (!c.varint(length) || length > journal::kMaxBody || c.left() < qsizetype(length) + 2) return false;
    body = c.bytes.mid(c.at, length);
    c.at += length;
    // The check spans from the kind byte through the body, as AppendRecord computed it.
    const quint16 expected = qChecksum(QByteArrayView(c.bytes.constData() + start, c.at - start));
    quint16 crc = 0;
    // Cannot fail: the two bytes were checked before the body was taken.
    c.fixed(crc);
    return crc == expected;
}

bool DecodeHeader(const QByteArray& body, TJournalHeader& h) {
    Cursor c{body};
    qint64 started = 0;
    qint32 type = 0, serial = 0;
    QByteArray mode, name, params;
    if (!c.fixed(started) || !c.fixed(type) || !c.fixed(serial) || !c.text(mode) || !c.text(name) ||
        !c.text(params))
        return false;
    h.Started = QDateTime::fromMSecsSinceEpoch(started);
    h.InstrumentType = type;
    h.InstrumentSerial = serial;
    h.Mode = QString::fromUtf8(mode);
    h.InstrumentName = QString::fromUtf8(name);
    h.Params = params;
    return true;
}

}  // namespace

// Example: 10 points with Breaks {4, 7} give block 0 as points 0 to 4, block 1 as 4 to 7 and block
// 2 as 7 to 10; block 3 gives an empty list.
TExamPointList TJournalContents::Block(int block) const {
    const int count = static_cast<int>(Points.size());
    if (block < 0 || block > static_cast<int>(Breaks.size())) return {};
    // The min with count keeps a break index past the stored points from slicing out of range.
    const int first = block == 0 ? 0 : std::min(Breaks[size_t(block - 1)], count);
    const int last = block == static_cast<int>(Breaks.size()) ? count : std::min(Breaks[size_t(block)], count);
    if (first >= last) return {};
    return TExamPointList(Points.begin() + first, Points.begin() + last);
}

TJournalRead ReadRunJournal(const QString& path, TJournalContents& contents) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return TJournalRead::NoFile;
    const QByteArray bytes = f.readAll();
    // LastWrite comes from the file's modification time, not from any record.
    const QDateTime modified = QFileInfo(f).lastModified();
    if (bytes.size() < journal::kMagicSize || !bytes.startsWith(QByteArrayView(journal::kMagic, journal::kMagicSize)))
        return TJournalRead::NotAJournal;
    Cursor c{bytes, journal::kMagicSize};
    uint8_t kind = 0;
    QByteArray body;
    // Results build in a local and reach contents only on Read, so other outcomes leave contents
    // as it was.
    TJournalContents read;
    if (!NextRecord(c, kind, body) || kind != journal::kHeader || !DecodeHeader(body, read.Header))
        return TJournalRead::NoHeader;
    for (;;) {
        const qsizetype recordStart = c.at;
        if (!NextRecord(c, kind, body)) {
            // Rewinding to the record's start makes TornTail count the failed record among the
            // leftover bytes.
            c.at = recordStart;
            break;
        }
        if (kind == journal::kPoint) {
            TExamPoint p;
            if (!journal::DecodePoint(body, p)) {
                c.at = recordStart;
                break;
            }
            read.Points.push_back(p);
        } else if (kind == journal::kBreak) {
            // A break's body is ignored; it records only how many points came before it.
            read.Breaks.push_back(static_cast<int>(read.Points.size()));
        }
        // Other kinds with a sound check are of a later writer: passed over.
    }
    // True whenever anything follows the last good record, including a point whose body failed to
    // decode.
    read.TornTail = c.at < bytes.size();
    read.LastWrite = modified;
    contents = std::move(read);
    return TJournalRead::Read;
}

bool RunJournalLive(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only EWOULDBLOCK means another descriptor holds the exclusive lock; getting the lock or any
    // other error counts as not live, and close drops the probe's lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::vector<TJournalEntry> FindRunJournals(const QString& folder) {
    std::vector<TJournalEntry> found;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.") + QLatin1String(TRunJournal::kExtension)}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TJournalEntry e;
        e.Path = dir.filePath(name);
        e.Id = QFileInfo(name).completeBaseName();
        // Held journals are skipped before reading, so a run still writing is never offered for
        // recovery.
        if (RunJournalLive(e.Path)) continue;
        if (ReadRunJournal(e.Path, e.Contents) != TJournalRead::Read) continue;
        found.push_back(std::move(e));
    }
    // stable_sort keeps the name order among journals with equal start times.
    std::stable_sort(found.begin(), found.end(), [](const TJournalEntry& a, const TJournalEntry& b) {
        return a.Contents.Header.Started < b.Contents.Header.Started;
    });
    return found;
}

QString RunJournalPath(const QString& folder, const QString& id) {
    // An id holding a slash is refused, so it can only name a file directly in folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/'))) return {};
    const QString path = QDir(folder).filePath(id + QLatin1Char('.') + QLatin1String(TRunJournal::kExtension));
    return QFileInfo(path).isFile() ? path : QString();
}

bool DiscardRunJournal(const QString& path) {
    // A journal still held by a live run is kept and reported as false.
    if (RunJournalLive(path)) return false;
    return QFile::remove(path);
}

}  // namespace absorbix
