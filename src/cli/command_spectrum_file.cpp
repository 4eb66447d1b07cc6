// peaks and convert: the processing of a saved spectrum.
#include <QDir>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/spectrum_files.h"
#include "instrument/korvel_binding.h"

namespace absorbix::cli {
namespace {

QString Home(CliContext& ctx) {
    return ctx.load() ? QDir(ctx.ws.folder().file(QString())).absolutePath() : QString();
}

int RunPeaks(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    if (args.isEmpty()) return kExitUsage;
    const QString file = args.takeFirst();
    double threshold = 0.01, widthNm = 3;
    int selection = KorvelBinding::kPeaks;
    bool dock = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        bool ok = true;
        if (opt == "--valleys") selection = KorvelBinding::kValleys;
        else if (opt == "--both") selection = KorvelBinding::kPeaksAndValleys;
        else if (opt == "--dock") dock = true;
        else if ((opt == "--threshold" || opt == "--width") && !args.isEmpty()) {
            const double v = args.takeFirst().trimmed().toDouble(&ok);
            if (opt == "--threshold") threshold = v;
            else widthNm = v, ok = ok && v >= 0;
        } else {
            PrintError(QStringLiteral("bad option %1").arg(opt));
            return kExitUsage;
        }
        if (!ok) {
            PrintError(QStringLiteral("bad value for %1").arg(opt));
            return kExitUsage;
        }
    }
    auto s = LoadSpectrumFile(file, Home(ctx));
    if (!s) return kExitCannotRun;
    if (!s->exam->PickPeaks(dock ? 1 : 0, selection, threshold, widthNm, s->param, s->points)) {
        PrintError(QStringLiteral("The peak detection library %1 was not found.")
                       .arg(QString::fromLatin1(KorvelBinding::kDefaultFileName)));
        return kExitCannotRun;
    }
    // Positions as the window places them: the nearest point (dock), or the
    // fractional index turned into a wavelength.
    const TSpectrumExamParam& p = s->param;
    int found = 0;
    for (const ExamMessage& m : s->owner.messages()) {
        if (m.id == WM_NO_PEAK) continue;
        if (m.id != WM_PEAK_FOUND && m.id != WM_VALLEY_FOUND) continue;
        double x, y;
        if (dock) {
            const size_t i = static_cast<size_t>(m.wParam);
            if (i >= s->points.size()) continue;
            x = s->points[i].X / 10.0;
            y = TSpectrumExamData::DisplayValue(s->points[i], p.ResultType);
        } else {
            x = m.wParam / 100000.0 * p.Stepping / 10.0 + p.WaveMin / 10.0;
            y = m.lParam / 100000.0;
        }
        PrintOut(QStringLiteral("%1 %2 %3")
                     .arg(QString::asprintf("%4.2f", x))
                     .arg(y, 0, 'f', std::clamp<int>(p.ResultDecimal, 2, 5))
                     .arg(m.id == WM_PEAK_FOUND ? "P" : "V"));
        ++found;
    }
    if (found == 0) std::fprintf(stderr, "No Peak/Valley Detected!\n");
    return kExitOk;
}

int RunConvert(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    if (args.isEmpty()) return kExitUsage;
    const QString file = args.takeFirst();
    QString op, out;
    double delta = 0;
    int order = 1;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return kExitUsage;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--op") op = v.toLower();
        else if (opt == "--out") out = v;
        else if (opt == "--delta") delta = v.toDouble(&ok), ok = ok && delta >= 0;
        else if (opt == "--order") order = v.toInt(&ok), ok = ok && order >= 1 && order <= 4;
        else ok = false;
        if (!ok) {
            PrintError(QStringLiteral("bad option %1 %2").arg(opt, v));
            return kExitUsage;
        }
    }
    const QStringList ops{"abst", "log", "reciprocal", "smooth", "derivative"};
    if (!ops.contains(op) || out.isEmpty()) {
        PrintError(QStringLiteral("--op (one of %1) and --out are required").arg(ops.join(", ")));
        return kExitUsage;
    }
    auto s = LoadSpectrumFile(file, Home(ctx));
    if (!s) return kExitCannotRun;
    TSpectrumExam& exam = *s->exam;
    TExamPointList target = s->points;
    TSpectrumExamParam param = s->param;
    TConversionResult r = TConversionResult::Done;
    if (op == "abst") {
        if (param.ResultType != dmAbs && param.ResultType != dmTrans) {
            PrintError(QStringLiteral("Abs/T% needs a spectrum in Abs or T%."));
            return kExitFailure;
        }
        exam.ConvertAbsT(s->param, s->points, target);
        // The derived page: the other mode with its display range.
        const bool toTrans = param.ResultType == dmAbs;
        param.ResultType = toTrans ? dmTrans : dmAbs;
        param.ResultMin = 0;
        param.ResultMax = toTrans ? 100 : 4;
    } else if (op == "log") {
        r = exam.ConvertLog(s->param, s->points, target);
    } else if (op == "reciprocal") {
        r = exam.ConvertReciprocal(s->param, s->points, target);
    } else if (op == "smooth") {
        r = exam.SmoothSpectrum(s->param, s->points, target);
    } else {
        r = exam.DeriveSpectrum(s->param, s->points, target, s->param.Stepping / 10.0, delta, order);
    }
    if (r == TConversionResult::TooFewPoints) {
        PrintError(QStringLiteral("The spectrum has too few points (%1) for this conversion; nothing was written.")
                       .arg(s->points.size()));
        return kExitFailure;
    }
    ChangeExamFileExt(out, eftSpectrum);
    if (!SaveSpectrum(exam, out, param, target)) return kExitFailure;
    PrintOut(QStringLiteral("Saved %1").arg(out));
    return kExitOk;
}

const CliCommandRegistrar regPeaks{
    {"peaks", "FILE.std [--threshold X] [--width NM] [--valleys|--both] [--dock]",
     "Pick peaks (or valleys) of a saved spectrum: lines \"wavelength_nm value P|V\".", &RunPeaks}};
const CliCommandRegistrar regConvert{
    {"convert", "FILE.std --op abst|log|reciprocal|smooth|derivative [--delta NM] [--order N] --out OUT.std",
     "Convert a saved spectrum into a new .std file.", &RunConvert}};

}  // namespace
}  // namespace absorbix::cli
