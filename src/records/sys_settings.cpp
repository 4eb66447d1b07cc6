#include "records/sys_settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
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

// Wavelength list: count key, then "Wave" + index from 0, entry i defaulting
// to 5000 + 10 i.
std::vector<int32_t> ReadWaves(const IniFile& ini, const std::string& s) {
    std::vector<int32_t> out;
    const int n = ReadCount(ini, s, "WaveCount", 0);
    for (int i = 0; i < n; ++i) out.push_back(static_cast<int32_t>(ini.readInt(s, Key("Wave", i), 5000 + 10 * i)));
    return out;
}

void WriteWaves(IniFile& ini, const std::string& s, const std::vector<int32_t>& waves) {
    ini.writeInt(s, "WaveCount", static_cast<long>(waves.size()));
    for (size_t i = 0; i < waves.size(); ++i) ini.writeInt(s, Key("Wave", static_cast<int>(i)), waves[i]);
}

// Cell list: count key (default 1), then prefix + number from 1, each 1.
std::vector<int32_t> ReadCells(const IniFile& ini, const std::string& s, const char* countKey, const char* prefix) {
    std::vector<int32_t> out;
    const int n = ReadCount(ini, s, countKey, 1);
    for (int i = 1; i <= n; ++i) out.push_back(static_cast<int32_t>(ini.readInt(s, Key(prefix, i), 1)));
    return out;
}

void WriteCells(IniFile& ini, const std::string& s, const char* countKey, const char* prefix,
                const std::vector<int32_t>& cells) {
    ini.writeInt(s, countKey, static_cast<long>(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) ini.writeInt(s, Key(prefix, static_cast<int>(i) + 1), cells[i]);
}

uint16_t FirstOr(const std::vector<int32_t>& list, uint16_t def) {
    return list.empty() ? def : static_cast<uint16_t>(list.front());
}

QString NoneText(int i) { return QStringLiteral("None") + QString::number(i + 1); }

template <class T>
T Int(const IniFile& ini, const std::string& s, const char* key, long def) {
    return static_cast<T>(ini.readInt(s, key, def));
}

// ---- [SpectrumParam] ----

TSpectrumExamParam ReadSpectrum(const IniFile& ini) {
    const std::string& s = kSpectrum;
    TSpectrumExamParam p;
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 2);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    p.WaveMin = Int<int32_t>(ini, s, "WaveMin", 200);
    p.WaveMax = Int<int32_t>(ini, s, "WaveMax", 200);
    p.ResultMin = static_cast<float>(ini.readDouble(s, "ResultMin", 0.01));
    p.ResultMax = ini.readDouble(s, "ResultMax", 0.01);
    p.Stepping = Int<uint16_t>(ini, s, "Stepping", 1);
    p.TestReferTimes = Int<uint16_t>(ini, s, "TestReferTimes", 0);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.SampleCells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.SampleCell = FirstOr(p.SampleCells, 1);
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.SpecFileName = ini.readString(s, "SpecFileName", {});
    p.Overlay = ini.readBool(s, "Overlay", false);
    return p;
}

void WriteSpectrum(IniFile& ini, const TSpectrumExamParam& p) {
    const std::string& s = kSpectrum;
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    ini.writeInt(s, "WaveMin", p.WaveMin);
    ini.writeInt(s, "WaveMax", p.WaveMax);
    ini.writeString(s, "ResultMin", NumberText(p.ResultMin));
    ini.writeString(s, "ResultMax", NumberText(p.ResultMax));
    ini.writeInt(s, "Stepping", p.Stepping);
    ini.writeInt(s, "TestReferTimes", p.TestReferTimes);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.SampleCells);
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "SpecFileName", p.SpecFileName);
    ini.writeBool(s, "Overlay", p.Overlay);
}

// ---- [KineticsParam] ----

TKineticsExamParam ReadKinetics(const IniFile& ini) {
    const std::string& s = kKinetics;
    TKineticsExamParam p;
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 2);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    p.WaveLength = Int<int32_t>(ini, s, "WaveLength", 550);
    p.TimeInternal = Int<uint16_t>(ini, s, "TimeInternal", 1);
    p.TimeCount = Int<int32_t>(ini, s, "TimeCount", 60);
    p.ResultMin = static_cast<float>(ini.readDouble(s, "ResultMin", 0.0));
    p.ResultMax = ini.readDouble(s, "ResultMax", 0.1);
    p.TestReferTimes = Int<uint16_t>(ini, s, "TestReferTimes", 0);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.SampleCells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.SampleCell = FirstOr(p.SampleCells, 1);
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.KinetFileName = ini.readString(s, "KinetFileName", {});
    p.Overlay = ini.readBool(s, "Overlay", false);
    return p;
}

void WriteKinetics(IniFile& ini, const TKineticsExamParam& p) {
    const std::string& s = kKinetics;
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    ini.writeInt(s, "WaveLength", p.WaveLength);
    ini.writeInt(s, "TimeInternal", p.TimeInternal);
    ini.writeInt(s, "TimeCount", p.TimeCount);
    ini.writeString(s, "ResultMin", NumberText(p.ResultMin));
    ini.writeString(s, "ResultMax", NumberText(p.ResultMax));
    ini.writeInt(s, "TestReferTimes", p.TestReferTimes);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.SampleCells);
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "KinetFileName", p.KinetFileName);
    ini.writeBool(s, "Overlay", p.Overlay);
}

// ---- [PhotometricParam] ----

TPhotometricParam ReadPhotometric(const IniFile& ini) {
    const std::string& s = kPhotometric;
    TPhotometricParam p;
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 2);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    p.Waves = ReadWaves(ini, s);
    p.Formulas.clear();
    const int n = ReadCount(ini, s, "FormulaCount", 0);
    for (int i = 0; i < n; ++i)
        p.Formulas.push_back(TFormula{ini.readString(s, Key("Formula", i, "Title"), NoneText(i)),
                                      ini.readString(s, Key("Formula", i, "Content"), NoneText(i))});
    p.ReferScanRepeat = ini.readBool(s, "ReferScanRepeat", false);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.SampleCells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.FirstSampleCell = FirstOr(p.SampleCells, 1);
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.PhotFileName = ini.readString(s, "PhotFileName", {});
    p.DoAverage = ini.readBool(s, "DoAverage", true);
    return p;
}

void WritePhotometric(IniFile& ini, const TPhotometricParam& p) {
    const std::string& s = kPhotometric;
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    WriteWaves(ini, s, p.Waves);
    ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
    for (size_t i = 0; i < p.Formulas.size(); ++i) {
        ini.writeString(s, Key("Formula", static_cast<int>(i), "Title"), p.Formulas[i].Title);
        ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
    }
    ini.writeBool(s, "ReferScanRepeat", p.ReferScanRepeat);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.SampleCells);
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "PhotFileName", p.PhotFileName);
    ini.writeBool(s, "DoAverage", p.DoAverage);
}

// ---- [QuantitativeParam] ----

TQuantParam ReadQuant(const IniFile& ini) {
    const std::string& s = kQuant;
    TQuantParam p;
    // Fields the section does not hold start empty.
    p.MethodName.clear();
    p.Note.clear();
    p.R = 0;
    p.ConcFormulas.clear();
    p.ExamMethod = Int<uint8_t>(ini, s, "ExamMethod", 0);
    p.ConcUnit = Int<uint8_t>(ini, s, "ConcUnit", 0);
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 3);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    // Stored, but a loaded record always starts as "Abs = f(C)" with a
    // fitted curve.
    (void)ini.readInt(s, "CalcTarget", 0);
    (void)ini.readInt(s, "CalcWay", 0);
    p.CalcTarget = 1;
    p.CalcWay = 0;
    p.Waves = ReadWaves(ini, s);
    p.KList.clear();
    const int kCount = ReadCount(ini, s, "KCount", 0);
    for (int i = 0; i < kCount; ++i) p.KList.push_back(NumberText(ini.readDouble(s, Key("K", i), 0.0)));
    p.ZeroInsert = ini.readBool(s, "ZeroInsert", false);
    p.PowerCount = Int<uint16_t>(ini, s, "PowerCount", 1);
    p.ReferScanRepeat = ini.readBool(s, "ReferScanRepeat", false);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.StandardCells = ReadCells(ini, s, "StandardCellCount", "StandardCell");
    p.UnknownCells = ReadCells(ini, s, "UnknownCellCount", "UnknownCell");
    p.FirstCell = FirstOr(p.UnknownCells, 1);
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.QuantFileName = ini.readString(s, "QuantFileName", {});
    p.AbsFormulaList.clear();
    const int fCount = ReadCount(ini, s, "AbsFormulaListCount", 0);
    for (int i = 0; i < fCount; ++i)
        p.AbsFormulaList.push_back(TQuanFormula{ini.readString(s, "AbsFormulaList", QStringLiteral("A"))});
    return p;
}

void WriteQuant(IniFile& ini, const TQuantParam& p) {
    const std::string& s = kQuant;
    ini.writeInt(s, "ExamMethod", p.ExamMethod);
    ini.writeInt(s, "ConcUnit", p.ConcUnit);
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    ini.writeInt(s, "CalcTarget", p.CalcTarget);
    ini.writeInt(s, "CalcWay", p.CalcWay);
    WriteWaves(ini, s, p.Waves);
    ini.writeInt(s, "KCount", static_cast<long>(p.KList.size()));
    for (qsizetype i = 0; i < p.KList.size(); ++i) ini.writeString(s, Key("K", static_cast<int>(i)), p.KList[i]);
    ini.writeBool(s, "ZeroInsert", p.ZeroInsert);
    ini.writeInt(s, "PowerCount", p.PowerCount);
    ini.writeBool(s, "ReferScanRepeat", p.ReferScanRepeat);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "StandardCellCount", "StandardCell", p.StandardCells);
    WriteCells(ini, s, "UnknownCellCount", "UnknownCell", p.UnknownCells);
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "QuantFileName", p.QuantFileName);
    ini.writeInt(s, "AbsFormulaListCount", static_cast<long>(p.AbsFormulaList.size()));
    // One key for every formula: the last one written is what stays.
    for (const TQuanFormula& f : p.AbsFormulaList) ini.writeString(s, "AbsFormulaList", f.Content);
}

// ---- [DNAProtParam] ----

TDNAProtParam ReadDNAProt(const IniFile& ini) {
    const std::string& s = kDNAProt;
    TDNAProtParam p;
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ExamMethod = Int<uint8_t>(ini, s, "ExamMethod", 0);
    p.ConcUnit = Int<uint8_t>(ini, s, "ConcUnit", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 2);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    p.Waves = ReadWaves(ini, s);
    p.Formulas.clear();
    const int n = ReadCount(ini, s, "FormulaCount", 0);
    for (int i = 0; i < n; ++i)
        p.Formulas.push_back(TDNAProtConcFormula{ini.readString(s, Key("Formula", i, "Content"), NoneText(i))});
    p.ReferScanRepeat = ini.readBool(s, "ReferScanRepeat", false);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.SampleCells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.FirstSampleCell = FirstOr(p.SampleCells, 1);
    p.WlRevise = ini.readBool(s, "WlRevise", false);
    p.WLCoef = static_cast<float>(ini.readDouble(s, "WLCoef", 0.0));
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.DNAFileName = ini.readString(s, "DNAFileName", {});
    return p;
}

void WriteDNAProt(IniFile& ini, const TDNAProtParam& p) {
    const std::string& s = kDNAProt;
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ExamMethod", p.ExamMethod);
    ini.writeInt(s, "ConcUnit", p.ConcUnit);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    WriteWaves(ini, s, p.Waves);
    ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
    for (size_t i = 0; i < p.Formulas.size(); ++i)
        ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
    ini.writeBool(s, "ReferScanRepeat", p.ReferScanRepeat);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.SampleCells);
    ini.writeBool(s, "WlRevise", p.WlRevise);
    ini.writeString(s, "WlCoef", NumberText(p.WLCoef));
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "DNAFileName", p.DNAFileName);
}

// ---- [PesticideParam] ----

TPesticideParam ReadPesticide(const IniFile& ini) {
    const std::string& s = kPesticide;
    TPesticideParam p;
    p.ResultType = Int<uint8_t>(ini, s, "ResultType", 0);
    p.ResultDecimal = Int<uint16_t>(ini, s, "ResultDecimal", 2);
    p.ScanSpeed = Int<uint8_t>(ini, s, "ScanSpeed", 0);
    p.Wavelength = Int<int32_t>(ini, s, "Wavelength", 410);
    p.ReferScanRepeat = ini.readBool(s, "ReferScanRepeat", false);
    p.ReferCellNo = Int<uint16_t>(ini, s, "ReferCellNo", 1);
    p.SampleCells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.FirstSampleCell = FirstOr(p.SampleCells, 1);
    p.ScanMode = Int<uint8_t>(ini, s, "ScanMode", 0);
    p.SaveMode = Int<uint8_t>(ini, s, "SaveMode", 0);
    p.ReapeatTimes = Int<uint16_t>(ini, s, "ReapeatTimes", 1);
    p.TimeInterval = Int<uint16_t>(ini, s, "TimeInterval", 1);
    p.PesticideFileName = ini.readString(s, "PesticideFileName", {});
    p.DoAverage = ini.readBool(s, "DoAverage", true);
    return p;
}

void WritePesticide(IniFile& ini, const TPesticideParam& p) {
    const std::string& s = kPesticide;
    ini.writeInt(s, "ResultType", p.ResultType);
    ini.writeInt(s, "ResultDecimal", p.ResultDecimal);
    ini.writeInt(s, "ScanSpeed", p.ScanSpeed);
    ini.writeInt(s, "Wavelength", p.Wavelength);
    ini.writeBool(s, "ReferScanRepeat", p.ReferScanRepeat);
    ini.writeInt(s, "ReferCellNo", p.ReferCellNo);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.SampleCells);
    ini.writeInt(s, "ScanMode", p.ScanMode);
    ini.writeInt(s, "SaveMode", p.SaveMode);
    ini.writeInt(s, "ReapeatTimes", p.ReapeatTimes);
    ini.writeInt(s, "TimeInterval", p.TimeInterval);
    ini.writeString(s, "PesticideFileName", p.PesticideFileName);
    ini.writeBool(s, "DoAverage", p.DoAverage);
}

// ---- [CellEmnParam] ----

TCellEmnParam ReadCellEmn(const IniFile& ini) {
    const std::string& s = kCellEmn;
    TCellEmnParam p;
    p.Waves = ReadWaves(ini, s);
    p.Cells = ReadCells(ini, s, "SampleCellCount", "SampleCell");
    p.RefPos = 0;
    p.FCellEmnONOFF = ini.readBool(s, "FCellEmnONOFF", false);
    return p;
}

void WriteCellEmn(IniFile& ini, const TCellEmnParam& p) {
    const std::string& s = kCellEmn;
    WriteWaves(ini, s, p.Waves);
    WriteCells(ini, s, "SampleCellCount", "SampleCell", p.Cells);
    ini.writeBool(s, "FCellEmnONOFF", p.FCellEmnONOFF);
}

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
    HaveSpectrumParam = ini.readBool(kBasic, "HaveSpectrumParam", false);
    HaveKineticsParam = ini.readBool(kBasic, "HaveKineticsParam", false);
    HavePhotometricParam = ini.readBool(kBasic, "HavePhotometricParam", false);
    HaveQuantParam = ini.readBool(kBasic, "HaveQuantParam", false);
    HaveDNAProtParam = ini.readBool(kBasic, "HaveDNAProtParam", false);
    HavePesticideParam = ini.readBool(kBasic, "HavePesticideParam", false);
    HaveCellEmnParam = ini.readBool(kBasic, "HaveCellEmnParam", false);
    spectrum_ = ReadSpectrum(ini);
    kinetics_ = ReadKinetics(ini);
    photometric_ = ReadPhotometric(ini);
    quant_ = ReadQuant(ini);
    dnaProt_ = ReadDNAProt(ini);
    pesticide_ = ReadPesticide(ini);
    cellEmn_ = ReadCellEmn(ini);
}

void TSysSettings::WriteAll(IniFile& ini) const {
    ini.writeBool(kBasic, "HaveSpectrumParam", HaveSpectrumParam);
    ini.writeBool(kBasic, "HaveKineticsParam", HaveKineticsParam);
    ini.writeBool(kBasic, "HavePhotometricParam", HavePhotometricParam);
    ini.writeBool(kBasic, "HaveQuantParam", HaveQuantParam);
    ini.writeBool(kBasic, "HaveDNAProtParam", HaveDNAProtParam);
    ini.writeBool(kBasic, "HavePesticideParam", HavePesticideParam);
    ini.writeBool(kBasic, "HaveCellEmnParam", HaveCellEmnParam);
    WriteSpectrum(ini, spectrum_);
    WriteKinetics(ini, kinetics_);
    WritePhotometric(ini, photometric_);
    WriteQuant(ini, quant_);
    WriteDNAProt(ini, dnaProt_);
    WritePesticide(ini, pesticide_);
    WriteCellEmn(ini, cellEmn_);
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
