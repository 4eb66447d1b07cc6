/*
 * Fills an HTML template in memory and prints it. html() works in three passes: blocks of hidden
 * objects are cut out, each rows section is repeated once per table row with rowValue supplying
 * the names, and the remaining {{Name}} placeholders become escaped values or picture tags.
 * document() turns that HTML into a QTextDocument that carries the pictures as resources. print()
 * lays it out in 96-dpi units and paints it page by page with head, foot and page number, and
 * writePdf, printWithDialog and preview all end in print().
 */
#include "kit/report.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace absorbix {

namespace {

const QString kPictureScheme = QStringLiteral("report-picture");

// The custom scheme keeps picture URLs apart from files; document() registers the images under
// these same URLs, so an img tag resolves to memory.
QUrl PictureUrl(const QString& name) { return QUrl(kPictureScheme + QStringLiteral(":") + name); }

// {{Name}}: letters, digits and "_".
const QRegularExpression& PlaceholderRe() {
    // Spaces inside the braces are allowed, so "{{ mmTitle }}" yields the name mmTitle.
    static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\}\\}"));
    return re;
}

template <class Fn>
QString ReplacePlaceholders(const QString& text, Fn valueOf) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    auto it = PlaceholderRe().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between matches unchanged and swaps each match for valueOf(name): "A
        // {{X}} B" becomes "A " + valueOf("X") + " B".
        out += text.mid(at, m.capturedStart() - at);
        out += valueOf(m.captured(1));
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

// Escaped so that a value's < and & print as text; newlines become <br> so multi-line remarks keep
// their breaks.
QString Escape(const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

}  // namespace

bool TReport::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot read the report template %1: %2").arg(QFileInfo(path).fileName(), f.errorString());
        return false;
    }
    // On a read failure the previous template stays; on success any earlier error is cleared.
    template_ = QString::fromUtf8(f.readAll());
    error_.clear();
    return true;
}

void TReport::setTemplateText(const QString& html) { template_ = html; }

void TReport::setValue(const QString& name, const QString& text) { values_[name] = text; }

void TReport::setVisible(const QString& name, bool visible) {
    if (visible) hidden_.remove(name);
    else hidden_.insert(name);
}

QString TReport::ReportTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

void TReport::applyPrintParam(const TPrintParam& p) {
    setValue(QStringLiteral("mmHeader"), p.PrintHead ? p.PageHead : QString());
    setValue(QStringLiteral("mmFooter"), p.PrintFoot ? p.PageFoot : QString());
    setValue(QStringLiteral("mmTitle"), p.PageTile);
    setValue(QStringLiteral("mmSample"), p.Sample);
    setValue(QStringLiteral("mmOperator"), p.Operator);
    setValue(QStringLiteral("mmRemarks"), p.Remarks);
    setValue(QStringLiteral("mmPrintTime"), ReportTime(QDateTime::currentDateTime()));
    orientation_ = p.Orientation;
}

void TReport::setRows(const TextTable& table, int first, int last) {
    rows_ = table;
    // With a 5-row table, setRows(t, 2, 10) clamps last to 4 and rowCount gives 3. An empty table
    // gives lastRow -1 and rowCount 0.
    firstRow_ = std::max(first, 0);
    lastRow_ = last < 0 ? table.RowCount() - 1 : std::min(last, table.RowCount() - 1);
}

int TReport::rowCount() const { return std::max(0, lastRow_ - firstRow_ + 1); }

void TReport::setPicture(const QString& name, const QImage& image) { pictures_[name] = image; }

QString TReport::rowValue(const QString& name, int row) const {
    if (rowValue_) {
        const QString v = rowValue_(name, row);
        // Only a null string falls back; an empty but non-null one is printed as empty.
        if (!v.isNull()) return v;
    }
    const int r = firstRow_ + row;
    // RowNo counts from the first row handed to setRows, not from the table's first row.
    if (name == QLatin1String("RowNo")) return QString::number(row + 1);
    static const QRegularExpression col(QStringLiteral("^(Col|Cell)(\\d+)$"));
    const auto m = col.match(name);
    if (m.hasMatch()) {
        const int n = m.captured(2).toInt();
        // Col is 0-based and Cell 1-based, so Cell1 and Col0 read the same column.
        return rows_.Cell(r, m.captured(1) == QLatin1String("Col") ? n : n - 1);
    }
    // Any other name reads the named objects, so a row section can also show report-wide values.
    return values_.value(name);
}

QString TReport::renderRows(const QString& section) const {
    QString out;
    for (int row = 0; row < rowCount(); ++row)
        out += ReplacePlaceholders(section, [&](const QString& name) { return Escape(rowValue(name, row)); });
    return out;
}

QString TReport::html() const {
    QString text = template_;
    // Hidden objects drop their block.
    for (const QString& name : hidden_) {
        // Non-greedy and with the name escaped, so each block ends at the first closing tag for
        // that same name; any placeholders inside are gone before any are filled.
        const QRegularExpression block(QStringLiteral("<!--\\s*obj\\s+%1\\s*-->.*?<!--\\s*/obj\\s+%1\\s*-->")
                                           .arg(QRegularExpression::escape(name)),
                                       QRegularExpression::DotMatchesEverythingOption);
        text.remove(block);
    }
    // The row section, repeated per row.
    static const QRegularExpression rowsRe(QStringLiteral("<!--\\s*rows\\s*-->(.*?)<!--\\s*/rows\\s*-->"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString expanded;
    qsizetype at = 0;
    auto it = rowsRe.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        expanded += text.mid(at, m.capturedStart() - at);
        // Only the captured body between the markers repeats; the markers themselves are dropped.
        expanded += renderRows(m.captured(1));
        at = m.capturedEnd();
    }
    expanded += text.mid(at);
    // Named objects and pictures.
    return ReplacePlaceholders(expanded, [this](const QString& name) -> QString {
        if (pictures_.contains(name)) {
            // A hidden picture prints nothing, even when it sits outside an obj block.
            if (hidden_.contains(name)) return {};
            return QStringLiteral("<img src=\"%1\" width=\"%2\">")
                .arg(PictureUrl(name).toString())
                .arg(pictureWidth());
        }
        return Escape(values_.value(name));
    });
}

std::unique_ptr<QTextDocument> TReport::document() const {
    auto doc = std::make_unique<QTextDocument>();
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
        doc->addResource(QTextDocument::ImageResource, PictureUrl(it.key()), QVariant(it.value()));
    doc->setHtml(html());
    return doc;
}

bool TReport::print(QPrinter* printer) const {
    printer->setPageOrientation(orientation_ == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(printer)) return false;
    auto doc = document();
    // page is in printer pixels, and dividing by dpiScale gives 96-dpi units. For example, a 180
    // mm wide area at 1200 dpi is about 8504 pixels; at scale 12.5 that is about 680 units.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double dpiScale = printer->resolution() / 96.0;
    // Lay out at screen resolution, scale onto the printer.
    const QSizeF pageSize(page.width() / dpiScale, page.height() / dpiScale);
    const QString head = values_.value(QStringLiteral("mmHeader"));
    const QString foot = values_.value(QStringLiteral("mmFooter"));
    // The header band takes 28 units only when there is header text; the body height is what
    // remains between the bands.
    const double headH = head.isEmpty() ? 0 : 28;
    const double footH = 28;  // the page number is always printed
    const QSizeF body(pageSize.width(), pageSize.height() - headH - footH);
    doc->setPageSize(body);
    // At least one page, so an empty document still prints its footer and "1 / 1".
    const int pages = std::max(1, doc->pageCount());
    // Head and foot are painted in the layout's 96-dpi units: size the
    // font in pixels so the printer's resolution does not enlarge it.
    QFont small = doc->defaultFont();
    small.setPixelSize(11);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) printer->newPage();
        // Saving and restoring on each page keeps the scale and translation from piling up across
        // pages.
        painter.save();
        painter.scale(dpiScale, dpiScale);
        painter.setFont(small);
        if (!head.isEmpty()) {
            painter.drawText(QRectF(0, 0, pageSize.width(), headH - 6), Qt::AlignCenter | Qt::AlignBottom, head);
            painter.drawLine(QPointF(0, headH - 3), QPointF(pageSize.width(), headH - 3));
        }
        const QRectF footRect(0, pageSize.height() - footH + 6, pageSize.width(), footH - 6);
        painter.drawLine(QPointF(0, pageSize.height() - footH + 3), QPointF(pageSize.width(), pageSize.height() - footH + 3));
        if (!foot.isEmpty()) painter.drawText(footRect, Qt::AlignLeft | Qt::AlignVCenter, foot);
        painter.drawText(footRect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(p + 1).arg(pages));
        // Shifts document page p up so it starts under the header. With a body height of 900 and a
        // 28 header, page 2 (p = 1) moves document y 900..1800 to 28..928. The clip is given in
        // document coordinates because it is set after this translation.
        painter.translate(0, headH - p * body.height());
        const QRectF clip(0, p * body.height(), body.width(), body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        painter.setClipRect(clip);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.end();
    return true;
}

bool TReport::writePdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("Absorbix"));
    printer.setDocName(values_.value(QStringLiteral("mmTitle")));
    // error_ is set only when the printer cannot start; otherwise success is judged by whether the
    // file exists afterwards.
    if (!print(&printer)) {
        error_ = QStringLiteral("Cannot write %1").arg(fileName);
        return false;
    }
    return QFileInfo::exists(fileName);
}

bool TReport::printWithDialog(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Set before the dialog so the dialog opens with the report's orientation.
    printer.setPageOrientation(orientation_ == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return print(&printer);
}

void TReport::preview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation_ == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Preview"));
    // The preview calls this whenever it needs the pages drawn; the result of print is not
    // checked.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this](QPrinter* p) { print(p); });
    dialog.resize(900, 1000);
    dialog.exec();
}

}  // namespace absorbix
