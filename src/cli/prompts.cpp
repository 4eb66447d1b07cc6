/*
 * Shows the prompts of a run and of a command on stderr and waits for Enter on stdin, polling so
 * that Ctrl-C is noticed. answer maps an exam message to its dialog text and resumes the exam once
 * Enter comes or --yes is set. ask does the same for the command's own requests, without an exam.
 */
#include "cli/prompts.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/interrupt.h"

namespace absorbix::cli {

bool TakeYesOption(QStringList& args) {
    const qsizetype before = args.size();
    args.removeAll(QStringLiteral("--yes"));
    args.removeAll(QStringLiteral("-y"));
    // Every copy is removed, and a changed size shows that at least one was there.
    return args.size() != before;
}

QString PromptText(const ExamMessage& m) {
    switch (m.id) {
        case WM_ASK_REFER_POS: return QStringLiteral("Please set REFERENCE position.........");
        case WM_ASK_SAMPLE_POS:
            if (m.wParam != 0) return QStringLiteral("Please set NO. %1to the Position!").arg(m.wParam);
            return QStringLiteral("Please set the SAMPLE position.........");
        case WM_ASK_REFERENCE: return QStringLiteral("Please put reference to cells.......");
        case WM_ASK_SAMPLE: return QStringLiteral("Please put sample to cells.......");
        case WM_ASK_WAVELENGTH:
            // The run names the wavelength to set; 0 when it has none.
            if (m.wParam <= 0) return QStringLiteral("Please set the wave length by hand");
            // wParam holds tenths of a nanometre, e.g. 5000 gives "500.0".
            return QStringLiteral("Please set wave length to %1 nm")
                .arg(QString::asprintf("%4.1f", static_cast<double>(m.wParam) / 10.0));
        case WM_ASK_BLACK: return QStringLiteral("Please set the LIGHT BLOCK position.....");
        default: return {};
    }
}

bool PromptResponder::waitForEnter() {
    for (;;) {
        if (Interrupted()) return false;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        // The 100 ms timeout lets the loop check Interrupted at least that often while no input
        // comes.
        const int r = ::poll(&fd, 1, 100);
        if (r < 0) {
            // A signal during poll is retried, and the next pass sees the flag.
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) continue;
        // Read up to the end of the line, one byte at a time so that the
        // next prompt's answer stays in the input.
        for (;;) {
            char c;
            const ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR) {
                if (Interrupted()) return false;
                continue;
            }
            // End of input (0 bytes) or a read error means no answer.
            if (n <= 0) return false;
            if (c == '\n') return true;
        }
    }
}

bool PromptResponder::ask(const QString& text) {
    std::fprintf(stderr, yes_ ? "%s\n" : "%s  [Enter to continue]\n", text.toUtf8().constData());
    std::fflush(stderr);
    // With --yes the text is printed without the Enter hint, and true returns at once.
    if (yes_ || waitForEnter()) return true;
    if (!Interrupted())
        PrintError(QStringLiteral("No answer on standard input; stopped (use --yes to continue without asking)."));
    return false;
}

PromptAnswer PromptResponder::answer(TExam& exam, const ExamMessage& m) {
    const QString text = PromptText(m);
    if (text.isEmpty()) return PromptAnswer::NotAPrompt;
    if (yes_) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    } else {
        std::fprintf(stderr, "%s  [Enter to continue]\n", text.toUtf8().constData());
    }
    std::fflush(stderr);
    // An abort does not stop the exam, so the caller must call Stop.
    if (!yes_ && !waitForEnter()) {
        if (!Interrupted())
            PrintError(
                QStringLiteral("No answer on standard input; the run was stopped (use --yes to continue "
                               "without asking)."));
        return PromptAnswer::Aborted;
    }
    // The exam is resumed only after the answer.
    exam.Resume();
    return PromptAnswer::Resumed;
}

}  // namespace absorbix::cli
