// Model capabilities: the record each model's profile gives, checked against a
// table written from the models' documented behaviour.

#include <gtest/gtest.h>

#include "instrument/instrument_manager.h"
#include "instrument/model_capabilities.h"

using namespace absorbix;

namespace {

struct Expected {
    int typeId;
    TCellScheme cells;
    bool manualWavelength;
    uint8_t energyGain;
    bool postsReferencePoints;
    bool alwaysReady;
    bool zeroingDoneEndsRun;
    bool serialNoAsBcd;
    int selfTestItems;
    TCorrectionScheme correction;
    int32_t scanStart;
    int referCell8;  // reference cell on an 8-place holder, mode default 1
    bool pesticide;
    bool holderSetting;
};

const Expected kModels[] = {
    {11, TCellScheme::BaselinePerCell, false, 7, true, false, true, false, 6, TCorrectionScheme::PromptedReference,
     2000, 9, false, true},
    {40, TCellScheme::ReferenceCopies, false, 7, true, false, false, false, 6, TCorrectionScheme::ReferencePlaceFirst,
     2000, 8, true, true},
    {70, TCellScheme::SingleCell, false, 0, true, false, false, false, 5, TCorrectionScheme::PlaceZeroReference, 3300,
     1, false, false},
    {192, TCellScheme::SingleCell, true, 7, false, true, false, true, 0, TCorrectionScheme::None, 3300, 1, false,
     false},
    {10, TCellScheme::SingleCell, false, 7, true, false, false, false, 0, TCorrectionScheme::None, 3300, 1, false,
     false},
};

TEST(ModelCapabilitiesTest, EachModelsRecordFromItsProfile) {
    for (const Expected& e : kModels) {
        TInstrumentTypeParameter profile;
        profile.TypeID = static_cast<int16_t>(e.typeId);
        // CellCount is set to 8 because each row's referCell8 is the reference cell for an 8-place
        // holder; another count would change what ReferCellNo returns for the same row.
        profile.CellCount = 8;
        const TModelCapabilities c = CapabilitiesOf(profile);
        SCOPED_TRACE(e.typeId);
        EXPECT_EQ(c.Cells, e.cells);
        // MultiCell() must be true exactly when the cell scheme is anything but SingleCell, so it
        // has to stay derived from Cells rather than kept as a separate flag.
        EXPECT_EQ(c.MultiCell(), e.cells != TCellScheme::SingleCell);
        EXPECT_EQ(c.ManualWavelength, e.manualWavelength);
        EXPECT_EQ(c.EnergyGain, e.energyGain);
        EXPECT_EQ(c.PostsReferencePoints, e.postsReferencePoints);
        EXPECT_EQ(c.AlwaysReady, e.alwaysReady);
        EXPECT_EQ(c.ZeroingDoneEndsRun, e.zeroingDoneEndsRun);
        EXPECT_EQ(c.SerialNoAsBcd, e.serialNoAsBcd);
        EXPECT_EQ(c.SelfTestItemCount, e.selfTestItems);
        // The label list must be exactly as long as SelfTestItemCount; rows with 0 items, TypeIDs
        // 192 and 10, therefore expect an empty list.
        EXPECT_EQ(SelfTestItemLabels(c).size(), size_t(e.selfTestItems));
        EXPECT_EQ(c.Correction, e.correction);
        EXPECT_EQ(c.DefaultScanStart, e.scanStart);
        EXPECT_EQ(c.ReferCellNo(profile.CellCount, 1), e.referCell8);
        EXPECT_EQ(c.OffersPesticide, e.pesticide);
        EXPECT_EQ(c.HasHolderSetting, e.holderSetting);
        // The record of the TypeID alone matches the profile's.
        EXPECT_EQ(CapabilitiesOf(e.typeId), c);
    }
}

TEST(ModelCapabilitiesTest, ProfileFactsComeThrough) {
    TInstrumentTypeParameter profile;
    profile.TypeID = 40;
    profile.AutoCell = true;
    profile.WaveType = 1;  // file value 2: double measurement
    const TModelCapabilities c = CapabilitiesOf(profile);
    EXPECT_TRUE(c.CellsMovedByInstrument);
    EXPECT_TRUE(c.DoubleMeasurement);
    // AutoCell and WaveType come only from a profile, so the record built from TypeID 40 alone
    // leaves both derived flags false.
    EXPECT_FALSE(CapabilitiesOf(40).CellsMovedByInstrument);
    EXPECT_FALSE(CapabilitiesOf(40).DoubleMeasurement);

    // An instrument record asks its profile; one without a profile gets the
    // record of a default profile.
    TInstrumentRec rec;
    EXPECT_EQ(rec.Capabilities(), CapabilitiesOf(TInstrumentTypeParameter{}));
    // Once Profile is set, Capabilities() follows it, including the AutoCell and WaveType facts
    // set above, and so equals the record built directly from that profile.
    rec.Profile = std::make_shared<TInstrumentTypeParameter>(profile);
    EXPECT_EQ(rec.Capabilities(), c);
}

// Model variants told apart by their lower wavelength limit (nm).
TEST(ModelCapabilitiesTest, WavelengthRangeVariants) {
    struct Case {
        int typeId;
        int waveMin;
        bool dnaProt, lamps, cellEmendationMenu, spectrum;
    };
    // One TypeID offers different features at different lower limits: TypeID 70 at 320 nm offers
    // only the spectrum scan, at 190 nm all four, and at 200 nm all but the cell emendation menu.
    const Case cases[] = {
        {70, 320, false, false, false, true}, {70, 190, true, true, true, true},  {70, 200, true, true, false, true},
        {192, 190, true, false, false, false}, {192, 200, false, false, false, false}, {11, 320, true, true, false, true},
    };
    for (const Case& k : cases) {
        TInstrumentTypeParameter profile;
        profile.TypeID = static_cast<int16_t>(k.typeId);
        profile.WaveMin = k.waveMin;
        const TModelCapabilities c = CapabilitiesOf(profile);
        SCOPED_TRACE(testing::Message() << k.typeId << " at " << k.waveMin);
        EXPECT_EQ(c.OffersDNAProt, k.dnaProt);
        EXPECT_EQ(c.OffersLampControls, k.lamps);
        EXPECT_EQ(c.OffersCellEmendationMenu, k.cellEmendationMenu);
        EXPECT_EQ(c.OffersSpectrumScan, k.spectrum);
    }
}

TEST(ModelCapabilitiesTest, CorrectionCellsByScheme) {
    // An 8-place holder, three sample cells.
    EXPECT_EQ(CapabilitiesOf(11).CorrectionCells(8, 3), (std::vector<int32_t>{1, 2, 3}));
    // With ReferencePlaceFirst the reference place comes first, here the holder's last place 8,
    // then the sample cells; TypeID 70's PlaceZeroReference puts place 0 first instead, and TypeID
    // 11 lists only the samples.
    EXPECT_EQ(CapabilitiesOf(40).CorrectionCells(8, 3), (std::vector<int32_t>{8, 1, 2, 3}));
    EXPECT_EQ(CapabilitiesOf(70).CorrectionCells(8, 3), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(CapabilitiesOf(192).CorrectionCells(8, 3).empty());
    // More cells than the holder has: the reference place is not a sample place.
    EXPECT_EQ(CapabilitiesOf(11).CorrectionCells(4, 9), (std::vector<int32_t>{1, 2, 3, 4}));
    // Asking for 9 cells on a 4-place holder caps the list: TypeID 11 fills places 1 to 4 with
    // samples, while TypeID 40 keeps place 4 as reference and has only places 1 to 3 for samples.
    EXPECT_EQ(CapabilitiesOf(40).CorrectionCells(4, 9), (std::vector<int32_t>{4, 1, 2, 3}));
    // One place of the holder is held back as reference for TypeID 40, so 8 places give 7
    // correction cells, against 8 for TypeID 11.
    EXPECT_EQ(CapabilitiesOf(40).MaxCorrectionCells(8), 7);
    EXPECT_EQ(CapabilitiesOf(11).MaxCorrectionCells(8), 8);
    EXPECT_TRUE(CapabilitiesOf(40).IsCorrectionReference(8, 8));
    EXPECT_FALSE(CapabilitiesOf(40).IsCorrectionReference(0, 8));
    EXPECT_TRUE(CapabilitiesOf(70).IsCorrectionReference(0, 8));
    EXPECT_FALSE(CapabilitiesOf(11).IsCorrectionReference(8, 8));
    EXPECT_TRUE(CapabilitiesOf(40).CorrectionConfirmsCell());
    EXPECT_TRUE(CapabilitiesOf(11).CorrectionConfirmsCell());
    // The prompted and reference-place-first schemes of TypeIDs 11 and 40 ask to confirm the cell,
    // while TypeID 70's place-zero scheme does not.
    EXPECT_FALSE(CapabilitiesOf(70).CorrectionConfirmsCell());
    // Five self-test items leave out the cell position.
    const auto five = SelfTestItemLabels(CapabilitiesOf(70));
    EXPECT_EQ(std::count(five.begin(), five.end(), QStringLiteral("Cell Position")), 0);
}

}  // namespace
