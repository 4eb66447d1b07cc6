// The cell dialogs: choosing sample cells, the corrected-cell count and the
// wavelength list of the cell correction.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTableWidget>

#include "instrument/dialogs/cell_holder_view.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/dialogs/form_cell_emendation.h"
#include "instrument/dialogs/form_input_cell_emn_no.h"
#include "instrument/instrument_tables.h"
#include "kit/message_box.h"

namespace absorbix {
namespace {

std::shared_ptr<TInstrumentRec> Instrument(int typeId, uint8_t status, int cellCount = 8) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = typeId;
    profile->CellCount = cellCount;
    profile->WaveMin = 190;
    profile->WaveMax = 1100;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->setStatus(status);
    return rec;
}

class CellDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
    }
    void TearDown() override {
        SetMessageBoxRecording(false);
        ClearRecordedMessages();
        Tables().reset();
    }
};

// With no cell checked OK records an error and leaves the dialog unaccepted; after cells 2, 7 and
// 5 are checked, cells() lists them in descending order {7, 5, 2}, while the holder view keeps the
// same choice as an ordered set.
TEST_F(CellDialogTest, SetCellNeedsACellAndReturnsThemHighestFirst) {
    TFormCell d(70, 8, {});
    d.okClicked();
    EXPECT_EQ(LastRecordedMessage(), "Cell Settings is error!");
    EXPECT_EQ(RecordedMessages().back().kind, MessageKind::Error);
    EXPECT_NE(d.result(), QDialog::Accepted);  // stays open

    d.cellBox(2)->setChecked(true);
    d.cellBox(7)->setChecked(true);
    d.cellBox(5)->setChecked(true);
    d.okClicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.cells(), (std::vector<int>{7, 5, 2}));
    EXPECT_EQ(d.holderView()->chosen(), (std::set<int>{2, 5, 7}));
}

// On type 40 the eighth place is labelled "Ref", disabled and unchecked even though 8 was passed
// in, so checkedCells() drops it and returns {3, 1}.
TEST_F(CellDialogTest, SetCellOnTypeFortyShowsTheReferencePlaceDisabled) {
    TFormCell d(40, 8, {8, 1, 3});
    QCheckBox* ref = d.cellBox(8);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->text(), "Ref");
    EXPECT_FALSE(ref->isEnabled());
    EXPECT_FALSE(ref->isChecked());
    EXPECT_EQ(d.checkedCells(), (std::vector<int>{3, 1}));
}

// Counts of 2, 4 and 8 get a grid shape; any other count, such as 6, gives QSize(1, 6).
TEST_F(CellDialogTest, HolderLayoutsForTwoFourAndEightPlaces) {
    EXPECT_EQ(CellHolderView::Arrangement(2), QSize(2, 1));
    EXPECT_EQ(CellHolderView::Arrangement(4), QSize(2, 2));
    EXPECT_EQ(CellHolderView::Arrangement(8), QSize(4, 2));
    EXPECT_EQ(CellHolderView::Arrangement(6), QSize(1, 6));
}

// Checking "all" takes the count from the five entries in Tables().CellCorrCells and disables the
// count edit; unchecking enables it again.
TEST_F(CellDialogTest, AllEmendatedCellTakesTheCorrectedCountAndLocksIt) {
    Tables().CellCorrCells = {8, 1, 2, 3, 4};
    TFormInputCellEmnNo d(1, 3);
    d.allBox()->setChecked(true);
    EXPECT_EQ(d.count(), 5);
    EXPECT_FALSE(d.countEdit()->isEnabled());
    d.allBox()->setChecked(false);
    EXPECT_TRUE(d.countEdit()->isEnabled());
}

// Typed nanometres are stored in tenths (400.5 becomes 4005); seven wavelengths is the limit, so
// an eighth add is refused with "Not Valid!" and the list stays at seven.
TEST_F(CellDialogTest, WavelengthListRules) {
    TFormCellEmendation d(nullptr, nullptr, Instrument(70, isReady));
    d.onButton()->click();
    d.clearClicked();
    d.okClicked();
    EXPECT_EQ(LastRecordedMessage(), "No Wavelength added!");

    for (int i = 0; i < 7; ++i) {
        d.waveEdit()->setValue(400.5 + 50 * i);
        d.addClicked();
    }
    ASSERT_EQ(d.waves().size(), 7u);
    EXPECT_EQ(d.waves()[0], 4005);  // stored in tenths of a nanometre
    ClearRecordedMessages();
    d.addClicked();  // the eighth
    EXPECT_EQ(LastRecordedMessage(), "Not Valid!");
    EXPECT_EQ(d.waves().size(), 7u);

    // Same wavelength twice.
    d.waveGrid()->setCurrentCell(1, 0);
    // Setting row 1 to 400.5 duplicates row 0; the modify itself is accepted and the duplicate is
    // only reported when OK is pressed.
    d.waveEdit()->setValue(400.5);
    d.modifyClicked();
    d.okClicked();
    EXPECT_EQ(LastRecordedMessage(), "Error,Same Wavelength!");

    // "Del" never removes the last one.
    d.clearClicked();
    // After a clear and one add, 546.0 becomes 5460 as the only row; deleting it leaves it in
    // place, still headed "A".
    d.waveEdit()->setValue(546.0);
    d.addClicked();
    d.waveGrid()->setCurrentCell(0, 0);
    d.delClicked();
    EXPECT_EQ(d.waves(), (std::vector<int32_t>{5460}));
    EXPECT_EQ(d.waveGrid()->verticalHeaderItem(0)->text(), "A");
}

// Each case starts Ready so "On" can be clicked, then the status is changed before OK, so the
// message shows the status at OK time rather than at construction.
TEST_F(CellDialogTest, EmendationRefusesBusyAndNotReady) {
    const struct {
        uint8_t status;
        const char* text;
    } cases[] = {{isBusy, "The instrument is running!"}, {isConnected, "The instrument is NOT ready!\nRun Initialization first (Instrument, Initialization)."}};
    for (const auto& c : cases) {
        auto inst = Instrument(40, isReady);
        TFormCellEmendation d(nullptr, nullptr, inst);
        d.onButton()->click();
        inst->setStatus(c.status);
        ClearRecordedMessages();
        d.okClicked();
        EXPECT_EQ(LastRecordedMessage(), c.text);
        // The cell list is built from the count: the reference place first.
        d.cellCountEdit()->setValue(3);
        d.okClicked();
        EXPECT_EQ(d.param().Cells, (std::vector<int32_t>{8, 1, 2, 3}));
    }
}

// With CellCorrOn already set, the dialog opens on "On" with the button reading "Emendation";
// "Off" relabels it "OK", and OK then accepts and clears the shared flag.
TEST_F(CellDialogTest, OffSwitchesTheCorrectionOffAndCloses) {
    Tables().CellCorrOn = true;
    TFormCellEmendation d(nullptr, nullptr, Instrument(70, isReady));
    EXPECT_TRUE(d.onButton()->isChecked());
    EXPECT_EQ(d.okButton()->text(), "Emendation");
    d.offButton()->click();
    EXPECT_EQ(d.okButton()->text(), "OK");
    d.okClicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(Tables().CellCorrOn);
}

// A WM_EXAM_DONE message accepts the dialog and copies its waves and cells into the shared tables,
// switching correction on.
TEST_F(CellDialogTest, FinishedCorrectionSwitchesOnWithItsLists) {
    TFormCellEmendation d(nullptr, nullptr, Instrument(70, isReady));
    d.handleMessage({WM_EXAM_DONE, 0, 0, {}});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(Tables().CellCorrOn);
    EXPECT_EQ(Tables().CellCorrWaves, d.param().Waves);
    EXPECT_EQ(Tables().CellCorrCells, d.param().Cells);
}

}  // namespace
}  // namespace absorbix
