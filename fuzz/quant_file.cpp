// Quantitative data files (.qtd) and method files (.qmtd): the input is
// read as either kind. Whatever the bytes, loading gives a page or raises
// ExamFileError; after the curve is taken up as a window does (fitted from
// the standards where the file asks for it) every value the tables show is
// a number or missing, and so is every concentration worked out on the
// page's curve; a page that loads saves (unless a text decoded from damaged
// bytes fits the file's text field in no encoding), and that file loads and
// saves again to the same bytes.
#include <QString>
#include <cmath>
#include <optional>

#include "fuzz_files.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/quant_table.h"
#include "records/file_error.h"
#include "records/text_decoding.h"

using namespace absorbix;

namespace {

void CheckValue(const std::optional<double>& v, const char* rule) {
    if (v && !std::isfinite(*v)) fuzz::Fail(rule);
}

void CheckPage(TQuantRecord record, bool method) {
    (void)CurveAfterLoad(record, method);
    for (TQuantKind kind : {qkStandard, qkUnknown}) {
        (void)QuantTable(record, kind, true);
        const int solutions = record.SolutionCount(kind);
        for (int s = 0; s < solutions && s < 256; ++s) {
            (void)record.Cell(kind, s);
            for (int w = 0; w < record.WaveCount() && w < 8; ++w)
                CheckValue(record.Reading(kind, s, w), "a reading shown is a number or missing");
            CheckValue(record.Abs(kind, s), "an absorbance shown is a number or missing");
            CheckValue(record.Conc(kind, s), "a concentration shown is a number or missing");
            for (int f = 0; f < record.FormulaCount() && f < 8; ++f)
                CheckValue(AbsFormulaValue(record, kind, s, f), "a formula's value is a number or missing");
            if (const auto abs = record.Abs(kind, s))
                CheckValue(UnknownConc(record, *abs).Value, "a concentration on the curve is a number or missing");
        }
    }
    (void)QuantCurveEquation(record.Param);
}

// Whether a text fits a file's text field (256 bytes) in UTF-8 or, read
// back the same, in GB18030. A text decoded from damaged bytes, with
// replacement characters, may fit in neither: saving it is refused.
bool FitsATextField(const QString& text) {
    if (text.toUtf8().size() <= 256) return true;
    const QByteArray gb = EncodeText(text, TextEncoding::Gb18030);
    return gb.size() <= 256 && DecodeFileText(gb) == text;
}

bool EveryTextFits(const TQuantParam& p) {
    QStringList texts{p.MethodName, p.Note};
    for (const TQuanFormula& f : p.AbsFormulaList) texts << f.Content;
    for (const TQuanConcFormula& f : p.ConcFormulas) texts << f.Content;
    texts << p.KList;
    for (const QString& t : texts)
        if (!FitsATextField(t)) return false;
    return true;
}

template <class Load, class Save>
void RoundTrip(const QString& suffix, Load load, Save save, const TQuantRecord& record) {
    try {
        const QString first = fuzz::ScratchFolder() + QStringLiteral("/saved1.") + suffix;
        const QString second = fuzz::ScratchFolder() + QStringLiteral("/saved2.") + suffix;
        save(first, record);
        save(second, load(first, fuzz::ScratchFolder()));
        if (fuzz::ReadFileBytes(first) != fuzz::ReadFileBytes(second))
            fuzz::Fail("a loaded page saves to bytes that load and save the same");
    } catch (const ExamFileError&) {
        if (EveryTextFits(record.Param)) fuzz::Fail("a page that loaded saves and loads again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString qtd = fuzz::WriteScratchFile(QStringLiteral("input.qtd"), bytes);
    try {
        const TQuantRecord record = LoadQuantRecord(qtd, fuzz::ScratchFolder());
        CheckPage(record, false);
        RoundTrip(QStringLiteral("qtd"), LoadQuantRecord, SaveQuantRecord, record);
    } catch (const ExamFileError&) {
    }
    const QString qmtd = fuzz::WriteScratchFile(QStringLiteral("input.qmtd"), bytes);
    try {
        const TQuantRecord record = LoadQuantMethod(qmtd, fuzz::ScratchFolder());
        CheckPage(record, true);
        // A method holds no unknowns: what is saved is the page as a method.
        RoundTrip(QStringLiteral("qmtd"), LoadQuantMethod, SaveQuantMethod, MethodOf(record));
    } catch (const ExamFileError&) {
    }
    return 0;
}
