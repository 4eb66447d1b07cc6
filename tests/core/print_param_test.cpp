// Report texts in [PrintEdit] and the report template names.

#include <gtest/gtest.h>

#include "records/ini_file.h"
#include "records/print_param.h"

using namespace absorbix;

TEST(PrintParam, PrintEditKeys) {
    IniFile ini;
    // An empty ini reads as a default TPrintParam, so a missing [PrintEdit] section gives the
    // defaults.
    EXPECT_EQ(ReadPrintParam(ini), TPrintParam{});

    TPrintParam p{true, false, QStringLiteral("Lab 4"), QStringLiteral("page end"), QString::fromUtf8("标题"),
                  QStringLiteral("S-12"), QStringLiteral("none"), QStringLiteral("Ann"), 1};
    WritePrintParam(ini, p);
    const std::string text = ini.text();
    for (const char* line : {"[PrintEdit]", "PrintHead=1", "PrintFoot=0", "PageHead=Lab 4", "PageFoot=page end",
                             "Sample=S-12", "Remarks=none", "Operator=Ann", "Orientation=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    IniFile back;
    back.loadText(text);
    EXPECT_EQ(ReadPrintParam(back), p);

    // Section and key names match without regard to case. An Orientation that is not a number
    // reads as 0, while the valid PrintHead key is still taken.
    back.loadText("[printedit]\nprinthead=1\norientation=x\n");
    const TPrintParam q = ReadPrintParam(back);
    EXPECT_TRUE(q.PrintHead);
    EXPECT_EQ(q.Orientation, 0);
}

TEST(PrintParam, ReportTemplateFile) {
    // Orientation 0 gives "portrait" and 1 gives "landscape", and the last flag appends "_cn"; any
    // other orientation, such as 2, gives an empty name.
    EXPECT_EQ(ReportTemplateFile(QStringLiteral("/p"), QStringLiteral("DNAProt_"), 0, false),
              QStringLiteral("/p/Report Template/DNAProt_portrait.frf"));
    EXPECT_EQ(ReportTemplateFile(QStringLiteral("/p"), QStringLiteral("Pesticide_"), 1, true),
              QStringLiteral("/p/Report Template/Pesticide_landscape_cn.frf"));
    EXPECT_TRUE(ReportTemplateFile(QStringLiteral("/p"), QStringLiteral("spec_"), 2, false).isEmpty());
}
