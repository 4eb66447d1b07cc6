#include "records/sys_settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <functional>
#include <string>

#include "records/ini_file.h"

namespace absorbix {

namespace {

const std::string kBasic = "Basic";
const std::string kSpectrum = "SpectrumParam";
const std::string kKinetics = "KineticsParam";
const std::string kPhotometric = "PhotometricParam";
const std::string kQuant = "QuantitativeParam";
const std::string kDNAProt = "DNAProtParam";
const std::string kPesticide = "PesticideParam";
const std::string kCellEmn = "CellEmnParam";

// Shortest text that reads back as the same value.
template <class T>
QString NumberText(T value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

std::string Key(const char* prefix, int n, const char* suffix = "") {
    return std::string(prefix) + std::to_string(n) + suffix;
}

int ReadCount(const IniFile& ini, const std::string& s, const std::string& key, int def) {
    const long n = ini.readInt(s, key, def);
    return static_cast<int>(std::clamp<long>(n, 0, TSysSettings::kMaxListCount));
}

QString NoneText(int i) { return QStringLiteral("None") + QString::number(i + 1); }

// ---- Field tables ----
//
// A record section is a list of entries in the order they are written. Each
// entry knows how to read its keys into the record and write them back; the
// makers below cover the common kinds, sections with their own habits add
// entries of their own.

template <class P>
struct Entry {
    std::function<void(const IniFile&, const std::string&, P&)> read;
    std::function<void(IniFile&, const std::string&, const P&)> write;
};

template <class P>
using Fields = std::vector<Entry<P>>;

template <class P, class T>
Entry<P> Int(const char* key, T P::*m, long def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = static_cast<T>(ini.readInt(s, key, def)); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeInt(s, key, p.*m); }};
}

template <class P>
Entry<P> Bool(const char* key, bool P::*m, bool def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = ini.readBool(s, key, def); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeBool(s, key, p.*m); }};
}

// A float or double, written as its shortest exact text.
template <class P, class T>
Entry<P> Real(const char* key, T P::*m, double def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = static_cast<T>(ini.readDouble(s, key, def)); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, key, NumberText(p.*m)); }};
}

// A text, empty when missing.
template <class P>
Entry<P> Text(const char* key, QString P::*m) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = ini.readString(s, key, {}); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, key, p.*m); }};
}

// Wavelength list: "WaveCount", then "Wave" + index from 0, entry i
// defaulting to 5000 + 10 i.
template <class P>
Entry<P> Waves(std::vector<int32_t> P::*m) {
    return {[=](const IniFile& ini, const std::string& s, P& p) {
                std::vector<int32_t>& out = p.*m;
                out.clear();
                const int n = ReadCount(ini, s, "WaveCount", 0);
                for (int i = 0; i < n; ++i)
                    out.push_back(static_cast<int32_t>(ini.readInt(s, Key("Wave", i), 5000 + 10 * i)));
            },
            [=](IniFile& ini, const std::string& s, const P& p) {
                const std::vector<int32_t>& waves = p.*m;
                ini.writeInt(s, "WaveCount", static_cast<long>(waves.size()));
                for (size_t i = 0; i < waves.size(); ++i) ini.writeInt(s, Key("Wave", static_cast<int>(i)), waves[i]);
            }};
}

// Cell list: count key (default 1), then prefix + number from 1, each
// defaulting to 1. A read also sets `first` (when given) to the first cell,
// 1 for an empty list.
template <class P>
Entry<P> Cells(const char* countKey, const char* prefix, std::vector<int32_t> P::*m, uint16_t P::*first = nullptr) {
    return {[=](const IniFile& ini, const std::string& s, P& p) {
                std::vector<int32_t>& out = p.*m;
                out.clear();
                const int n = ReadCount(ini, s, countKey, 1);
                for (int i = 1; i <= n; ++i) out.push_back(static_cast<int32_t>(ini.readInt(s, Key(prefix, i), 1)));
                if (first) p.*first = out.empty() ? uint16_t{1} : static_cast<uint16_t>(out.front());
            },
            [=](IniFile& ini, const std::string& s, const P& p) {
                const std::vector<int32_t>& cells = p.*m;
                ini.writeInt(s, countKey, static_cast<long>(cells.size()));
                for (size_t i = 0; i < cells.size(); ++i)
                    ini.writeInt(s, Key(prefix, static_cast<int>(i) + 1), cells[i]);
            }};
}

// The repeat-run keys every record section ends with.
template <class P>
void AddRepeatFields(Fields<P>& f) {
    f.push_back(Int("ScanMode", &P::ScanMode, 0));
    f.push_back(Int("SaveMode", &P::SaveMode, 0));
    f.push_back(Int("ReapeatTimes", &P::ReapeatTimes, 1));
    f.push_back(Int("TimeInterval", &P::TimeInterval, 1));
}

template <class P>
void ReadFields(const IniFile& ini, const std::string& s, const Fields<P>& fields, P& p) {
    for (const Entry<P>& e : fields) e.read(ini, s, p);
}

template <class P>
void WriteFields(IniFile& ini, const std::string& s, const Fields<P>& fields, const P& p) {
    for (const Entry<P>& e : fields) e.write(ini, s, p);
}

template <class P>
P ReadRecord(const IniFile& ini, const std::string& s, const Fields<P>& fields) {
    P p;
    ReadFields(ini, s, fields, p);
    return p;
}

// ---- [SpectrumParam] ----

const Fields<TSpectrumExamParam>& SpectrumFields() {
    using P = TSpectrumExamParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("WaveMin", &P::WaveMin, 200),
            Int("WaveMax", &P::WaveMax, 200),
            Real("ResultMin", &P::ResultMin, 0.01),
            Real("ResultMax", &P::ResultMax, 0.01),
            Int("Stepping", &P::Stepping, 1),
            Int("TestReferTimes", &P::TestReferTimes, 0),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::SampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("SpecFileName", &P::SpecFileName));
        f.push_back(Bool("Overlay", &P::Overlay, false));
        return f;
    }();
    return fields;
}

// ---- [KineticsParam] ----

const Fields<TKineticsExamParam>& KineticsFields() {
    using P = TKineticsExamParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("WaveLength", &P::WaveLength, 550),
            Int("TimeInternal", &P::TimeInternal, 1),
            Int("TimeCount", &P::TimeCount, 60),
            Real("ResultMin", &P::ResultMin, 0.0),
            Real("ResultMax", &P::ResultMax, 0.1),
            Int("TestReferTimes", &P::TestReferTimes, 0),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::SampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("KinetFileName", &P::KinetFileName));
        f.push_back(Bool("Overlay", &P::Overlay, false));
        return f;
    }();
    return fields;
}

// ---- [PhotometricParam] ----

// "FormulaCount", then "Formula<i>Title" and "Formula<i>Content".
Entry<TPhotometricParam> PhotometricFormulas() {
    using P = TPhotometricParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.Formulas.clear();
                const int n = ReadCount(ini, s, "FormulaCount", 0);
                for (int i = 0; i < n; ++i)
                    p.Formulas.push_back(TFormula{ini.readString(s, Key("Formula", i, "Title"), NoneText(i)),
                                                  ini.readString(s, Key("Formula", i, "Content"), NoneText(i))});
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
                for (size_t i = 0; i < p.Formulas.size(); ++i) {
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Title"), p.Formulas[i].Title);
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
                }
            }};
}

const Fields<TPhotometricParam>& PhotometricFields() {
    using P = TPhotometricParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Waves(&P::Waves),
            PhotometricFormulas(),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("PhotFileName", &P::PhotFileName));
        f.push_back(Bool("DoAverage", &P::DoAverage, true));
        return f;
    }();
    return fields;
}

// ---- [QuantitativeParam] ----

// "KCount", then "K<i>"; a read keeps each coefficient as its shortest text.
Entry<TQuantParam> QuantCoefficients() {
    using P = TQuantParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.KList.clear();
                const int n = ReadCount(ini, s, "KCount", 0);
                for (int i = 0; i < n; ++i) p.KList.push_back(NumberText(ini.readDouble(s, Key("K", i), 0.0)));
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "KCount", static_cast<long>(p.KList.size()));
                for (qsizetype i = 0; i < p.KList.size(); ++i)
                    ini.writeString(s, Key("K", static_cast<int>(i)), p.KList[i]);
            }};
}

// "AbsFormulaListCount" and one "AbsFormulaList" key for every formula: the
// last one written is what stays, and a read repeats it count times.
Entry<TQuantParam> QuantAbsFormulas() {
    using P = TQuantParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.AbsFormulaList.clear();
                const int n = ReadCount(ini, s, "AbsFormulaListCount", 0);
                for (int i = 0; i < n; ++i)
                    p.AbsFormulaList.push_back(TQuanFormula{ini.readString(s, "AbsFormulaList", QStringLiteral("A"))});
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "AbsFormulaListCount", static_cast<long>(p.AbsFormulaList.size()));
                for (const TQuanFormula& f : p.AbsFormulaList) ini.writeString(s, "AbsFormulaList", f.Content);
            }};
}

const Fields<TQuantParam>& QuantFields() {
    using P = TQuantParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ExamMethod", &P::ExamMethod, 0),
            Int("ConcUnit", &P::ConcUnit, 0),
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 3),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("CalcTarget", &P::CalcTarget, 0),  // overridden after a read, see ReadQuant
            Int("CalcWay", &P::CalcWay, 0),
            Waves(&P::Waves),
            QuantCoefficients(),
            Bool("ZeroInsert", &P::ZeroInsert, false),
            Int("PowerCount", &P::PowerCount, 1),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("StandardCellCount", "StandardCell", &P::StandardCells),
            Cells("UnknownCellCount", "UnknownCell", &P::UnknownCells, &P::FirstCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("QuantFileName", &P::QuantFileName));
        f.push_back(QuantAbsFormulas());
        return f;
    }();
    return fields;
}

TQuantParam ReadQuant(const IniFile& ini) {
    TQuantParam p;
    // Fields the section does not hold start empty.
    p.MethodName.clear();
    p.Note.clear();
    p.R = 0;
    p.ConcFormulas.clear();
    ReadFields(ini, kQuant, QuantFields(), p);
    // Stored, but a loaded record always starts as "Abs = f(C)" with a
    // fitted curve.
    p.CalcTarget = 1;
    p.CalcWay = 0;
    return p;
}

// ---- [DNAProtParam] ----

// "FormulaCount", then "Formula<i>Content".
Entry<TDNAProtParam> DNAProtFormulas() {
    using P = TDNAProtParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.Formulas.clear();
                const int n = ReadCount(ini, s, "FormulaCount", 0);
                for (int i = 0; i < n; ++i) {
                    const QString content = ini.readString(s, Key("Formula", i, "Content"), NoneText(i));
                    p.Formulas.push_back(TDNAProtConcFormula{content});
                }
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
                for (size_t i = 0; i < p.Formulas.size(); ++i)
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
            }};
}

// Read as "WLCoef", written as "WlCoef" (the same key to the case-blind file).
Entry<TDNAProtParam> DNAProtCoef() {
    using P = TDNAProtParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.WLCoef = static_cast<float>(ini.readDouble(s, "WLCoef", 0.0));
            },
            [](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, "WlCoef", NumberText(p.WLCoef)); }};
}

const Fields<TDNAProtParam>& DNAProtFields() {
    using P = TDNAProtParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ExamMethod", &P::ExamMethod, 0),
            Int("ConcUnit", &P::ConcUnit, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Waves(&P::Waves),
            DNAProtFormulas(),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
            Bool("WlRevise", &P::WlRevise, false),
            DNAProtCoef(),
        };
        AddRepeatFields(f);
        f.push_back(Text("DNAFileName", &P::DNAFileName));
        return f;
    }();
    return fields;
}

// ---- [PesticideParam] ----

const Fields<TPesticideParam>& PesticideFields() {
    using P = TPesticideParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("Wavelength", &P::Wavelength, 410),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("PesticideFileName", &P::PesticideFileName));
        f.push_back(Bool("DoAverage", &P::DoAverage, true));
        return f;
    }();
    return fields;
}

// ---- [CellEmnParam] ----

const Fields<TCellEmnParam>& CellEmnFields() {
    using P = TCellEmnParam;
    static const Fields<P> fields = {
        Waves(&P::Waves),
        Cells("SampleCellCount", "SampleCell", &P::Cells),
        Bool("FCellEmnONOFF", &P::FCellEmnONOFF, false),
    };
    return fields;
}

// ---- [Basic] ----

struct HaveFlag {
    const char* key;
    bool TSysSettings::*member;
};

constexpr HaveFlag kHaveFlags[] = {
    {"HaveSpectrumParam", &TSysSettings::HaveSpectrumParam},
    {"HaveKineticsParam", &TSysSettings::HaveKineticsParam},
    {"HavePhotometricParam", &TSysSettings::HavePhotometricParam},
    {"HaveQuantParam", &TSysSettings::HaveQuantParam},
    {"HaveDNAProtParam", &TSysSettings::HaveDNAProtParam},
    {"HavePesticideParam", &TSysSettings::HavePesticideParam},
    {"HaveCellEmnParam", &TSysSettings::HaveCellEmnParam},
};

}  // namespace

TSysSettings::TSysSettings(const QString& programFolder) {
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isDir()) {
        programFolder_ = QDir(programFolder).absolutePath() + QLatin1Char('/');
        tempFolder_ = programFolder_ + QStringLiteral("Temp/");
        QDir().mkpath(tempFolder_);
        iniPath_ = programFolder_ + QStringLiteral("Settings.ini");
    } else {
        iniPath_ = QStringLiteral("Settings.ini");
    }
}

void TSysSettings::Load() {
    IniFile ini;
    ini.load(iniPath_);  // a missing file reads as empty: all defaults
    ReadAll(ini);
}

void TSysSettings::ReadAll(const IniFile& ini) {
    for (const HaveFlag& f : kHaveFlags) this->*f.member = ini.readBool(kBasic, f.key, false);
    spectrum_ = ReadRecord(ini, kSpectrum, SpectrumFields());
    kinetics_ = ReadRecord(ini, kKinetics, KineticsFields());
    photometric_ = ReadRecord(ini, kPhotometric, PhotometricFields());
    quant_ = ReadQuant(ini);
    dnaProt_ = ReadRecord(ini, kDNAProt, DNAProtFields());
    pesticide_ = ReadRecord(ini, kPesticide, PesticideFields());
    cellEmn_ = ReadRecord(ini, kCellEmn, CellEmnFields());
}

void TSysSettings::WriteAll(IniFile& ini) const {
    for (const HaveFlag& f : kHaveFlags) ini.writeBool(kBasic, f.key, this->*f.member);
    WriteFields(ini, kSpectrum, SpectrumFields(), spectrum_);
    WriteFields(ini, kKinetics, KineticsFields(), kinetics_);
    WriteFields(ini, kPhotometric, PhotometricFields(), photometric_);
    WriteFields(ini, kQuant, QuantFields(), quant_);
    WriteFields(ini, kDNAProt, DNAProtFields(), dnaProt_);
    WriteFields(ini, kPesticide, PesticideFields(), pesticide_);
    WriteFields(ini, kCellEmn, CellEmnFields(), cellEmn_);
}

bool TSysSettings::Save() {
    IniFile ini;
    ini.load(iniPath_);  // keep the sections the store does not own
    WriteAll(ini);
    const bool ok = ini.save(iniPath_);
    lastError_ = ok ? QString() : ini.errorText();
    return ok;
}

void TSysSettings::ReadChannelColors(QStringList& colors) const {
    IniFile ini;
    ini.load(iniPath_);
    colors.clear();
    const int n = ReadCount(ini, kSpectrum, "ChannelCount", 0);
    for (int i = 0; i < n; ++i) colors.push_back(ini.readString(kSpectrum, Key("C_", i), {}));
}

bool TSysSettings::WriteChannelColors(const QStringList& colors) {
    IniFile ini;
    ini.load(iniPath_);
    ini.writeInt(kSpectrum, "ChannelCount", static_cast<long>(colors.size()));
    for (qsizetype i = 0; i < colors.size(); ++i) ini.writeString(kSpectrum, Key("C_", static_cast<int>(i)), colors[i]);
    const bool ok = ini.save(iniPath_);
    lastError_ = ok ? QString() : ini.errorText();
    return ok;
}

void TSysSettings::SetSpectrumParam(const TSpectrumExamParam& p) {
    spectrum_ = p;
    HaveSpectrumParam = true;
}

void TSysSettings::SetKineticsParam(const TKineticsExamParam& p) {
    kinetics_ = p;
    HaveKineticsParam = true;
}

void TSysSettings::SetPhotometricParam(const TPhotometricParam& p) {
    photometric_ = p;
    HavePhotometricParam = true;
}

void TSysSettings::SetQuantParam(const TQuantParam& p) {
    quant_ = p;
    HaveQuantParam = true;
}

void TSysSettings::SetDNAProtParam(const TDNAProtParam& p) {
    dnaProt_ = p;
    HaveDNAProtParam = true;
}

void TSysSettings::SetPesticideParam(const TPesticideParam& p) {
    pesticide_ = p;
    HavePesticideParam = true;
}

void TSysSettings::GetCellEmnParam(TCellEmnParam& p) const {
    p.Waves = cellEmn_.Waves;
    p.Cells = cellEmn_.Cells;
    p.FCellEmnONOFF = cellEmn_.FCellEmnONOFF;
}

void TSysSettings::SetCellEmnParam(const TCellEmnParam& p) {
    cellEmn_.Waves = p.Waves;
    cellEmn_.Cells = p.Cells;
    cellEmn_.FCellEmnONOFF = p.FCellEmnONOFF;
    HaveCellEmnParam = true;
}

}  // namespace absorbix
