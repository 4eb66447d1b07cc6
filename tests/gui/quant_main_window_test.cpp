// A quantitative data file opened from the main window comes up in the
// quantitative window, its page and curve as saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "emulator/emulator.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/quant_table.h"
#include "modes/quant/window/form_quantitative_analysis.h"
#include "records/ini_file.h"
#include "shell/main_window.h"

namespace absorbix {
namespace {

// A page with a fitted curve, saved as a .qtd file and opened through the main window, must land
// in the quantitative window and show the page as it was saved.
TEST(QuantMainWindow, AQtdFileOpensInTheQuantitativeWindow) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home");
    QDir().mkpath(home + "/Instrument Settings");
    IniFile profile;
    profile.writeInt("General", "TypeID", 40);
    profile.writeString("General", "Name", "Model");
    profile.writeInt("Cell", "CellCount", 8);
    profile.writeInt("WaveRange", "Min", 190);
    profile.writeInt("WaveRange", "Max", 1100);
    ASSERT_TRUE(profile.save(home + "/Instrument Settings/type40.ini"));
    IniFile settings;
    settings.writeInt("Language", "LanguageType", 1);
    settings.writeInt("Instrument", "Count", 1);
    settings.writeInt("Instrument", "Instrument0SN", 12345678);
    settings.writeInt("Instrument", "Instrument0TypeID", 40);
    ASSERT_TRUE(settings.save(home + "/Settings.ini"));
    SetMessageBoxRecording(true);
    sim::Emulator::process().reset();

    // Three standards typed in, their line Abs = 0.1 C.
    TQuantRecord page;
    // 550 nm in tenths of a nanometre, with one formula reading the absorbance A.
    page.Param.Waves = {5500};
    page.Param.AbsFormulaList = {TQuanFormula{QStringLiteral("A")}};
    // With the coefficient list emptied, HasCurve can only hold once the entered standards have
    // been fitted.
    page.Param.KList.clear();
    const float conc[] = {1, 2, 4};
    for (int s = 0; s < 3; ++s) {
        AddStandardRow(page);
        EnterStandardConc(page, s, conc[s]);
        // Absorbance is a tenth of the concentration: 1, 2 and 4 give 0.1, 0.2 and 0.4.
        EnterStandardAbs(page, s, conc[s] / 10);
    }
    ASSERT_TRUE(page.HasCurve());
    const QString file = tmp.filePath("series.qtd");
    SaveQuantRecord(file, page);

    TFormMain::Options o;
    o.home = home;
    // The bare sim port, without the noise option the window tests use.
    o.port = QStringLiteral("sim");
    {
        // Scoped so the main window and what it opened are destroyed before message recording is
        // turned off.
        TFormMain main(o);
        main.show();
        QApplication::processEvents();
        // qobject_cast yields null if the file came up in any other kind of widget.
        QWidget* opened = main.OpenDataFile(file);
        auto* window = qobject_cast<TFormQuantitativeAnalysis*>(opened);
        ASSERT_NE(window, nullptr);
        const TQuantRecord& shown = window->Record(window->CurrentPage());
        // The caption is the file's base name.
        EXPECT_EQ(shown.Caption, "series");
        EXPECT_EQ(shown.StandardResults, page.StandardResults);
        EXPECT_EQ(shown.Param.KList, page.Param.KList);
        // The header rows plus one row per standard.
        EXPECT_EQ(window->Grid(window->CurrentPage(), qkStandard)->rowCount(), kQuantHeaderRows + 3);
    }
    ClearRecordedMessages();
    SetMessageBoxRecording(false);
}

}  // namespace
}  // namespace absorbix
