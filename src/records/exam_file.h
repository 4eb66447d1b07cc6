#pragma once
// The binary data file shared by every measurement mode: a 128-byte header
// (magic "BZDA", two version bytes, a table of three sections), then the
// acquisition time, the readings and the mode's parameter block.
//
// All integers are little-endian; an integer field of width 2 or 4 holds the
// low bytes of the value, zero-extended. Singles and doubles are IEEE 754.
// A string is a 4-byte length followed by that many bytes of UTF-8 text.
//
// Writing and reading
// -------------------
// A save builds the whole file in memory and hands it to a QSaveFile, which
// writes a temporary file beside the target and renames it over the target
// only when everything was written. A failed save therefore leaves an older
// file of that name untouched and raises ExamFileError.
//
// A load maps the file and reads it through bounds-checked primitives. Every
// section reader works on "pending" state (time, readings, the new parameter
// record); only when all sections were read does CommitLoad move that state
// into the data object and the file object. A damaged file raises
// ExamFileError with damaged() set and leaves everything as it was.
//
// Writing a mode's file class
// ---------------------------
// Plain modes (readings are a bare array of 28-byte entries) derive from
// TExamFileOf<TheirParam> and implement three hooks:
//   uint32_t GetParamSize() const           value stored as ParamSize
//   void WriteParamBlock(const TParam&)     the block, with WriteInt & co.
//   void ReadParamBlock(TParam&)            the block, with ReadInt & co.;
//                                           the record arrives filled with
//                                           LoadedDefaults()
// and, when the mode reads its sections in another order, ReadSections().
// Modes with a readings section of their own override ReadReadings() (read
// into members of their own), CommitLoad()/DiscardLoad() (call the base too)
// and write their own save entry point with BeginSave(), the Write*
// primitives and FinishSave().

#include <QDateTime>
#include <QString>
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "records/exam_point.h"
#include "records/file_error.h"

namespace absorbix {

class TExamData;

// Data file kinds by type code.
enum TExamFileType : int {
    eftSpectrum = 1,
    eftKinetics = 2,
    eftPhotometric = 3,
    eftQuant = 4,
    eftDNAProt = 5,
    eftPesticide = 6,
    eftAcidity = 7,
};

// "std", "knd", "pmd", "qtd", "dpt", "ptd", "adt"; empty for other codes.
QString ExamFileExtension(int typeCode);
// Default data file of a mode relative to the program folder, e.g.
// "Data/spec.std" (the acidity default keeps its historical ".phd").
QString DefaultExamFileName(int typeCode);
// The default data file of a mode inside the given program folder.
QString DefaultExamFilePath(const QString& programFolder, int typeCode);

// Gives a data file name the extension of its mode (added when the name has
// none). False, and the name untouched, for a blank name or an unknown code.
bool ChangeExamFileExt(QString& name, int typeCode);

// Date-time as days since 1899-12-30 plus the fraction of the day, local time.
double DateTimeToDays(const QDateTime& t);
QDateTime DaysToDateTime(double days);

struct TExamFileSections {
    uint32_t TimeOffset = 128;
    uint32_t TimeSize = 8;
    uint32_t ReadingsOffset = 136;
    uint32_t ReadingsSize = 0;
    uint32_t ParamOffset = 136;
    uint32_t ParamSize = 0;

    bool operator==(const TExamFileSections&) const = default;
};

class TExamFile {
public:
    // The bytes WriteString writes for a text (without the length before
    // them): what a parameter block's size counts. Longer than
    // kMaxStringLength when the text cannot be written.
    static QByteArray StringFieldBytes(const QString& text);

    static constexpr uint32_t kHeaderSize = 128;
    static constexpr uint32_t kTimeSize = 8;
    static constexpr uint32_t kReadingSize = 28;
    static constexpr uint32_t kMaxStringLength = 256;
    static constexpr uint16_t kNewVersion = 10;

    // How the file object finds the measurement data: through the exam's
    // holder, so the exam may replace its data object.
    using DataHolder = std::function<TExamData*()>;

    explicit TExamFile(DataHolder holder = {});
    explicit TExamFile(TExamData* const* holder);
    explicit TExamFile(const std::unique_ptr<TExamData>* holder);
    virtual ~TExamFile();
    TExamFile(const TExamFile&) = delete;
    TExamFile& operator=(const TExamFile&) = delete;

    // ---- operations a mode may override ----
    // Value stored as ParamSize when a parameter record is set.
    virtual uint32_t GetParamSize() const { return 0; }
    // Section table of the plain layout: 28-byte entries after the time.
    virtual void CalcSections(const TExamPointList& readings);
    virtual void WriteHeader();
    virtual void WriteExamTime();
    virtual void WriteReadings(const TExamPointList& readings);
    virtual void WriteExtraData() {}
    // The parameter block; nothing when no record is set.
    virtual void WriteParams() {}
    virtual void ReadExamTime();
    virtual void ReadReadings();
    // Reads the parameter block into pending state; false when the file
    // holds none (ParamSize 0), and the current record is then kept.
    virtual bool ReadParams() { return false; }
    // Options byte of the file; no option has an effect.
    virtual void SetOptions(uint8_t options) {}

    // Reads a complete file into the data object (points appended through
    // AddPoint) and a new parameter record. False for a blank or missing
    // name and for a file without the magic; nothing changes then. Raises
    // ExamFileError for a file that cannot be opened or is damaged.
    virtual bool LoadFromFile(const QString& name);
    // Writes a complete plain-layout file: section table, header, time,
    // readings, parameter block. Raises ExamFileError on failure; an older
    // file of that name is kept then.
    virtual bool SaveToFile(const QString& name, const TExamPointList& readings);

    // Stores the list when it is given and not empty.
    bool SetExtraList(const TExamPointList* list);
    // Whether a parameter record is set (plain modes: TExamFileOf).
    virtual bool HasParams() const { return false; }

    // ---- state ----
    const QString& FileName() const { return fileName_; }
    // major * 10 + minor of the version bytes; 10 for a new file.
    uint16_t Version() const { return static_cast<uint16_t>(versionMajor_ * 10 + versionMinor_); }
    bool IsSaved() const { return saved_; }
    const TExamFileSections& Sections() const { return sections_; }
    TExamData* Data() const;
    // Program folder used for the default file names of loaded records.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    const QString& ProgramFolder() const { return programFolder_; }

protected:
    // Reads the sections after the header, in the mode's order. The base
    // reads time, readings, parameter block.
    virtual void ReadSections();
    // Moves what the section readers left pending into place; called once
    // all sections were read. Subclasses with pending state of their own
    // call the base.
    virtual void CommitLoad();
    // Drops pending state after a failed load.
    virtual void DiscardLoad();

    // ---- save support ----
    void BeginSave(const QString& name);  // starts an empty image
    void FinishSave(const QString& name);  // writes the image atomically
    TExamFileSections& MutableSections() { return sections_; }

    // ---- field primitives (write to the image being saved) ----
    void WriteInt(uint32_t value, int width);  // width 1, 2 or 4
    void WriteSingle(float value);
    void WriteDouble(double value);
    // UTF-8, or GB18030 when only that fits and reads back the same (a text
    // from an older installation's file); the replacement characters of a
    // text read from a damaged file are written as "?" when that is what
    // makes it fit. A text longer than kMaxStringLength bytes either way
    // cannot be read back and is refused with ExamFileError before anything
    // reaches the disk.
    void WriteString(const QString& text);
    void WriteBytes(const void* data, size_t size);
    void WriteReading(const TExamPoint& p);

    // ---- field primitives (read from the file being loaded) ----
    // Each raises ExamFileError (damaged) when the file ends too early.
    uint32_t ReadInt(int width);
    float ReadSingle();
    double ReadDouble();
    QString ReadString();
    void ReadBytes(void* out, size_t size);
    TExamPoint ReadReading();
    void Seek(uint64_t offset);
    uint64_t Position() const;
    uint64_t FileSize() const;
    // Raises the damaged-file error unless count entries of entrySize bytes
    // fit between the read position and the end of the file; call it before
    // reserving room for a counted list.
    void CheckCount(uint64_t count, uint64_t entrySize);
    [[noreturn]] void Damaged(const QString& detail) const;

    // Pending state of the base section readers.
    std::optional<double> PendingTime;
    TExamPointList PendingReadings;

private:
    void ReadHeaderAfterMagic();

    QString fileName_;
    // The version bytes as read, so that a later save writes them unchanged.
    uint8_t versionMajor_ = kNewVersion / 10;
    uint8_t versionMinor_ = kNewVersion % 10;
    uint8_t pendingMajor_ = 0;
    uint8_t pendingMinor_ = 0;
    bool saved_ = false;
    const TExamPointList* extraList_ = nullptr;
    DataHolder holder_;
    TExamFileSections sections_;
    QString programFolder_;

    // Image being written, and the file being read.
    QByteArray image_;
    QString currentName_;
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

// A plain mode's file: the base plus the mode's parameter record, held by
// value. SetParams copies the record in (a null pointer keeps the old one),
// GetParams copies it out; a load replaces it only when the file holds a
// parameter block.
template <class TParam>
class TExamFileOf : public TExamFile {
public:
    using TExamFile::TExamFile;

    void SetParams(const TParam* param) {
        if (param) params_ = *param;
    }
    void SetParams(const TParam& param) { params_ = param; }
    int SetParamsChecked(const TParam* param, int value) {
        if (!param) return 0;
        params_ = *param;
        return value;
    }
    bool GetParams(TParam& out) const {
        if (!params_) return false;
        out = *params_;
        return true;
    }
    const TParam* Params() const { return params_ ? &*params_ : nullptr; }
    bool HasParams() const override { return params_.has_value(); }

protected:
    virtual void WriteParamBlock(const TParam& param) = 0;
    virtual void ReadParamBlock(TParam& param) = 0;
    // Values of the fields a file does not store (the mode's loaded defaults,
    // including its default file name in the program folder).
    virtual TParam LoadedDefaults() const { return TParam{}; }

    void WriteParams() override {
        if (params_) WriteParamBlock(*params_);
    }
    bool ReadParams() override {
        if (Sections().ParamSize == 0) return false;
        Seek(Sections().ParamOffset);
        TParam p = LoadedDefaults();
        ReadParamBlock(p);
        pending_ = std::move(p);
        return true;
    }
    void CommitLoad() override {
        TExamFile::CommitLoad();
        if (pending_) params_ = std::move(*pending_);
        pending_.reset();
    }
    void DiscardLoad() override {
        TExamFile::DiscardLoad();
        pending_.reset();
    }

private:
    std::optional<TParam> params_;
    std::optional<TParam> pending_;
};

}  // namespace absorbix
