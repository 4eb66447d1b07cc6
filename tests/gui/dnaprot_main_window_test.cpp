// A DNA/protein data file opened from the main window comes up in the
// DNA/protein window, its page as saved; a file that is no page opens
// nothing and leaves the window's pages as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator.h"
#include "kit/message_box.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "modes/dnaprot/window/form_dnaprot.h"
#include "records/ini_file.h"
#include "shell/main_window.h"

namespace absorbix {
namespace {

// Builds a one-instrument home with a type-10 profile and a Settings.ini. It then writes two
// files: a DNA/protein page saved with SaveDNAProtRecord, and a four-byte file that is no page.
// The main window runs on the simulated port and opens the page through OpenDataFile, which
// returns the window the page landed in. The test checks that window's current page and the table
// DNAProtTable derives from it. Opening the second file must record a message box, and the window
// must still hold its one page unchanged.
TEST(DNAProtMainWindow, ADptFileOpensInTheDNAProteinWindow) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home");
    QDir().mkpath(home + "/Instrument Settings");
    IniFile profile;
    profile.writeInt("General", "TypeID", 10);
    profile.writeString("General", "Name", "Model");
    profile.writeInt("Cell", "CellCount", 6);
    profile.writeInt("WaveRange", "Min", 190);
    profile.writeInt("WaveRange", "Max", 1100);
    ASSERT_TRUE(profile.save(home + "/Instrument Settings/type10.ini"));
    IniFile settings;
    settings.writeInt("Language", "LanguageType", 1);
    settings.writeInt("Instrument", "Count", 1);
    settings.writeInt("Instrument", "Instrument0SN", 12345678);
    settings.writeInt("Instrument", "Instrument0TypeID", 10);
    ASSERT_TRUE(settings.save(home + "/Settings.ini"));
    SetMessageBoxRecording(true);
    sim::Emulator::process().reset();

    // One sample of A260 0.5 and A280 0.25 (method 1).
    TDNAProtRecord page;
    page.Param.ExamMethod = 1;
    page.Param.Waves = DNAProtWaves(2600, 2800, false);
    page.Param.Formulas = DNAProtFormulas(1, DNAProtPresetCoefficients(1), false, "1");
    for (double a : {0.5, 0.25}) {
        TExamPoint pt;
        // X is in tenths of a nanometre, the same unit as DNAProtWaves(2600, 2800): 0.5 is above
        // 0.3 and goes to 2600, and 0.25 goes to 2800.
        pt.X = static_cast<int16_t>(a > 0.3 ? 2600 : 2800);
        pt.Reference = 1000.0f;
        // Ratio is 10^-A, so for 0.5 it is about 0.3162 and Sample is about 316.2 against a
        // Reference of 1000, which gives back A = -log10(316.2/1000) = 0.5.
        pt.Ratio = static_cast<float>(std::pow(10.0, -a));
        pt.Sample = pt.Reference * pt.Ratio;
        page.Points.push_back(pt);
    }
    const QString file = tmp.filePath("nucleic.dpt");
    SaveDNAProtRecord(file, page);
    QFile notAPage(tmp.filePath("empty.dpt"));
    ASSERT_TRUE(notAPage.open(QIODevice::WriteOnly));
    notAPage.write("BZDA");
    notAPage.close();

    TFormMain::Options o;
    o.home = home;
    o.port = QStringLiteral("sim");
    {
        // The scope ends the main window, and the window it opened, before message-box recording
        // is switched off below.
        TFormMain main(o);
        main.show();
        QApplication::processEvents();
        auto* window = qobject_cast<TFormDNAProt*>(main.OpenDataFile(file));
        ASSERT_NE(window, nullptr);
        const TDNAProtRecord& shown = window->Record(window->CurrentPage());
        // The caption is the saved file's base name, without the ".dpt".
        EXPECT_EQ(shown.Caption, "nucleic");
        EXPECT_EQ(shown.Points, page.Points);
        // 62.9 x 0.5 - 36.0 x 0.25 = 22.45; 1552 x 0.25 - 757.3 x 0.5 = 9.35.
        const auto rows = DNAProtTable(shown);
        // Two header rows (captions, then units) and one sample row; the ratio is A1/A2 =
        // 0.5/0.25.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[2][dcRatio], "2.000");
        EXPECT_EQ(rows[2][dcDna], "22.450");
        EXPECT_EQ(rows[2][dcProtein], "9.350");
        EXPECT_EQ(window->PageCount(), 1);
        ClearRecordedMessages();
        // The file holds only four bytes, so it must be refused with a recorded message and not
        // opened as a page.
        main.OpenDataFile(tmp.filePath("empty.dpt"));
        EXPECT_FALSE(RecordedMessages().empty());
        EXPECT_EQ(window->PageCount(), 1);
        EXPECT_EQ(window->Record(0).Points, page.Points);
    }
    ClearRecordedMessages();
    SetMessageBoxRecording(false);
}

}  // namespace
}  // namespace absorbix
