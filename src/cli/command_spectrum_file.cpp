// peaks and convert: the processing of a saved spectrum, on its record
// alone (no run, no instrument).
#include <algorithm>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/spectrum_files.h"
#include "instrument/korvel_binding.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "records/exam_file.h"

namespace absorbix::cli {
namespace {

// The first argument is the spectrum file. The dock, valley and both options are flags, while
// threshold and width each take a value; a flag given without its value is reported as a bad
// option. Width must be non-negative, but any threshold number is accepted.
int RunPeaks(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    if (args.isEmpty()) return kExitUsage;
    const QString file = args.takeFirst();
    double threshold = kDefaultPickThreshold, widthNm = 3;
    int selection = KorvelBinding::kPeaks;
    bool dock = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        bool ok = true;
        if (opt == "--valleys") selection = KorvelBinding::kValleys;
        else if (opt == "--both") selection = KorvelBinding::kPeaksAndValleys;
        else if (opt == "--dock") dock = true;
        else if ((opt == "--threshold" || opt == "--width") && !args.isEmpty()) {
            // The value is trimmed, so surrounding spaces still parse.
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
    TSpectrumRecord record;
    // The file is loaded against the program folder, or an empty one.
    if (!LoadSpectrumFile(file, ProgramFolderOrEmpty(ctx), record)) return kExitCannotRun;
    TPeakPickingSettings settings;
    settings.PickThreshold = threshold;
    settings.PickWidth = widthNm;
    settings.PickDock = dock;
    settings.PickSelection = static_cast<uint16_t>(selection);
    std::vector<TPeakMark> marks;
    // Any failure of FindPeaks is reported as the peak library being absent.
    if (!FindPeaks(record, settings, marks)) {
        PrintError(QStringLiteral("The peak detection library %1 was not found.")
                       .arg(QString::fromLatin1(KorvelBinding::kDefaultFileName)));
        return kExitCannotRun;
    }
    // Each line shows the wavelength with two decimals, then the value with the record's decimals
    // clamped to 2..5 (1 becomes 2, 7 becomes 5), then P or V.
    for (const TPeakMark& m : marks)
        PrintOut(QStringLiteral("%1 %2 %3")
                     .arg(QString::asprintf("%4.2f", m.X))
                     .arg(m.Y, 0, 'f', std::clamp<int>(record.Param.ResultDecimal, 2, 5))
                     .arg(m.Peak ? "P" : "V"));
    // Finding no marks is not an error: the command still exits OK, with only a notice on stderr.
    if (marks.empty()) std::fprintf(stderr, "No Peak/Valley Detected!\n");
    return kExitOk;
}

// Every option takes a value, and an unknown option fails through ok = false. Delta must be
// non-negative and order 1 to 4.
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
        // The operation name is lowercased, so LOG and log both match.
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
    // The order of this list must match the kinds array, because the index of op selects the kind;
    // the contains check ensures that index is valid.
    const QStringList ops{"abst", "log", "reciprocal", "smooth", "derivative"};
    if (!ops.contains(op) || out.isEmpty()) {
        PrintError(QStringLiteral("--op (one of %1) and --out are required").arg(ops.join(", ")));
        return kExitUsage;
    }
    TSpectrumRecord source;
    if (!LoadSpectrumFile(file, ProgramFolderOrEmpty(ctx), source)) return kExitCannotRun;
    TConversionChoice choice;
    const TConversionKind kinds[] = {TConversionKind::AbsT, TConversionKind::Log, TConversionKind::Reciprocal,
                                     TConversionKind::Smooth, TConversionKind::Derivative};
    choice.Kind = kinds[ops.indexOf(op)];
    choice.DeltaLambda = delta;
    choice.Order = order;
    TSpectrumRecord converted;
    // Each failing conversion result exits before anything is written.
    switch (ConvertRecord(source, choice, converted)) {
    case TConversionResult::Done: break;
    case TConversionResult::WrongMode:
        PrintError(QStringLiteral("Abs/T% needs a spectrum in Abs or T%."));
        return kExitFailure;
    case TConversionResult::TooFewPoints:
        PrintError(QStringLiteral("The spectrum has too few points (%1) for this conversion; nothing was written.")
                       .arg(source.Size()));
        return kExitFailure;
    }
    // The output name gets the spectrum extension before saving.
    ChangeExamFileExt(out, eftSpectrum);
    if (!SaveSpectrumFile(out, converted)) return kExitFailure;
    PrintOut(QStringLiteral("Saved %1").arg(out));
    return kExitOk;
}

const CliCommandRegistrar regPeaks{
    {"peaks", "FILE.std [--threshold X] [--width NM] [--valleys|--both] [--dock]",
     "Pick peaks (or valleys) of a saved spectrum: lines \"wavelength_nm value P|V\".", &RunPeaks}};
// Registers convert beside peaks when the program's statics are initialised.
const CliCommandRegistrar regConvert{
    {"convert", "FILE.std --op abst|log|reciprocal|smooth|derivative [--delta NM] [--order N] --out OUT.std",
     "Convert a saved spectrum into a new .std file.", &RunConvert}};

}  // namespace
}  // namespace absorbix::cli
