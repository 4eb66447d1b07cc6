#pragma once
// The settings store: the last-used parameter record of every mode (acidity
// excepted), flags telling which of them were ever stored, the cell-correction
// settings and the spectrum channel colours, all in Settings.ini of the
// program folder. It reads the whole file at start-up, hands out copies and
// takes back changed records, and writes its sections again when asked. The
// main window's own sections ([Instrument], [Settings], [PrintEdit],
// [Language]) share the file; the store keeps them as they are.
//
// Two habits of the file format are kept on purpose, because existing files
// rely on them:
//  - [QuantitativeParam] keeps the absorbance formulas under one key
//    "AbsFormulaList" (so only the last one survives a save) plus a count;
//    a read repeats that text count times.
//  - [DNAProtParam] reads "WLCoef" and writes "WlCoef"; keys are case-blind,
//    so both name the same entry.

#include <QString>
#include <QStringList>

#include "instrument/cell_emn_param.h"
#include "modes/dnaprot/dnaprot_param.h"
#include "modes/kinetics/kinetics_param.h"
#include "modes/pesticide/pesticide_param.h"
#include "modes/photometric/photometric_param.h"
#include "modes/quant/quant_param.h"
#include "modes/spectrum/spectrum_param.h"

namespace absorbix {

class IniFile;

class TSysSettings {
public:
    // Lists longer than this in a settings file are taken as damaged and cut.
    static constexpr int kMaxListCount = 1000;

    // Remembers the program folder when it exists and creates its "Temp"
    // subfolder; the ini file is Settings.ini there (the bare name when the
    // folder does not exist).
    explicit TSysSettings(const QString& programFolder);

    // Reads every section; a missing file or key gives the defaults.
    void Load();
    // Writes [Basic] and the seven record sections, keeping every other
    // section of the file. A file that cannot be written keeps its old
    // content; the result tells whether the write succeeded.
    bool Save();

    // Spectrum channel colours, "ChannelCount" and "C_0", "C_1", ... in
    // [SpectrumParam]. Read replaces the list's content.
    void ReadChannelColors(QStringList& colors) const;
    bool WriteChannelColors(const QStringList& colors);

    // Getters copy the stored record out; setters copy it in and set the
    // mode's Have flag.
    TSpectrumExamParam GetSpectrumParam() const { return spectrum_; }
    void SetSpectrumParam(const TSpectrumExamParam& p);
    TKineticsExamParam GetKineticsParam() const { return kinetics_; }
    void SetKineticsParam(const TKineticsExamParam& p);
    TPhotometricParam GetPhotometricParam() const { return photometric_; }
    void SetPhotometricParam(const TPhotometricParam& p);
    TQuantParam GetQuantParam() const { return quant_; }
    void SetQuantParam(const TQuantParam& p);
    TDNAProtParam GetDNAProtParam() const { return dnaProt_; }
    void SetDNAProtParam(const TDNAProtParam& p);
    TPesticideParam GetPesticideParam() const { return pesticide_; }
    void SetPesticideParam(const TPesticideParam& p);
    // The cell-correction record travels as its two lists and the switch;
    // the caller's RefPos is left alone.
    void GetCellEmnParam(TCellEmnParam& p) const;
    void SetCellEmnParam(const TCellEmnParam& p);

    const QString& ProgramFolder() const { return programFolder_; }
    const QString& TempFolder() const { return tempFolder_; }
    const QString& IniPath() const { return iniPath_; }
    const QString& LastError() const { return lastError_; }

    bool HaveSpectrumParam = false;
    bool HaveKineticsParam = false;
    bool HavePhotometricParam = false;
    bool HaveQuantParam = false;
    bool HaveDNAProtParam = false;
    bool HavePesticideParam = false;
    bool HaveCellEmnParam = false;

private:
    void ReadAll(const IniFile& ini);
    void WriteAll(IniFile& ini) const;

    TSpectrumExamParam spectrum_;
    TKineticsExamParam kinetics_;
    TPhotometricParam photometric_;
    TQuantParam quant_;
    TDNAProtParam dnaProt_;
    TPesticideParam pesticide_;
    TCellEmnParam cellEmn_;
    QString programFolder_;
    QString tempFolder_;
    QString iniPath_;
    QString lastError_;
};

}  // namespace absorbix
