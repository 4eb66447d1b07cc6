// activity: the enzyme activity of a saved kinetics page, as the kinetics
// window's Activity command computes it.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/kinetics_files.h"
#include "cli/spectrum_files.h"
#include "modes/kinetics/kinetics_activity.h"

namespace absorbix::cli {
namespace {

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// The .knd file must come first; the options after it are read as option/value pairs. A usage
// error returns kExitUsage, a page that cannot be loaded returns kExitCannotRun, and a failed
// calculation returns kExitFailure. Only the result line, with " U/L" appended, goes to stdout.
int RunActivity(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        PrintError(QStringLiteral("the .knd file comes first"));
        return kExitUsage;
    }
    const QString file = args.takeFirst();
    TActivityInput in;
    std::optional<int> from, to, cell;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        // Every option takes a value, so an option with nothing after it is a usage error and is
        // never read as a flag.
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return kExitUsage;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        // For the integer options the ok flag from toInt decides. For the number options, ok is
        // whether Number produced a value.
        if (opt == "--from") from = v.toInt(&ok);
        else if (opt == "--to") to = v.toInt(&ok);
        else if (opt == "--cell") cell = v.toInt(&ok);
        else if (opt == "--k") ok = (in.K = Number(v)).has_value();
        else if (opt == "--epsilon") ok = (in.Epsilon = Number(v)).has_value();
        else if (opt == "--dilution") ok = (in.Dilution = Number(v)).has_value();
        else if (opt == "--path") ok = (in.Path = Number(v)).has_value();
        else {
            PrintError(QStringLiteral("unknown option %1").arg(opt));
            return kExitUsage;
        }
        if (!ok) {
            PrintError(QStringLiteral("bad value for %1: %2").arg(opt, v));
            return kExitUsage;
        }
    }
    if (!from || !to) {
        PrintError(QStringLiteral("--from and --to are required"));
        return kExitUsage;
    }
    // Any one of --epsilon, --dilution or --path selects the formula, and --k given as well is
    // refused. When none of the four is given, SimplifiedK is chosen with K unset, and the check
    // is left to CalculatePageActivity.
    const bool formula = in.Epsilon || in.Dilution || in.Path;
    if (in.K && formula) {
        PrintError(QStringLiteral("give either --k or --epsilon, --dilution and --path"));
        return kExitUsage;
    }
    in.Method = formula ? TActivityMethod::OriginalFormula : TActivityMethod::SimplifiedK;
    in.StartTime = *from;
    in.EndTime = *to;

    TKineticsRecord record;
    if (!LoadKineticsFile(file, ProgramFolderOrEmpty(ctx), record)) return kExitCannotRun;
    // Which cell's readings: by its number where the page knows its cells,
    // else by its place on the page (from 1).
    const int blocks = record.CellBlockCount();
    // Without --cell, block 0 is used, which is the first block on the page.
    int block = 0;
    if (cell) {
        // The loop keeps the last block that matches. A block whose cell number is 0 matches by
        // its place counted from 1, so on a page whose blocks carry no numbers, --cell 2 selects
        // block 1.
        block = -1;
        for (int b = 0; b < blocks; ++b)
            if (record.BlockCell(b) == *cell || (record.BlockCell(b) == 0 && b + 1 == *cell)) block = b;
        if (block < 0) {
            PrintError(QStringLiteral("The page has no cell %1 (it holds %2).").arg(*cell).arg(blocks));
            return kExitUsage;
        }
    }
    // The note goes to stderr so that stdout holds only the result. It names the block's cell
    // number, or its place when the number is 0.
    if (blocks > 1)
        std::fprintf(stderr, "Using the readings of cell %d (%d of %d on the page).\n",
                     record.BlockCell(block) != 0 ? record.BlockCell(block) : block + 1, block + 1, blocks);
    const TActivityOutcome outcome = CalculatePageActivity(record, block, in);
    if (!outcome.Result) {
        PrintError(outcome.Message);
        return kExitFailure;
    }
    PrintOut(ActivityText(outcome.Result->Value) + QStringLiteral(" U/L"));
    return kExitOk;
}

// The usage text lists --k and the formula options as alternatives, which RunActivity enforces.
const CliCommandRegistrar regActivity{
    {"activity", "FILE.knd --from S --to S (--k K | --epsilon E --dilution R --path CM) [--cell N]",
     "Enzyme activity in U/L of a kinetics page over a time range: (Delta A/min) x K, with "
     "K = 10^6 x R / (E x L) for the molar absorptivity E, the dilution ratio R and the optical path L in cm. "
     "A page of several cells uses the first unless --cell names another.",
     &RunActivity}};

}  // namespace
}  // namespace absorbix::cli
