/*
 * Builds a model's capability record from a fixed table of four specially treated TypeIDs, then
 * overlays facts taken from the profile itself. CapabilitiesOf starts from the defaults and copies
 * the table row when the TypeID matches. It then applies AutoCell, WaveType and the variants that
 * depend on WaveMin. The record's methods answer reference-place and cell-correction questions
 * from its enum fields, and SelfTestItemLabels turns its item count into labels.
 */
#include "instrument/model_capabilities.h"

#include <algorithm>

#include "instrument/instrument_profile.h"

namespace absorbix {

namespace {

// Pairs a TypeID with its record; each ModelN function sets only the fields that differ from the
// TModelCapabilities defaults.
struct ModelRow {
    int typeId;
    TModelCapabilities caps;
};

TModelCapabilities Model11() {
    TModelCapabilities c;
    c.Cells = TCellScheme::BaselinePerCell;
    c.ReferencePlace = TReferencePlace::BeyondHolder;
    c.DefaultScanStart = 2000;
    c.ZeroingDoneEndsRun = true;
    c.SelfTestItemCount = 6;
    c.Correction = TCorrectionScheme::PromptedReference;
    c.HasHolderSetting = true;
    return c;
}

TModelCapabilities Model40() {
    TModelCapabilities c;
    c.Cells = TCellScheme::ReferenceCopies;
    c.ReferencePlace = TReferencePlace::LastHolderPlace;
    c.DefaultScanStart = 2000;
    c.ReflectanceCell = 4;
    c.SelfTestItemCount = 6;
    c.Correction = TCorrectionScheme::ReferencePlaceFirst;
    c.OffersPesticide = true;
    c.HasHolderSetting = true;
    return c;
}

TModelCapabilities Model70() {
    TModelCapabilities c;
    c.EnergyGain = 0;
    c.SelfTestItemCount = 5;
    c.Correction = TCorrectionScheme::PlaceZeroReference;
    return c;
}

TModelCapabilities Model192() {
    TModelCapabilities c;
    c.ManualWavelength = true;
    c.WholeWavelengthSteps = true;
    c.PostsReferencePoints = false;
    c.SerialNoAsBcd = true;
    c.AlwaysReady = true;
    c.OffersSpectrumScan = false;
    c.OffersLampControls = false;
    return c;
}

// The models treated specially; every other TypeID gets the default record.
const std::vector<ModelRow>& Models() {
    // Built once on the first call and reused after that.
    static const std::vector<ModelRow> rows = {
        {11, Model11()},
        {40, Model40()},
        {70, Model70()},
        {192, Model192()},
    };
    return rows;
}

}  // namespace

TModelCapabilities CapabilitiesOf(const TInstrumentTypeParameter& profile) {
    TModelCapabilities c;
    const auto& rows = Models();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const ModelRow& r) { return r.typeId == profile.TypeID; });
    // A TypeID without a row keeps every default, such as SingleCell and no correction run.
    if (row != rows.end()) c = row->caps;
    // These profile facts override the row for every model, including models that have no row.
    c.CellsMovedByInstrument = profile.AutoCell;
    // Only WaveType 1 means double measurement; any other value is single.
    c.DoubleMeasurement = profile.WaveType == 1;
    // Variants of a model told apart by their wavelength range (nm).
    switch (profile.TypeID) {
    case 70:
        // TypeID 70 with WaveMin 320 loses DNA/protein and the lamp controls. With WaveMin 190 it
        // gains the cell emendation menu. Any other range keeps the row's settings.
        if (profile.WaveMin == 320) c.OffersDNAProt = c.OffersLampControls = false;
        c.OffersCellEmendationMenu = profile.WaveMin == 190;
        break;
    case 192:
        // TypeID 192 offers DNA/protein only at WaveMin 190.
        c.OffersDNAProt = profile.WaveMin == 190;
        break;
    default: break;
    }
    return c;
}

TModelCapabilities CapabilitiesOf(int typeId) {
    TInstrumentTypeParameter profile;
    // The TInstrumentTypeParameter defaults apply: AutoCell false, WaveType 0 and WaveMin 200.
    // WaveMin 200 matches no variant, so TypeID 192 gets OffersDNAProt false.
    profile.TypeID = static_cast<int16_t>(typeId);
    return CapabilitiesOf(profile);
}

int TModelCapabilities::ReferCellNo(int cellCount, int otherwise) const {
    // With a holder of 8 places, BeyondHolder gives 9, LastHolderPlace gives 8, and ModeDefault
    // gives the caller's fallback.
    switch (ReferencePlace) {
    case TReferencePlace::BeyondHolder: return cellCount + 1;
    case TReferencePlace::LastHolderPlace: return cellCount;
    case TReferencePlace::ModeDefault: break;
    }
    return otherwise;
}

std::vector<int32_t> TModelCapabilities::CorrectionCells(int cellCount, int n) const {
    std::vector<int32_t> cells;
    // A negative n counts as 0.
    n = std::max(n, 0);
    switch (Correction) {
    case TCorrectionScheme::PromptedReference:
        // Cells 1..n, capped at the holder size: n 3 on a holder of 8 gives 1,2,3.
        for (int c = 1; c <= std::min(n, cellCount); ++c) cells.push_back(c);
        break;
    case TCorrectionScheme::ReferencePlaceFirst:
        // The reference in the last place comes first, then samples from 1 up to n, never reaching
        // the reference place. Holder 6 with n 8 gives 6,1,2,3,4,5.
        cells.push_back(cellCount);
        for (int c = 1; c <= std::min(n, cellCount - 1); ++c) cells.push_back(c);
        break;
    case TCorrectionScheme::PlaceZeroReference:
        // Place 0 as the reference, then 1..n with no holder cap: n 2 gives 0,1,2, and n 0 gives
        // only 0.
        for (int c = 0; c <= n; ++c) cells.push_back(c);
        break;
    case TCorrectionScheme::None: break;
    }
    return cells;
}

int TModelCapabilities::MaxCorrectionCells(int holder) const {
    // The reference takes one of the holder's places.
    if (Correction == TCorrectionScheme::ReferencePlaceFirst) return std::max(holder - 1, 1);
    return std::max(holder, 1);
}

bool TModelCapabilities::IsCorrectionReference(int cell, int holder) const {
    // PromptedReference and None have no reference place in a stored list, so they give false for
    // every cell.
    return (Correction == TCorrectionScheme::ReferencePlaceFirst && cell == holder) ||
           (Correction == TCorrectionScheme::PlaceZeroReference && cell == 0);
}

std::vector<QString> SelfTestItemLabels(const TModelCapabilities& caps) {
    // A count of 0 or less shows no items. A count of 5 drops "Cell Position", and any other
    // positive count shows all six labels.
    if (caps.SelfTestItemCount <= 0) return {};
    std::vector<QString> labels = {QStringLiteral("W Lamp"),        QStringLiteral("D2 Lamp"),
                                   QStringLiteral("Filter"),        QStringLiteral("Lamp Position"),
                                   QStringLiteral("Cell Position"), QStringLiteral("WL Position")};
    // A five-item self test has no cell position.
    if (caps.SelfTestItemCount == 5) labels.erase(labels.begin() + 4);
    return labels;
}

}  // namespace absorbix
