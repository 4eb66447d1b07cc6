// Reports: template filling (named objects, hidden blocks, row section,
// picture) and a PDF whose text carries the values.
#include <gtest/gtest.h>

#include <QFile>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include "records/print_param.h"
#include "shell/report/form_report_edit.h"
#include "kit/report.h"

namespace absorbix {
namespace {

// Rows builds a three-by-three table whose row 0 holds headings and rows 1 and 2 hold readings;
// the cell "<1>" is there to check that cell text is HTML-escaped.
TextTable Rows() {
    TextTable t(3, 3);
    const char* cells[3][3] = {{"Index", "Wavelength(nm)", "Abs"}, {"1", "546.0", "0.512"}, {"2", "600.5", "<1>"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.SetCell(r, c, cells[r][c]);
    return t;
}

// One template covers each fill rule. A name inside spaces ({{ mmSample }}) is still found, a name
// never set ({{Unset}}) becomes empty, a hidden obj block is dropped with all its text, and the
// rows section is repeated once for each data row.
TEST(ReportTest, FillsObjectsRowsAndHiddenBlocks) {
    TReport report;
    report.setTemplateText(
        "<h1>{{mmTitle}}</h1><p>{{ mmSample }}|{{Unset}}|</p>"
        "<!--obj Memo2--><p>MEMO {{Memo2}}</p><!--/obj Memo2-->"
        "<table><!--rows--><tr><td>{{RowNo}}</td><td>{{Cell2}}</td><td>{{Col2}}</td><td>{{Extra}}</td></tr><!--/rows--></table>");
    // The title carries & < and >, which must come out escaped in the HTML.
    report.setValue("mmTitle", "Scan & <check>");
    report.setValue("mmSample", "S-1");
    report.setValue("Memo2", "x");
    report.setVisible("Memo2", false);
    // With 1 as the second argument the heading row is not rendered: only the two reading rows
    // appear, numbered 1 and 2 by {{RowNo}}.
    report.setRows(Rows(), 1);
    // The callback gets the placeholder name and a data-row index that starts at 0, so {{Extra}}
    // becomes E0 and then E1.
    report.setRowValue([](const QString& name, int row) {
        return name == "Extra" ? QStringLiteral("E%1").arg(row) : QString();
    });
    const QString html = report.html();
    EXPECT_TRUE(html.contains("<h1>Scan &amp; &lt;check&gt;</h1>"));
    EXPECT_TRUE(html.contains("<p>S-1||</p>"));
    EXPECT_FALSE(html.contains("MEMO"));
    // In each filled row {{Cell2}} became the second column (546.0) and {{Col2}} the third
    // (0.512).
    EXPECT_TRUE(html.contains("<tr><td>1</td><td>546.0</td><td>0.512</td><td>E0</td></tr>"));
    EXPECT_TRUE(html.contains("<tr><td>2</td><td>600.5</td><td>&lt;1&gt;</td><td>E1</td></tr>"));
    EXPECT_EQ(report.rowCount(), 2);
}

// applyPrintParam turns the print settings into named values (mmHeader, mmFooter, mmOperator) and
// into the report orientation.
TEST(ReportTest, PrintParamFillsTheSharedObjects) {
    TPrintParam p;
    p.PageHead = "Lab head";
    p.PageFoot = "Lab foot";
    p.PrintHead = false;
    p.PrintFoot = true;
    p.PageTile = "Title";
    p.Operator = "Ann";
    p.Orientation = 1;
    TReport report;
    report.applyPrintParam(p);
    // PrintHead is false, so mmHeader stays empty even though PageHead has text.
    EXPECT_EQ(report.value("mmHeader"), "");  // not enabled
    EXPECT_EQ(report.value("mmFooter"), "Lab foot");
    EXPECT_EQ(report.value("mmOperator"), "Ann");
    EXPECT_EQ(report.orientation(), 1);
    // ReportTime writes yyyy-MM-dd hh:mm with zero padding: 5 March 2024 at 7:08 becomes
    // 2024-03-05 07:08.
    EXPECT_EQ(TReport::ReportTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8))), "2024-03-05 07:08");
}

// Six mode prefixes, two orientations and cn false or true give 24 templates. Each one must load
// and hold the title, data-mode and picture placeholders, the rows marker and {{Cell1}}.
TEST(ReportTest, ShippedTemplatesExistForEveryModeAndCarryTheObjects) {
    const QString folder = QStringLiteral(ABSORBIX_DEFAULTS_DIR "");
    for (const char* prefix : {"spec_", "knit_", "pho_", "quan_", "DNAProt_", "Pesticide_"})
        for (int orientation : {0, 1})
            for (bool cn : {false, true}) {
                const QString file = ReportTemplateFile(folder, prefix, orientation, cn);
                TReport report;
                ASSERT_TRUE(report.load(file)) << file.toStdString();
                for (const char* name : {"{{mmTitle}}", "{{mmDataMode}}", "{{Picture1}}", "<!--rows-->", "{{Cell1}}"})
                    EXPECT_TRUE(report.templateText().contains(name)) << file.toStdString() << " " << name;
            }
}

// End to end: the shipped portrait spectrum template is filled from print settings, values, rows
// and a picture, written as PDF, and its text is read back.
TEST(ReportTest, PdfCarriesTheValuesAndThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TReport report;
    ASSERT_TRUE(report.load(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/spec_portrait.frf")));
    TPrintParam p;
    p.PrintHead = true;
    p.PageHead = "Quality Lab North";
    p.PrintFoot = true;
    p.PageFoot = "Batch record 77";
    p.PageTile = "Holmium check";
    p.Sample = "Filter HO-12";
    p.Operator = "Dana Ito";
    report.applyPrintParam(p);
    report.setValue("mmDataMode", "Abs");
    report.setValue("mmScanSpeed", "Middle");
    report.setRows(Rows());
    QImage plot(400, 200, QImage::Format_RGB32);
    plot.fill(Qt::white);
    // setPicture puts an img tag with a report-picture: URL into the HTML and stores the image
    // under that URL as a resource of the document, so the PDF can draw it.
    report.setPicture("Picture1", plot);
    EXPECT_TRUE(report.html().contains("<img src=\"report-picture:Picture1\""));
    auto doc = report.document();
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl("report-picture:Picture1")).isNull());

    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(report.writePdf(pdf)) << report.errorText().toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with the five bytes %PDF-.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    // Without pdftotext the test stops here as skipped; the HTML, resource and file-header checks
    // above have already run.
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext not installed; the HTML was checked above";
    QProcess proc;
    // The output file "-" sends the extracted text to standard output, where it is read below;
    // -layout keeps the page layout.
    proc.start(tool, {"-layout", pdf, "-"});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    for (const char* value : {"Holmium check", "Filter HO-12", "Dana Ito", "Middle", "Quality Lab North",
                              "Batch record 77", "546.0", "0.512"})
        EXPECT_TRUE(text.contains(value)) << value << "\n" << text.toStdString();
    // Matches "1/1" with any spacing, the page-number text of a one-page report.
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s*/\\s*1"))) << "page number";
}

// TFormReportEdit works on a copy: param() returns the edited values, and the TPrintParam passed
// in stays unchanged.
TEST(ReportTest, ReportEditReturnsTheEditedCopy) {
    TPrintParam p;
    p.PageTile = "Old";
    TFormReportEdit d(p);
    d.titleEdit()->setText("New");
    d.headBox()->setChecked(true);
    // The landscape button gives Orientation 1, the same value that orientation() reported above.
    d.landscapeButton()->setChecked(true);
    const TPrintParam edited = d.param();
    EXPECT_EQ(edited.PageTile, "New");
    EXPECT_TRUE(edited.PrintHead);
    EXPECT_EQ(edited.Orientation, 1);
    EXPECT_EQ(p.PageTile, "Old");
}

}  // namespace
}  // namespace absorbix
