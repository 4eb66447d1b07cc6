#pragma once
// A printed report of a mode window: a template from "Report Template"
// (HTML with named objects, see docs/report-templates.md), the values of
// its named objects, a row section repeated over the rows of a table, and
// a plot picture. The report is shown in a print preview, printed, or
// written as PDF. Page head and foot texts repeat on every page.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "records/print_param.h"
#include "records/text_table.h"

class QPrinter;
class QTextDocument;
class QWidget;

namespace absorbix {

class TReport {
public:
    // Row value by name for data row `row` (0 = the first row handed to
    // setRows). Returning a null QString falls back to the default names.
    using RowValueFn = std::function<QString(const QString& name, int row)>;

    // Loads a template file (UTF-8). False with errorText() when the file
    // cannot be read.
    bool load(const QString& path);
    // Uses template text directly.
    void setTemplateText(const QString& html);
    const QString& templateText() const { return template_; }
    const QString& errorText() const { return error_; }

    // Named objects. Objects never set print empty; hidden objects remove
    // their <!--obj Name--> ... <!--/obj Name--> block.
    void setValue(const QString& name, const QString& text);
    QString value(const QString& name) const { return values_.value(name); }
    void setVisible(const QString& name, bool visible);

    // The objects every report shares: mmHeader / mmFooter (only when
    // enabled), mmTitle, mmSample, mmOperator, mmRemarks and mmPrintTime
    // (now, "yyyy-mm-dd hh:mm"); the orientation is taken for the page.
    void applyPrintParam(const TPrintParam& p);
    // "yyyy-mm-dd hh:mm".
    static QString ReportTime(const QDateTime& t);

    // Rows of the row section: rows first..last of the table (inclusive;
    // last -1 = to the end). Default row names: "RowNo" (1, 2, ...),
    // "Col<n>" (column n from 0) and "Cell<n>" (column n - 1).
    void setRows(const TextTable& table, int first = 0, int last = -1);
    void setRowValue(RowValueFn fn) { rowValue_ = std::move(fn); }
    int rowCount() const;

    // The plot picture shown by the object "Picture1" (and every other
    // name given to it). Kept in memory: the document carries it as a
    // resource, nothing is written to disk.
    void setPicture(const QString& name, const QImage& image);
    QImage picture(const QString& name) const { return pictures_.value(name); }
    // The width a picture takes on the page, in the layout's pixels (96 per
    // inch): the text width of a portrait or a landscape page.
    int pictureWidth() const { return orientation_ == 1 ? 900 : 620; }

    // 0 portrait, 1 landscape.
    void setOrientation(int orientation) { orientation_ = orientation; }
    int orientation() const { return orientation_; }

    // The filled-in HTML (pictures referenced by resource name).
    QString html() const;
    // A document for printing, with the pictures as resources.
    std::unique_ptr<QTextDocument> document() const;

    // Paints all pages on a printer (also a PDF printer). False when the
    // printer cannot be started.
    bool print(QPrinter* printer) const;
    // Writes the report as a PDF file. False with errorText() on failure.
    bool writePdf(const QString& fileName);
    // Asks for the printer first, then prints. False when cancelled or the
    // printer cannot be started.
    bool printWithDialog(QWidget* parent) const;
    // Shows the print preview (modal).
    void preview(QWidget* parent) const;

private:
    QString renderRows(const QString& section) const;
    QString rowValue(const QString& name, int row) const;

    QString template_;
    QString error_;
    QHash<QString, QString> values_;
    QSet<QString> hidden_;
    QHash<QString, QImage> pictures_;
    TextTable rows_;
    int firstRow_ = 0;
    int lastRow_ = -1;
    RowValueFn rowValue_;
    int orientation_ = 0;
};

}  // namespace absorbix
