#pragma once
// What an instrument model can do and how its runs differ, as one record per
// model. Runs, windows and the command line ask this record; the model
// numbers themselves appear only in the table that builds it.

#include <QString>
#include <cstdint>
#include <vector>

namespace absorbix {

struct TInstrumentTypeParameter;

// How a model's measurement modes handle the cells of the holder.
enum class TCellScheme : uint8_t {
    SingleCell,       // one sample place; a scan measures its reference in a pass of its own
    BaselinePerCell,  // a stored baseline per cell stands for the reference; no reference pass
    ReferenceCopies,  // one reference pass in the holder's last place, copied for every cell
};

// Where the reference cell sits, for the modes' default reference cell.
enum class TReferencePlace : uint8_t {
    ModeDefault,      // no fixed place: each mode has its own default
    LastHolderPlace,  // the holder's last place (CellCount)
    BeyondHolder,     // one place past the holder (CellCount + 1)
};

// How the cell-correction run treats the reference and the cells.
enum class TCorrectionScheme : uint8_t {
    None,                 // no correction run
    PlaceZeroReference,   // place 0 is the reference; cells are not confirmed after a move
    ReferencePlaceFirst,  // the holder's last place is measured first as the reference
    PromptedReference,    // the user puts the reference in the first cell, then the sample
};

struct TModelCapabilities {
    // Cells and the reference.
    TCellScheme Cells = TCellScheme::SingleCell;
    TReferencePlace ReferencePlace = TReferencePlace::ModeDefault;
    bool CellsMovedByInstrument = false;  // otherwise every cell move is a prompt
    bool DoubleMeasurement = false;       // sample readings are ctDoubleExam

    // Wavelength drive and measuring.
    bool ManualWavelength = false;     // every wavelength is set by hand at a prompt
    uint8_t EnergyGain = 7;            // both gains of an "E" mode measurement
    bool PostsReferencePoints = true;  // each reference reading is reported to the owner
    int32_t DefaultScanStart = 3300;   // spectrum start wavelength, tenths of nm
    uint16_t ReflectanceCell = 0;      // sample place of an "R" scan when none is chosen; 0 none
    // Fixed-wavelength runs measure each wavelength whole (reference, dark
    // reading with the black block, sample) before the next, and send no
    // scan speed.
    bool WholeWavelengthSteps = false;

    // Link and run ends.
    bool SerialNoAsBcd = false;       // the serial number goes out as packed BCD
    bool AlwaysReady = false;         // no initialization: ready at connect and after every run
    bool ZeroingDoneEndsRun = false;  // at zeroing-done the instrument is ready and the owner ends the run

    // Self test: 6 items, 5 (no "Cell Position") or none.
    int SelfTestItemCount = 0;

    // Cell correction.
    TCorrectionScheme Correction = TCorrectionScheme::None;

    // What the main window offers.
    bool OffersSpectrumScan = true;
    bool OffersDNAProt = true;
    bool OffersPesticide = false;
    bool OffersLampControls = true;  // deuterium lamp and lamp change-over wavelength
    bool OffersCellEmendationMenu = false;
    bool HasHolderSetting = false;  // the device page with the holder size

    // Several sample cells scanned in one run.
    bool MultiCell() const { return Cells != TCellScheme::SingleCell; }
    // The reference cell for a holder of cellCount places; `otherwise` when
    // the model has no fixed place.
    int ReferCellNo(int cellCount, int otherwise) const;

    // The cells a correction of n sample cells measures, in order.
    std::vector<int32_t> CorrectionCells(int cellCount, int n) const;
    // Largest number of sample cells a correction can use on a holder.
    int MaxCorrectionCells(int holder) const;
    // Whether a place of a stored correction list is the reference place.
    bool IsCorrectionReference(int cell, int holder) const;
    // Each cell move of the correction run is confirmed by ctGetSampleCellPos.
    bool CorrectionConfirmsCell() const {
        return Correction == TCorrectionScheme::ReferencePlaceFirst || Correction == TCorrectionScheme::PromptedReference;
    }

    bool operator==(const TModelCapabilities&) const = default;
};

// The record of a profile: the model's row, with the profile's own facts
// (AutoCell, WaveType, WaveMin) applied.
TModelCapabilities CapabilitiesOf(const TInstrumentTypeParameter& profile);
// The record of a model with a default profile of that TypeID.
TModelCapabilities CapabilitiesOf(int typeId);

// Self-test item labels shown for a model ("W Lamp", "D2 Lamp", ...).
std::vector<QString> SelfTestItemLabels(const TModelCapabilities& caps);

}  // namespace absorbix
