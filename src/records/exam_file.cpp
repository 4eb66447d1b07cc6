/*
 * Maps exam type codes to file extensions and default paths, converts date-times to and from a
 * count of days, and saves and loads TExamFile's binary layout. The layout is a header with a
 * four-byte mark, two version bytes and the offsets and sizes of the time, readings and parameter
 * sections, followed by those sections. Saving builds the whole image in memory in section order
 * and writes it through QSaveFile at the end. Loading maps the file, checks the header against the
 * file size, and reads into pending fields that are copied into the holder's TExamData only once
 * every section has read; damage throws ExamFileError after the pending values are dropped.
 */
#include "records/exam_file.h"
#include "records/text_decoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstring>

#include "records/exam_data.h"

namespace absorbix {

namespace {

// A text field's bytes as text: UTF-8, else GB18030 (files from older
// installations hold texts in their code page). A field has no byte-order
// mark: bytes EF BB BF at its start are a U+FEFF of the text, so that every
// text reads back as it was written.
QString DecodeFieldText(const QByteArray& bytes) { return DecodeText(bytes, DetectTextEncoding(bytes)); }

}  // namespace

namespace {

// Extension and default path, relative to the program folder, of one exam type.
struct FileKind {
    const char* ext;
    const char* defaultName;
};

// Type codes 1 to 7 index this table in order: code 1 is "std", code 2 is "knd".
const FileKind kKinds[] = {
    {"std", "Data/spec.std"},     {"knd", "Data/Kinet.knd"},   {"pmd", "Data/phot.pmd"},
    {"qtd", "Data/quant.qtd"},    {"dpt", "Data/DNA.dpt"},     {"ptd", "Data/Pesticide.ptd"},
    {"adt", "Data/Acidity.phd"},
};

// Any other code gives null, which the callers below turn into an empty result or false.
const FileKind* KindOf(int typeCode) {
    return typeCode >= 1 && typeCode <= 7 ? &kKinds[typeCode - 1] : nullptr;
}

// First four bytes of every saved file; a load that does not find them returns false without
// throwing.
const char kMagic[4] = {'B', 'Z', 'D', 'A'};

// Day 0 of the stored date-times.
const QDate kEpoch(1899, 12, 30);
// Used to turn the time of day into a fraction of a day and back.
constexpr double kMsPerDay = 86400000.0;
// Beyond the year 9999 a stored time cannot be real.
constexpr double kMaxDays = 2958466.0;

}  // namespace

QString ExamFileExtension(int typeCode) {
    const FileKind* k = KindOf(typeCode);
    return k ? QString::fromLatin1(k->ext) : QString();
}

QString DefaultExamFileName(int typeCode) {
    const FileKind* k = KindOf(typeCode);
    return k ? QString::fromLatin1(k->defaultName) : QString();
}

// An empty program folder leaves the path relative, e.g. "Data/spec.std" for code 1.
QString DefaultExamFilePath(const QString& programFolder, int typeCode) {
    const QString rel = DefaultExamFileName(typeCode);
    if (rel.isEmpty()) return {};
    return programFolder.isEmpty() ? rel : QDir(programFolder).filePath(rel);
}

// A blank name or an unknown code returns false and leaves the name unchanged.
bool ChangeExamFileExt(QString& name, int typeCode) {
    if (name.trimmed().isEmpty()) return false;
    const FileKind* k = KindOf(typeCode);
    if (!k) return false;
    // The extension starts at the last dot after the last folder separator.
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name does not count: "runs.v2/test" becomes "runs.v2/test.std" for
    // code 1, and "test.old" becomes "test.std".
    QString base = dot > sep ? name.left(dot) : name;
    name = base + QLatin1Char('.') + QLatin1String(k->ext);
    return true;
}

// An invalid date-time is stored as 0; noon one day after day 0 gives 1.5.
double DateTimeToDays(const QDateTime& when) {
    if (!when.isValid()) return 0.0;
    // The stored value is local wall-clock time, whatever zone the caller's
    // value carries.
    const QDateTime t = when.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(t.date()));
    const double frac = t.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before day 0 the fraction still counts forward from midnight, so the
    // value moves away from zero.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DaysToDateTime(double days) {
    const double whole = std::trunc(days);
    // The fraction is taken as a positive time of day on either side of day 0, mirroring
    // DateTimeToDays.
    double frac = std::fabs(days - whole);
    qint64 dayNumber = static_cast<qint64>(whole);
    qint64 ms = std::llround(frac * kMsPerDay);
    // Rounding can reach a whole day: a fraction within half a millisecond of 1 moves on to
    // midnight of the next day, away from zero.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms = 0;
        dayNumber += days >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(dayNumber), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// ---------------------------------------------------------------------------

struct TExamFile::Reader {
    // Kept open for the life of the load, since mapped bytes are only valid while the file is
    // open.
    QFile file;
    QByteArray copy;  // used when the file cannot be mapped
    // Points at the mapped bytes or at copy; pos is the read cursor into them.
    const uchar* data = nullptr;
    uint64_t size = 0;
    uint64_t pos = 0;
};

TExamFile::TExamFile(DataHolder holder) : holder_(std::move(holder)) {}

TExamFile::TExamFile(TExamData* const* holder) {
    // The holder is read again on each Data() call, so a data object replaced after construction
    // is the one used; a null holder leaves Data() returning null.
    if (holder) holder_ = [holder] { return *holder; };
}

TExamFile::TExamFile(const std::unique_ptr<TExamData>* holder) {
    if (holder) holder_ = [holder] { return holder->get(); };
}

TExamFile::~TExamFile() = default;

TExamData* TExamFile::Data() const { return holder_ ? holder_() : nullptr; }

bool TExamFile::SetExtraList(const TExamPointList* list) {
    // A null or empty list is refused and the previous list is kept.
    if (!list || list->empty()) return false;
    extraList_ = list;
    return true;
}

// ---- save ----

void TExamFile::CalcSections(const TExamPointList& readings) {
    const uint64_t size = static_cast<uint64_t>(readings.size()) * kReadingSize;
    // Every offset and size is a 32-bit field, so the readings plus header and time must stay
    // below 4 GiB.
    if (size > 0xFFFFFFFFull - kHeaderSize - kTimeSize)
        throw ExamFileError(currentName_, QStringLiteral("Cannot save %1: too many readings").arg(currentName_));
    // Sections follow one another with no gaps: time right after the header, readings after the
    // time, parameters after the readings.
    sections_.TimeOffset = kHeaderSize;
    sections_.TimeSize = kTimeSize;
    sections_.ReadingsOffset = kHeaderSize + kTimeSize;
    sections_.ReadingsSize = static_cast<uint32_t>(size);
    sections_.ParamOffset = sections_.ReadingsOffset + sections_.ReadingsSize;
    sections_.ParamSize = HasParams() ? GetParamSize() : 0;
}

void TExamFile::WriteHeader() {
    WriteBytes(kMagic, 4);
    WriteInt(versionMajor_, 1);
    WriteInt(versionMinor_, 1);
    WriteInt(sections_.TimeOffset, 4);
    WriteInt(sections_.TimeSize, 4);
    WriteInt(sections_.ReadingsOffset, 4);
    WriteInt(sections_.ReadingsSize, 4);
    WriteInt(sections_.ParamOffset, 4);
    WriteInt(sections_.ParamSize, 4);
    // The fixed fields take 30 bytes (4 mark + 1 + 1 version + 6 × 4 offsets and sizes); zeros pad
    // the header to kHeaderSize.
    const char zeros[kHeaderSize - 30] = {};
    WriteBytes(zeros, sizeof zeros);
}

void TExamFile::WriteExamTime() {
    const TExamData* d = Data();
    // Without a data object the current time is written instead.
    WriteDouble(DateTimeToDays(d ? d->EndTime : QDateTime::currentDateTime()));
}

void TExamFile::WriteReadings(const TExamPointList& readings) {
    image_.reserve(image_.size() + static_cast<qsizetype>(readings.size() * kReadingSize));
    for (const TExamPoint& p : readings) WriteReading(p);
}

bool TExamFile::SaveToFile(const QString& name, const TExamPointList& readings) {
    // The write order must follow CalcSections, since the header's offsets describe where each
    // section lands in the image.
    BeginSave(name);
    CalcSections(readings);
    WriteHeader();
    WriteExamTime();
    WriteReadings(readings);
    WriteParams();
    FinishSave(name);
    return true;
}

void TExamFile::BeginSave(const QString& name) {
    currentName_ = name;
    // The name is set first so that refusals during the build can name the file.
    image_.clear();
}

void TExamFile::FinishSave(const QString& name) {
    QByteArray image;
    // The image is moved out first, so image_ is empty afterwards whether the save succeeds or
    // throws.
    image.swap(image_);
    if (name.trimmed().isEmpty()) throw ExamFileError(name, QStringLiteral("Cannot save: no file name given"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile out(name);
    // Unbuffered, so that a short write (disk full, size limit) shows in the
    // count written instead of vanishing in a buffered flush at commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ExamFileError(name, QStringLiteral("Cannot save %1: %2").arg(name, out.errorString()));
    if (out.write(image) != image.size()) {
        const QString reason = out.error() != QFileDevice::NoError ? out.errorString()
                                                                  : QStringLiteral("the disk is full");
        out.cancelWriting();
        throw ExamFileError(name, QStringLiteral("Cannot save %1: %2").arg(name, reason));
    }
    if (!out.commit())
        throw ExamFileError(name, QStringLiteral("Cannot save %1: %2").arg(name, out.errorString()));
    // The name and saved flag change only after a successful commit.
    fileName_ = name;
    saved_ = true;
}

void TExamFile::WriteBytes(const void* data, size_t size) {
    image_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Little-endian, keeping only the low 1 or 2 bytes for those widths and 4 otherwise: 0x01020304 at
// width 4 gives 04 03 02 01.
void TExamFile::WriteInt(uint32_t value, int width) {
    char b[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                 static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    WriteBytes(b, static_cast<size_t>(width == 1 || width == 2 ? width : 4));
}

void TExamFile::WriteSingle(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteInt(bits, 4);
}

void TExamFile::WriteDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // The low word goes first, matching ReadDouble.
    WriteInt(static_cast<uint32_t>(bits), 4);
    WriteInt(static_cast<uint32_t>(bits >> 32), 4);
}

// The bytes can still exceed kMaxStringLength after both fallbacks; WriteString then refuses the
// save.
QByteArray TExamFile::StringFieldBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // A text read from an older installation's file in GB18030 may not fit
    // the field as UTF-8 (three bytes a Chinese character against two): it
    // goes back in GB18030 then, when those bytes read back as the same text.
    if (static_cast<uint32_t>(bytes.size()) > kMaxStringLength) {
        const QByteArray gb = EncodeText(text, TextEncoding::Gb18030);
        if (static_cast<uint32_t>(gb.size()) <= kMaxStringLength && DecodeFieldText(gb) == text) bytes = gb;
    }
    // A text read from a damaged file holds a replacement character for
    // each run of bytes that were no text; it grows by that (three or four
    // bytes for one) and may no longer fit. Those places go back as "?",
    // one byte each, so the text fits where it came from and reads back the
    // same from then on.
    if (static_cast<uint32_t>(bytes.size()) > kMaxStringLength && text.contains(QChar::ReplacementCharacter)) {
        QString marked = text;
        marked.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
        // UTF-8 is tried first, so GB18030 is used only when UTF-8 does not fit.
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
            const QByteArray b = EncodeText(marked, encoding);
            if (static_cast<uint32_t>(b.size()) <= kMaxStringLength && DecodeFieldText(b) == marked) {
                bytes = b;
                break;
            }
        }
    }
    return bytes;
}

void TExamFile::WriteString(const QString& text) {
    const QByteArray bytes = StringFieldBytes(text);
    if (static_cast<uint32_t>(bytes.size()) > kMaxStringLength)
        throw ExamFileError(currentName_, QStringLiteral("Cannot save %1: the text \"%2...\" is longer than %3 bytes")
                                              .arg(currentName_, text.left(20))
                                              .arg(kMaxStringLength));
    // A 4-byte length precedes the bytes, with no terminator.
    WriteInt(static_cast<uint32_t>(bytes.size()), 4);
    WriteBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TExamFile::WriteReading(const TExamPoint& p) {
    uint32_t words[7];
    // Seven 32-bit little-endian words: X (low 16 bits), Time, GainB, Reference, GainA, Sample and
    // Ratio, the floats as their raw bits; ReadReading reads them back in the same places.
    words[0] = static_cast<uint16_t>(p.X);
    words[1] = static_cast<uint32_t>(p.Time);
    words[2] = p.GainB;
    std::memcpy(&words[3], &p.Reference, 4);
    words[4] = p.GainA;
    std::memcpy(&words[5], &p.Sample, 4);
    std::memcpy(&words[6], &p.Ratio, 4);
    char b[kReadingSize];
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 4; ++k) b[i * 4 + k] = static_cast<char>((words[i] >> (8 * k)) & 0xFF);
    WriteBytes(b, sizeof b);
}

// ---- load ----

bool TExamFile::LoadFromFile(const QString& rawName) {
    // Returns false without throwing for a blank name, a path that is no file, or a file without
    // the mark; it throws when the file cannot be opened or is damaged.
    const QString name = rawName.trimmed();
    if (name.isEmpty() || !QFileInfo(name).isFile()) return false;

    reader_ = std::make_unique<Reader>();
    currentName_ = name;
    // Drops the reader on every way out, including throws, which releases the mapping and closes
    // the file.
    struct Closer {
        std::unique_ptr<Reader>& r;
        ~Closer() { r.reset(); }
    } closer{reader_};

    Reader& r = *reader_;
    r.file.setFileName(name);
    if (!r.file.open(QIODevice::ReadOnly))
        throw ExamFileError(name, QStringLiteral("Cannot open %1: %2").arg(name, r.file.errorString()));
    r.size = static_cast<uint64_t>(r.file.size());
    if (r.size > 0) {
        // When mapping fails, the whole file is read into memory and the size is taken from what
        // was read.
        r.data = r.file.map(0, r.file.size());
        if (!r.data) {
            r.copy = r.file.readAll();
            r.data = reinterpret_cast<const uchar*>(r.copy.constData());
            r.size = static_cast<uint64_t>(r.copy.size());
        }
    }

    // A file shorter than 4 bytes is turned away before memcmp runs, so the null data of an empty
    // file is never read.
    if (r.size < 4 || std::memcmp(r.data, kMagic, 4) != 0) return false;

    try {
        r.pos = 4;
        ReadHeaderAfterMagic();
        ReadSections();
    } catch (const ExamFileError&) {
        // A failed read drops the pending time and readings before rethrowing, so nothing reaches
        // CommitLoad.
        DiscardLoad();
        throw;
    }
    CommitLoad();
    saved_ = true;
    return true;
}

void TExamFile::ReadHeaderAfterMagic() {
    // FileSize is checked against the full header before any field is read, so the reads below
    // cannot run short.
    if (FileSize() < kHeaderSize) Damaged(QStringLiteral("the header is incomplete"));
    // The version goes to pending fields, so a failed load keeps the file's previous version
    // numbers.
    pendingMajor_ = static_cast<uint8_t>(ReadInt(1));
    pendingMinor_ = static_cast<uint8_t>(ReadInt(1));
    TExamFileSections s;
    s.TimeOffset = ReadInt(4);
    s.TimeSize = ReadInt(4);
    s.ReadingsOffset = ReadInt(4);
    s.ReadingsSize = ReadInt(4);
    s.ParamOffset = ReadInt(4);
    s.ParamSize = ReadInt(4);
    const uint64_t size = FileSize();
    // Sums are taken in 64 bits so that offset plus size cannot wrap past 32 bits; an empty
    // readings or parameter section is not checked.
    if (uint64_t(s.TimeOffset) + kTimeSize > size) Damaged(QStringLiteral("the time section lies beyond the end"));
    if (s.ReadingsSize != 0 && uint64_t(s.ReadingsOffset) + s.ReadingsSize > size)
        Damaged(QStringLiteral("the readings section lies beyond the end"));
    // For the parameter block only the start is checked against the file size.
    if (s.ParamSize != 0 && uint64_t(s.ParamOffset) >= size)
        Damaged(QStringLiteral("the parameter block lies beyond the end"));
    sections_ = s;
}

void TExamFile::ReadSections() {
    ReadExamTime();
    ReadReadings();
    ReadParams();
}

void TExamFile::ReadExamTime() {
    Seek(sections_.TimeOffset);
    const double days = ReadDouble();
    // A NaN, an infinity or a count of days past kMaxDays marks the file as damaged.
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays) Damaged(QStringLiteral("the acquisition time is invalid"));
    PendingTime = days;
}

void TExamFile::ReadReadings() {
    PendingReadings.clear();
    if (sections_.ReadingsSize == 0) return;
    Seek(sections_.ReadingsOffset);
    // Any remainder of the section shorter than one reading is ignored.
    const uint32_t count = sections_.ReadingsSize / kReadingSize;
    // Checked before reserve, so a section size that does not fit the file is refused before
    // memory is set aside for it.
    CheckCount(count, kReadingSize);
    PendingReadings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) PendingReadings.push_back(ReadReading());
}

void TExamFile::CommitLoad() {
    versionMajor_ = pendingMajor_;
    versionMinor_ = pendingMinor_;
    if (TExamData* d = Data()) {
        // The lock is recursive, so each AddPoint can take it again; the readings are appended
        // after any points the data already holds.
        auto l = d->lock();
        // The time is set only when ReadExamTime stored one.
        if (PendingTime) d->SetEndTime(DaysToDateTime(*PendingTime));
        d->Points.reserve(d->Points.size() + PendingReadings.size());
        for (const TExamPoint& p : PendingReadings) d->AddPoint(p);
    }
    PendingTime.reset();
    PendingReadings.clear();
}

void TExamFile::DiscardLoad() {
    PendingTime.reset();
    PendingReadings.clear();
}

// Always throws, with the damaged flag set so callers can tell damage from other failures.
void TExamFile::Damaged(const QString& detail) const {
    throw ExamFileError(currentName_,
                        QStringLiteral("Cannot load %1: the file is damaged (%2)").arg(currentName_, detail),
                        /*damaged=*/true);
}

uint64_t TExamFile::FileSize() const { return reader_ ? reader_->size : 0; }

uint64_t TExamFile::Position() const { return reader_ ? reader_->pos : 0; }

void TExamFile::Seek(uint64_t offset) {
    // An offset equal to the size is allowed and leaves the cursor at the end.
    if (!reader_ || offset > reader_->size) Damaged(QStringLiteral("a section starts beyond the end"));
    reader_->pos = offset;
}

void TExamFile::CheckCount(uint64_t count, uint64_t entrySize) {
    // Position never exceeds FileSize, so this never wraps.
    const uint64_t left = FileSize() - Position();
    // Dividing instead of multiplying keeps huge counts from overflowing: 100 bytes left with
    // 28-byte entries allow at most 3.
    if (entrySize != 0 && count > left / entrySize)
        Damaged(QStringLiteral("a list of %1 entries does not fit in the file").arg(count));
}

void TExamFile::ReadBytes(void* out, size_t size) {
    // Compared as size > size - pos so that a huge size cannot wrap pos + size.
    if (!reader_ || size > reader_->size - reader_->pos) Damaged(QStringLiteral("the file ends too early"));
    std::memcpy(out, reader_->data + reader_->pos, size);
    reader_->pos += size;
}

uint32_t TExamFile::ReadInt(int width) {
    const size_t n = width == 1 || width == 2 ? static_cast<size_t>(width) : 4;
    // Zeroed so that 1- and 2-byte reads come back with zero upper bytes.
    uint8_t b[4] = {};
    ReadBytes(b, n);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

float TExamFile::ReadSingle() {
    const uint32_t bits = ReadInt(4);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double TExamFile::ReadDouble() {
    const uint64_t lo = ReadInt(4);
    const uint64_t hi = ReadInt(4);
    // Low word first, matching WriteDouble.
    const uint64_t bits = lo | hi << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QString TExamFile::ReadString() {
    const uint32_t len = ReadInt(4);
    // The length is checked before reading, so the fixed buffer below always holds it.
    if (len > kMaxStringLength) Damaged(QStringLiteral("a text of %1 bytes is longer than %2").arg(len).arg(kMaxStringLength));
    char buf[kMaxStringLength];
    ReadBytes(buf, len);
    return DecodeFieldText(QByteArray(buf, static_cast<qsizetype>(len)));
}

namespace {
uint32_t Le32(const uchar* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }
float LeSingle(const uchar* b) {
    const uint32_t bits = Le32(b);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
}  // namespace

// Reads straight from the mapped bytes after one bounds check for the whole reading.
TExamPoint TExamFile::ReadReading() {
    if (!reader_ || reader_->size - reader_->pos < kReadingSize) Damaged(QStringLiteral("the file ends too early"));
    const uchar* b = reader_->data + reader_->pos;
    reader_->pos += kReadingSize;
    TExamPoint p;
    // X keeps the low 16 bits read as a signed value, and each gain keeps its low byte.
    p.X = static_cast<int16_t>(Le32(b) & 0xFFFF);
    p.Time = static_cast<int32_t>(Le32(b + 4));
    p.GainB = static_cast<uint8_t>(Le32(b + 8) & 0xFF);
    p.Reference = LeSingle(b + 12);
    p.GainA = static_cast<uint8_t>(Le32(b + 16) & 0xFF);
    p.Sample = LeSingle(b + 20);
    p.Ratio = LeSingle(b + 24);
    return p;
}

}  // namespace absorbix
