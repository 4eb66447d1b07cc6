// recover: runs that did not end (a crash, a power cut) from their journals
// in the program folder's Temp.
#include <QDir>
#include <cstdio>

#include "cli/cli_command.h"
#include "modes/journal_modes.h"
#include "records/exam_file.h"
#include "records/file_error.h"
#include "records/program_folder.h"
#include "records/run_journal_reader.h"

namespace absorbix::cli {
namespace {

// Journals are looked for in the Temp folder of the program folder resolved from the context's
// home.
QString JournalFolder(const CliContext& ctx) {
    return ProgramFolder(ProgramFolder::Resolve(ctx.home)).tempDir();
}

// Each journal is printed as its id and a description. With none, a note goes to stderr and the
// exit is still kExitOk.
int List(const CliContext& ctx) {
    const auto journals = FindRunJournals(JournalFolder(ctx));
    if (journals.empty()) std::fprintf(stderr, "No runs to recover.\n");
    for (const TJournalEntry& e : journals) PrintOut(e.Id + QStringLiteral("  ") + DescribeRunJournal(e.Contents));
    return kExitOk;
}

int Recover(const CliContext& ctx, const QString& id, QString out, bool keep, bool discard) {
    const QString path = RunJournalPath(JournalFolder(ctx), id);
    if (path.isEmpty()) {
        PrintError(QStringLiteral("No run %1 to recover (see recover --list).").arg(id));
        return kExitCannotRun;
    }
    // A live journal is refused before --discard is handled, so a run still being measured is
    // never deleted here.
    if (RunJournalLive(path)) {
        PrintError(QStringLiteral("Run %1 has not ended: a program is still measuring it.").arg(id));
        return kExitCannotRun;
    }
    if (discard) {
        if (!DiscardRunJournal(path)) {
            PrintError(QStringLiteral("Cannot delete %1.").arg(path));
            return kExitFailure;
        }
        PrintOut(QStringLiteral("Discarded %1").arg(id));
        return kExitOk;
    }
    TJournalContents journal;
    if (ReadRunJournal(path, journal) != TJournalRead::Read) {
        PrintError(QStringLiteral("%1 holds no run that can be recovered.").arg(path));
        return kExitFailure;
    }
    const TJournalMode* mode = FindJournalMode(journal.Header.Mode);
    if (!mode) {
        PrintError(QStringLiteral("Run %1 is of a mode this program does not know (%2).").arg(id, journal.Header.Mode));
        return kExitFailure;
    }
    // The output gets the extension of the journal mode's file type.
    ChangeExamFileExt(out, mode->FileType);
    // A write failure returns before the journal is deleted, so the journal survives a failed
    // recovery.
    try {
        mode->WriteDataFile(journal, out);
    } catch (const FileError& e) {
        PrintError(e.message());
        return kExitFailure;
    }
    PrintOut(QStringLiteral("Saved %1 (%2)").arg(out, DescribeRunJournal(journal)));
    // The journal is deleted only after a successful write, and only without --keep. The result of
    // the delete is not checked.
    if (!keep) DiscardRunJournal(path);
    return kExitOk;
}

int RunRecover(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    // --list must be the only argument.
    if (args == QStringList{QStringLiteral("--list")}) return List(ctx);
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) return kExitUsage;
    const QString id = args.takeFirst();
    QString out;
    bool keep = false, discard = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--keep")) keep = true;
        else if (opt == QLatin1String("--discard")) discard = true;
        else if (opt == QLatin1String("--out") && !args.isEmpty()) out = args.takeFirst();
        else return kExitUsage;
    }
    // Exactly one of --out and --discard must be given. Neither, or both, is a usage error. --keep
    // with --discard is accepted and has no effect.
    if (out.isEmpty() == !discard) return kExitUsage;
    return Recover(ctx, id, out, keep, discard);
}

const CliCommandRegistrar reg{
    {"recover", "--list | ID --out FILE [--keep] | ID --discard",
     "runs that did not end (a crash, a power cut): --list shows them, --out writes one's data file (the "
     "journal is deleted then unless --keep), --discard deletes one",
     &RunRecover}};

}  // namespace
}  // namespace absorbix::cli
