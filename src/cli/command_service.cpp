// lamp, goto, changeover, dark, zero, cellcorr: the instrument's service
// runs from the command line.
#include <QSet>
#include <chrono>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/instrument_steps.h"
#include "cli/interrupt.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/cell_emendation_exam.h"
#include "instrument/darkcurrent_exam.h"
#include "instrument/dlamp_onoff_exam.h"
#include "instrument/goto_lambda_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/lamp_changeover_exam.h"

namespace absorbix::cli {
namespace {

// An option "--name VALUE" taken out of the arguments: absent, given
// without a value, or given with one.
struct OptionValue {
    bool present = false;
    bool missingValue = false;
    QString value;
};

// Only the first occurrence of the name is taken. The name and its value are removed from args.
// The next argument is taken as the value whatever it is, so "--cells --waves" gives the value
// "--waves".
OptionValue TakeOption(QStringList& args, const QString& name) {
    OptionValue v;
    const qsizetype i = args.indexOf(name);
    if (i < 0) return v;
    v.present = true;
    // A name at the end of the list is removed and marked as missing its value.
    if (i + 1 >= args.size()) {
        v.missingValue = true;
        args.removeAt(i);
        return v;
    }
    v.value = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

// What every service command needs: a ready instrument and a port.
struct Session {
    std::shared_ptr<TInstrumentRec> inst;
    std::shared_ptr<SerialPort> port;
};

// The instrument is readied before the port is created. Every step reports its own failure through
// the returned code.
int OpenSession(CliContext& ctx, Session& s) {
    s.inst = ctx.requireInstrument();
    if (!s.inst) return kExitCannotRun;
    if (int rc = EnsureReady(ctx, *s.inst); rc != kExitOk) return rc;
    s.port = CreatePortOrReport(ctx);
    if (!s.port) return kExitCannotRun;
    return kExitOk;
}

// Runs an exam, answering its prompts, and hands every other message to
// `handle`. Returns an exit code; kExitOk when the handler finished.
int RunWithPrompts(TExam& exam, RecordingOwner& owner, PromptResponder& prompts, const std::function<bool()>& start,
                   const std::function<Next(const ExamMessage&)>& handle) {
    bool aborted = false;
    const RunEnd end = RunExam(exam, owner, start, [&](const ExamMessage& m) {
        switch (prompts.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
        }
        return handle(m);
    });
    // An aborted run is stopped. It counts as interrupted only when an interrupt was signalled;
    // any other abort gives kExitFailure.
    if (aborted) {
        exam.Stop();
        if (Interrupted()) {
            PrintError(QStringLiteral("Interrupted; the run was stopped."));
            return kExitInterrupted;
        }
        return kExitFailure;
    }
    return ExitFor(end);
}

// ------------------------------------------------------------------ lamp

QString LampStatusText(int64_t s) {
    // Codes 0, 1 and 2 have their own texts. Any other code is shown as a number.
    switch (s) {
        case 0: return QStringLiteral("D2 Lamp: Off");
        case 1: return QStringLiteral("D2 Lamp: On");
        case 2: return QStringLiteral("D2 Lamp: OK!");
        default: return QStringLiteral("D2 Lamp: status %1").arg(s);
    }
}

int RunLamp(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    const OptionValue recheckOpt = TakeOption(args, QStringLiteral("--recheck"));
    // Exactly one of on, off or status must remain once --recheck is taken out.
    if (args.size() != 1 || recheckOpt.missingValue) return kExitUsage;
    const QString what = args.first();
    if (what != QLatin1String("on") && what != QLatin1String("off") && what != QLatin1String("status"))
        return kExitUsage;
    // The wait is 20 seconds unless --recheck is given. A value of 0 asks again at once; negative
    // or non-numeric values are usage errors.
    int recheck = 20;
    if (recheckOpt.present) {
        bool ok = false;
        recheck = recheckOpt.value.toInt(&ok);
        if (!ok || recheck < 0) return kExitUsage;
    }

    Session s;
    if (int rc = OpenSession(ctx, s); rc != kExitOk) return rc;
    RecordingOwner owner;
    TDLampOnOffExam exam(s.port, s.inst, &owner);
    PromptResponder prompts(true);
    {
        auto l = Tables().lock();
        // "status" only queries and "on" switches on. "off" leaves both flags at 0.
        Tables().LampQuery = what == QLatin1String("status") ? 1 : 0;
        Tables().LampSwitchOn = what == QLatin1String("on") ? 1 : 0;
    }

    bool switchedOn = false;  // WM_D2_ON arrived: the status is asked again
    bool rechecking = false;  // the second status run is under way
    int rc = kExitOk;
    const int end = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) {
            switch (m.id) {
                case WM_LAMP_STATUS:
                    // In the first run, the status is printed as it is. In the recheck, 0 means
                    // the lamp did not light, which gives kExitFailure; 2 prints "OK!", and any
                    // other value prints success.
                    if (!rechecking) {
                        PrintOut(LampStatusText(m.wParam));
                    } else if (m.wParam == 0) {
                        PrintOut(QStringLiteral("Turn On D2 Lamp failure!"));
                        rc = kExitFailure;
                    } else {
                        PrintOut(m.wParam == 2 ? QStringLiteral("OK!") : QStringLiteral("Turn On D2 Lamp success!"));
                    }
                    return Next::Continue;
                case WM_D2_OFF: PrintOut(QStringLiteral("Turn off D2 Lamp success!")); return Next::Continue;
                case WM_D2_ON:
                    switchedOn = true;
                    PrintOut(QStringLiteral("Waiting......."));
                    return Next::Continue;
                case WM_EXAM_DONE:
                    if (switchedOn && !rechecking) {
                        // The lamp needs time to light; then its status tells whether it did.
                        for (int i = 0; i < recheck * 10 && !Interrupted(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        if (Interrupted()) return Next::Continue;  // the loop stops the run
                        rechecking = true;
                        {
                            auto l = Tables().lock();
                            // The second run only asks for the status, so the lamp is not switched
                            // again.
                            Tables().LampQuery = 1;
                        }
                        // If the exam cannot restart, the lamp command ends with kExitCannotRun
                        // instead of a status.
                        if (!exam.Restart()) {
                            PrintError(exam.errorText());
                            rc = kExitCannotRun;
                            return Next::Done;
                        }
                        return Next::Continue;
                    }
                    return Next::Done;
                default: return Next::Continue;
            }
        });
    exam.Release();
    // A run that did not end well takes precedence. Otherwise, rc carries a lamp failure seen
    // during the recheck.
    return end != kExitOk ? end : rc;
}

// ------------------------------------------------------ goto, changeover

// The one wavelength argument, in the instrument's range, and the session
// opened; an exit code, `tenths` set when it is kExitOk.
int OpenSessionAt(CliContext& ctx, const QStringList& args, Session& s, int& tenths) {
    // The wavelength is parsed before the session opens, so bad text never touches the instrument.
    // The range check needs the instrument's profile, so it follows.
    if (args.size() != 1) return kExitUsage;
    const auto wave = ParseTenthsNm(args.first());
    if (!wave) return kExitUsage;
    if (int rc = OpenSession(ctx, s); rc != kExitOk) return rc;
    if (!InProfileRange(*s.inst, *wave)) return kExitUsage;
    tenths = *wave;
    return kExitOk;
}

int RunGoto(CliContext& ctx, const QStringList& args) {
    Session s;
    int tenths = 0;
    if (int rc = OpenSessionAt(ctx, args, s, tenths); rc != kExitOk) return rc;
    RecordingOwner owner;
    TGotoLambdaExam exam(s.port, s.inst, &owner);
    exam.WaveLength = tenths;
    PromptResponder prompts(true);
    const int rc = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) { return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue; });
    exam.Release();
    // The wavelength is reported only when the run ended with kExitOk.
    if (rc == kExitOk) PrintOut(QStringLiteral("Wavelength: %1 nm").arg(NmText(tenths)));
    return rc;
}

int RunChangeover(CliContext& ctx, const QStringList& args) {
    Session s;
    int tenths = 0;
    if (int rc = OpenSessionAt(ctx, args, s, tenths); rc != kExitOk) return rc;
    RecordingOwner owner;
    TLampChangeoverWLExam exam(s.port, s.inst, &owner);
    exam.ChangeoverWave = tenths;
    PromptResponder prompts(true);
    bool accepted = false;
    const int rc = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) {
            // Only the confirmation message marks the change-over as accepted. A run that ends
            // without it counts as a failure.
            if (m.id == WM_SWITCHPOS_SET) accepted = true;
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
    exam.Release();
    if (rc != kExitOk) return rc;
    if (!accepted) {
        PrintError(QStringLiteral("The instrument did not confirm the change-over wavelength."));
        return kExitFailure;
    }
    PrintOut(QStringLiteral("Lamp change-over wavelength: %1 nm").arg(NmText(tenths)));
    return kExitOk;
}

// ------------------------------------------------------------------ dark

int RunDark(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    PromptResponder prompts(TakeYesOption(args));
    if (args.size() != 1) return kExitUsage;
    const auto tenths = ParseTenthsNm(args.first());
    if (!tenths) return kExitUsage;
    // The value is in tenths of a nanometre, so 1900 to 11000 is 190 to 1100 nm.
    if (*tenths < 1900 || *tenths > 11000) {
        PrintError(QStringLiteral("The dark-current wavelength must be within 190~1100nm."));
        return kExitUsage;
    }
    Session s;
    if (int rc = OpenSession(ctx, s); rc != kExitOk) return rc;
    {
        auto l = Tables().lock();
        // The dark table is emptied before the run, under the tables' lock.
        Tables().DarkTable.clear();
    }
    RecordingOwner owner;
    TDarkcurrentExam exam(s.port, s.inst, &owner);
    exam.DarkWave = *tenths;
    int gain = 0;
    const int rc = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) {
            if (m.id == WM_EXAM_POINT) {
                // Each reading arrives as the bits of a float in lParam. Readings are numbered
                // from 0 in arrival order and printed with three decimals.
                const float v = FloatFromBits(m.lParam);
                PrintOut(QStringLiteral("gain %1: %2").arg(gain++).arg(QString::number(v, 'f', 3)));
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
    exam.Release();
    // Any count of readings other than kGainCount, fewer or more, turns a good run into a failure.
    if (rc == kExitOk && gain != TDarkcurrentExam::kGainCount) {
        PrintError(QStringLiteral("The instrument answered %1 of %2 dark-current readings.")
                       .arg(gain)
                       .arg(TDarkcurrentExam::kGainCount));
        return kExitFailure;
    }
    return rc;
}

// ------------------------------------------------------------ zero, cellcorr

void PrintReferenceTable(const TExamPointList& table, const std::vector<int>& cells, size_t perCell, bool withFactor) {
    // Rows are grouped by cell, perCell wavelengths each, so row i belongs to cell i / perCell.
    // For example, with three wavelengths, row 4 is the second cell at the second wavelength. Rows
    // past the cell list print "?".
    PrintOut(withFactor ? QStringLiteral("cell\twave(nm)\tgainA\tgainB\treference\tfactor")
                        : QStringLiteral("cell\twave(nm)\tgainA\tgainB\treference"));
    for (size_t i = 0; i < table.size(); ++i) {
        const TExamPoint& p = table[i];
        const size_t c = perCell ? i / perCell : 0;
        const QString cell = c < cells.size() ? QString::number(cells[c]) : QStringLiteral("?");
        QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5")
                           .arg(cell, NmText(p.X))
                           .arg(p.GainA)
                           .arg(p.GainB)
                           .arg(QString::number(p.Reference, 'g', 7));
        if (withFactor) {
            // The factor a reading in this cell is scaled by: the first
            // cell's reference over this cell's, at the same wavelength.
            const size_t k = perCell ? i % perCell : 0;
            // The first cell's row at the same wavelength has index k. For example, a first
            // reference of 0.8 and this cell's 0.5 give 1.60000. A zero reference prints "-".
            const float first = k < table.size() ? table[k].Reference : 0.0f;
            line += QLatin1Char('\t') +
                    (p.Reference != 0.0f ? QString::number(first / p.Reference, 'f', 5) : QStringLiteral("-"));
        }
        PrintOut(line);
    }
}

int RunZero(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    PromptResponder prompts(TakeYesOption(args));
    const OptionValue cellsOpt = TakeOption(args, QStringLiteral("--cells"));
    const OptionValue wavesOpt = TakeOption(args, QStringLiteral("--waves"));
    // Both lists are required, and nothing else may remain. Each list must parse and hold at least
    // one value.
    if (!args.isEmpty() || !cellsOpt.present || !wavesOpt.present || cellsOpt.missingValue || wavesOpt.missingValue)
        return kExitUsage;
    const auto cells = ParseIntList(cellsOpt.value);
    const auto waves = ParseTenthsList(wavesOpt.value);
    if (!cells || !waves || cells->empty() || waves->empty()) return kExitUsage;

    Session s;
    if (int rc = OpenSession(ctx, s); rc != kExitOk) return rc;
    // Wavelengths are range-checked against the profile only after the session has opened.
    for (int w : *waves)
        if (!InProfileRange(*s.inst, w)) return kExitUsage;
    {
        auto l = Tables().lock();
        Tables().PhotoZeroCells = *cells;
        Tables().PhotoZeroWaves = *waves;
    }
    RecordingOwner owner;
    TAutoZeroExam exam(s.port, s.inst, &owner);
    const bool ownerEnds = s.inst->Capabilities().ZeroingDoneEndsRun;
    const int rc = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) {
            if (m.id == WM_ZEROING_DONE) {
                // This model waits for its window to end the zeroing.
                if (ownerEnds) {
                    exam.Stop();
                    return Next::Done;
                }
                // Otherwise, the exam is resumed so that it runs on to WM_EXAM_DONE.
                exam.Resume();
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
    exam.Release();
    if (rc != kExitOk) return rc;
    // The zero table is copied under the lock and printed outside it.
    TExamPointList table;
    {
        auto l = Tables().lock();
        table = Tables().PhotoZeroTable;
    }
    PrintReferenceTable(table, *cells, waves->size(), false);
    return kExitOk;
}

int RunCellCorr(CliContext& ctx, const QStringList& argsIn) {
    QStringList args = argsIn;
    PromptResponder prompts(TakeYesOption(args));
    // Here --cells is a count, not a list. It must be a whole number of at least 1.
    const OptionValue countOpt = TakeOption(args, QStringLiteral("--cells"));
    const OptionValue wavesOpt = TakeOption(args, QStringLiteral("--waves"));
    if (!args.isEmpty() || !countOpt.present || !wavesOpt.present || countOpt.missingValue || wavesOpt.missingValue)
        return kExitUsage;
    bool ok = false;
    const int count = countOpt.value.toInt(&ok);
    if (!ok || count < 1) return kExitUsage;
    const auto waves = ParseTenthsList(wavesOpt.value);
    if (!waves) return kExitUsage;
    if (waves->empty()) {
        PrintError(QStringLiteral("No Wavelength added!"));
        return kExitUsage;
    }
    // At most seven wavelengths are accepted, all different. For example, "400,400" fails the
    // duplicate check, since the set of two equal values has size 1.
    if (waves->size() > 7) {
        PrintError(QStringLiteral("Not Valid!"));
        return kExitUsage;
    }
    if (QSet<int>(waves->begin(), waves->end()).size() != static_cast<qsizetype>(waves->size())) {
        PrintError(QStringLiteral("Error,Same Wavelength!"));
        return kExitUsage;
    }

    Session s;
    if (int rc = OpenSession(ctx, s); rc != kExitOk) return rc;
    for (int w : *waves)
        if (!InProfileRange(*s.inst, w)) return kExitUsage;
    const int typeId = s.inst->typeId();
    const int cellCount = s.inst->Profile ? s.inst->Profile->CellCount : 0;
    RecordingOwner owner;
    TCellEmendationExam exam(s.port, s.inst, &owner);
    exam.Param.Waves = *waves;
    // The cell list and reference position follow from the model's type id and cell count, not
    // from the user.
    exam.Param.Cells = TCellEmendationExam::CellListFromCount(typeId, cellCount, count);
    exam.Param.RefPos = TCellEmnParam::RefPosFor(typeId, cellCount);
    exam.BuildQueue();
    // An empty queue means this model has nothing to correct, and no run is started.
    if (exam.QueueSize() == 0) {
        PrintError(QStringLiteral("This instrument model has no cell correction."));
        return kExitCannotRun;
    }
    const int rc = RunWithPrompts(
        exam, owner, prompts, [&] { return exam.Start(); },
        [&](const ExamMessage& m) { return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue; });
    exam.Release();
    if (rc != kExitOk) return rc;
    TExamPointList table;
    {
        auto l = Tables().lock();
        // The correction is recorded as on, with its wavelengths and cells, only after a good run.
        // A failed run returns before this point.
        Tables().CellCorrOn = true;
        Tables().CellCorrWaves = exam.Param.Waves;
        Tables().CellCorrCells = exam.Param.Cells;
        table = Tables().CellCorrTable;
    }
    std::vector<int> cells(exam.Param.Cells.begin(), exam.Param.Cells.end());
    PrintReferenceTable(table, cells, waves->size(), true);
    return kExitOk;
}

// Each registrar holds a command's name, usage line, help text and handler.
const CliCommandRegistrar regLamp{{"lamp", "on|off|status [--recheck SECONDS]",
                                   "Switch the deuterium lamp or show its status. After switching on, the status is "
                                   "asked again after 20 seconds (--recheck).",
                                   &RunLamp}};
const CliCommandRegistrar regGoto{{"goto", "NM", "Move the wavelength drive to NM nanometres.", &RunGoto}};
const CliCommandRegistrar regChangeover{
    {"changeover", "NM", "Set the lamp change-over wavelength to NM nanometres.", &RunChangeover}};
const CliCommandRegistrar regDark{{"dark", "NM [--yes]",
                                   "Measure the dark current at NM nanometres, one value per gain 0 to 7. Prompts "
                                   "wait for Enter unless --yes is given.",
                                   &RunDark}};
const CliCommandRegistrar regZero{{"zero", "--cells LIST --waves LIST [--yes]",
                                   "Zero the cells of LIST (1,2,3) at the wavelengths of LIST (nm, 400,546.1) and "
                                   "print the zero table.",
                                   &RunZero}};
const CliCommandRegistrar regCellCorr{{"cellcorr", "--cells N --waves LIST [--yes]",
                                       "Run the cell correction over N cells at up to seven wavelengths (nm) and "
                                       "print the correction table.",
                                       &RunCellCorr}};

}  // namespace
}  // namespace absorbix::cli
