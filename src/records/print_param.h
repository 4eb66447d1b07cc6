#pragma once
// Report header, footer and heading texts, one record for the whole program,
// kept in the [PrintEdit] section of Settings.ini.

#include <QString>
#include <cstdint>

namespace absorbix {

class IniFile;

struct TPrintParam {
    bool PrintHead = false;   // print the page header
    bool PrintFoot = false;   // print the page footer
    QString PageHead;
    QString PageFoot;
    QString PageTile;         // report title
    QString Sample;
    QString Remarks;
    QString Operator;
    uint8_t Orientation = 0;  // 0 portrait, 1 landscape

    bool operator==(const TPrintParam&) const = default;
};

// Reads [PrintEdit]; missing keys give the defaults above.
TPrintParam ReadPrintParam(const IniFile& ini);
void WritePrintParam(IniFile& ini, const TPrintParam& p);

// Report template for a mode ("spec_", "knit_", "pho_", "quan_", "DNAProt_",
// "Pesticide_"): "<folder>/Report Template/<prefix>portrait.frf" or
// "...landscape.frf", with "_cn" before ".frf" when the language file is in
// use. Empty for an orientation other than 0 and 1 (nothing is printed).
QString ReportTemplateFile(const QString& programFolder, const QString& prefix, int orientation,
                           bool languageFile);

}  // namespace absorbix
