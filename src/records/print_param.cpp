/*
 * Reads and writes the print settings record as keys of the [PrintEdit] section through IniFile,
 * and builds the path of a report template from a mode prefix, an orientation and the language
 * choice. Both directions use the same key names.
 */
#include "records/print_param.h"

#include <QDir>

#include "records/ini_file.h"

namespace absorbix {

namespace {
const std::string kSection = "PrintEdit";
}

TPrintParam ReadPrintParam(const IniFile& ini) {
    TPrintParam p;
    // readBool goes through readInt, so any nonzero decimal or hex integer reads as true, and text
    // that is no integer gives the default false.
    p.PrintHead = ini.readBool(kSection, "PrintHead", false);
    p.PrintFoot = ini.readBool(kSection, "PrintFoot", false);
    p.PageHead = ini.readString(kSection, "PageHead");
    p.PageFoot = ini.readString(kSection, "PageFoot");
    p.PageTile = ini.readString(kSection, "PageTile");
    p.Sample = ini.readString(kSection, "Sample");
    p.Remarks = ini.readString(kSection, "Remarks");
    p.Operator = ini.readString(kSection, "Operator");
    // The stored integer is cut to 8 bits, so 256 reads as 0 and 257 as 1.
    p.Orientation = static_cast<uint8_t>(ini.readInt(kSection, "Orientation", 0));
    return p;
}

void WritePrintParam(IniFile& ini, const TPrintParam& p) {
    ini.writeBool(kSection, "PrintHead", p.PrintHead);
    ini.writeBool(kSection, "PrintFoot", p.PrintFoot);
    ini.writeString(kSection, "PageHead", p.PageHead);
    ini.writeString(kSection, "PageFoot", p.PageFoot);
    ini.writeString(kSection, "PageTile", p.PageTile);
    ini.writeString(kSection, "Sample", p.Sample);
    ini.writeString(kSection, "Remarks", p.Remarks);
    ini.writeString(kSection, "Operator", p.Operator);
    ini.writeInt(kSection, "Orientation", p.Orientation);
}

QString ReportTemplateFile(const QString& programFolder, const QString& prefix, int orientation,
                           bool languageFile) {
    if (orientation != 0 && orientation != 1) return {};
    // Prefix "spec_", orientation 1 and the language file in use give "spec_landscape_cn.frf"
    // under the "Report Template" folder.
    const QString name = prefix + (orientation == 0 ? QStringLiteral("portrait") : QStringLiteral("landscape")) +
                         (languageFile ? QStringLiteral("_cn") : QString()) + QStringLiteral(".frf");
    return QDir(programFolder).filePath(QStringLiteral("Report Template/") + name);
}

}  // namespace absorbix
