/*
 * Renders the main window and each registered screenshot entry to PNG files, in two passes that
 * differ only in the LanguageType written to a fresh temporary program folder. Each pass prepares
 * the folder and its settings, opens the main window on the "sim" port and saves it, then has each
 * registry entry build a widget, which is shown, settled, grabbed, closed and deleted in turn.
 * Last, it connects and initializes the instrument and saves the main window again. Message boxes
 * are recorded instead of shown, so nothing waits for a click, and the recorded texts go to stderr
 * at the end.
 */
#include "shell/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "records/ini_file.h"
#include "records/program_folder.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

namespace {

// Five rounds of event processing with 20 ms pauses, about 100 ms in all, let pending layout and
// paint events run before a grab.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Saved paths go to stdout one per line and failures to stderr; a failure returns false but the
// caller goes on with the next picture.
bool Save(QWidget* w, const QString& file) {
    Settle();
    const QPixmap pixmap = w->grab();
    if (!pixmap.save(file, "PNG")) {
        std::fprintf(stderr, "absorbix: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

void WaitWhileRunning(TFormMain& main) {
    // Gives up silently after 500 rounds, at most about 15 s, even if the run is still active.
    for (int i = 0; i < 500 && main.runActive(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// One pass: a fresh program folder, the main window, then every dialog.
bool RunPass(const QString& outDir, bool languageFile) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) return false;
    const QString home = tmp.filePath(QStringLiteral("home"));
    QString error;
    if (!ProgramFolder::Prepare(home, &error)) {
        std::fprintf(stderr, "absorbix: %s\n", qPrintable(error));
        return false;
    }
    const QString settings = ProgramFolder(home).settingsFile();
    IniFile ini;
    ini.load(settings);
    // LanguageType is 0 for the language-file pass and 1 for the built-in texts.
    ini.writeInt("Language", "LanguageType", languageFile ? 0 : 1);
    ini.writeString("Settings", "Port", QStringLiteral("sim"));
    if (!ini.save(settings)) return false;

    if (!QDir().mkpath(outDir)) return false;
    bool ok = true;
    TFormMain::Options options;
    options.home = home;
    options.port = QStringLiteral("sim");
    {
        // The inner scope destroys the main window before CloseLanguageFile runs.
        TFormMain main(options);
        main.show();
        ok &= Save(&main, outDir + QStringLiteral("/main_window.png"));

        ScreenshotRegistry registry;
        RegisterScreenshots(registry);
        ScreenshotContext ctx;
        ctx.mainWindow = &main;
        ctx.workstation = &main.workstation();
        ctx.settings = &main.sysSettings();
        ctx.instrument = main.workstation().current();
        ctx.languageFile = languageFile;
        for (const ScreenshotEntry& e : registry.entries()) {
            QWidget* w = e.make ? e.make(ctx) : nullptr;
            // A null widget, from an entry without a builder or one refusing this context, is
            // skipped and does not fail the pass.
            if (!w) continue;
            w->show();
            ok &= Save(w, outDir + QLatin1Char('/') + e.name + QStringLiteral(".png"));
            w->close();
            delete w;
        }
        // The same window once the instrument is connected and initialized.
        main.Connect();
        WaitWhileRunning(main);
        main.Initialization();
        WaitWhileRunning(main);
        // Hides every other top-level window still visible after connecting, so only the main
        // window is left on screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &main && top->isVisible()) top->hide();
        ok &= Save(&main, outDir + QStringLiteral("/main_window_ready.png"));
        main.close();
    }
    CloseLanguageFile();
    return ok;
}

}  // namespace

int RunScreenshots(const QString& dir, const TFormMain::Options& options) {
    (void)options;
    // Boxes would wait for a click nobody gives.
    SetMessageBoxRecording(true);
    bool ok = RunPass(dir + QStringLiteral("/en"), false);
    ok &= RunPass(dir + QStringLiteral("/lang"), true);
    for (const RecordedMessage& m : RecordedMessages()) std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    return ok ? 0 : 1;
}

}  // namespace absorbix
