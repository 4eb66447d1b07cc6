// The main window's offer, at start, to recover the runs that did not end
// (a crash, a power cut) from their journals in the program folder's Temp.
#include <QPointer>
#include <map>

#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/journal_modes.h"
#include "records/run_journal_reader.h"
#include "shell/main_window.h"

namespace absorbix {

void TFormMain::OfferRecovery() {
    if (!folderReady_) return;
    // Runs of one mode come back into one window, each on pages of its own.
    std::map<int, QPointer<QWidget>> windows;
    for (const TJournalEntry& e : FindRunJournals(folder().tempDir())) {
        const TJournalContents& journal = e.Contents;
        // A run that died before its first point: nothing to recover.
        if (journal.Points.empty()) {
            DiscardRunJournal(e.Path);
            continue;
        }
        const TJournalMode* mode = FindJournalMode(journal.Header.Mode);
        const ModeWindowCreator* creator = mode ? ModeWindows().find(static_cast<MeasureMode>(mode->FileType)) : nullptr;
        // A mode without a window here keeps its journal for the command line.
        if (!creator || !creator->recoverRun) continue;
        const QString text =
            UiText2(QStringLiteral("A run did not end:\n%1.\n\nRecover its points into a page of its window? "
                                   "No keeps them for the next start, Discard deletes them."),
                    QStringLiteral("有一次测量未结束:\n%1。\n\n将其数据恢复到窗口的新页面中吗? "
                                   "“否”保留到下次启动,“不保存”将其删除。"))
                .arg(DescribeRunJournal(journal));
        const Answer answer = AskQuestion(this, QString(), text, {Answer::Yes, Answer::No, Answer::Discard}, Answer::No);
        if (answer == Answer::Discard) DiscardRunJournal(e.Path);
        if (answer != Answer::Yes) continue;
        QPointer<QWidget>& window = windows[mode->FileType];
        if (!window) window = OpenModeWindow(static_cast<MeasureMode>(mode->FileType));
        if (!window) {
            InformationBox(this, UiText2(QStringLiteral("The run can be recovered once an instrument is registered; "
                                                        "its points are kept until then."),
                                         QStringLiteral("注册仪器后即可恢复该测量;其数据将保留至那时。")));
            continue;
        }
        // The page holds the points now, unsaved; the journal has done its work.
        if (creator->recoverRun(window, journal)) DiscardRunJournal(e.Path);
    }
}

}  // namespace absorbix
