#pragma once
// The instruments the user has added, and the current one (always the
// first). Each record points to its model's profile and carries the link
// state. Status values: 0 offline, 1 connected, 3 ready, 4 busy.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "instrument/instrument_known_state.h"
#include "instrument/instrument_profile.h"
#include "instrument/model_capabilities.h"

namespace absorbix {

class IniFile;

enum TInstrumentStatus : uint8_t { isOffline = 0, isConnected = 1, isReady = 3, isBusy = 4 };

struct TInstrumentRec {
    int32_t SerialNo = 0;
    std::atomic<uint16_t> LinkByte{0};
    std::shared_ptr<TInstrumentTypeParameter> Profile;
    // Set by the worker thread of a run and by the window thread.
    std::atomic<uint8_t> InstrumentStatus{isOffline};
    // Wavelength, lamps and change-over as the answers so far tell them.
    TInstrumentKnownState Known;

    int typeId() const { return Profile ? Profile->TypeID : 0; }
    // The model's capabilities; those of a default profile when there is none.
    TModelCapabilities Capabilities() const {
        return Profile ? CapabilitiesOf(*Profile) : CapabilitiesOf(TInstrumentTypeParameter{});
    }
    uint8_t status() const { return InstrumentStatus.load(); }
    void setStatus(uint8_t s) { InstrumentStatus.store(s); }
};

class TInstrumentManager {
public:
    int Count() const { return static_cast<int>(list_.size()); }
    void Add(std::shared_ptr<TInstrumentRec> rec);
    std::shared_ptr<TInstrumentRec> GetAt(int index) const;
    std::shared_ptr<TInstrumentRec> Current() const;
    int CurrentIndex() const { return current_; }
    void Clear();
    // Makes the instrument at `index` the current one. The current
    // instrument is always the first of the list (that is the order
    // Settings.ini keeps), so it moves to the front; the others keep their
    // order. False for an index outside the list.
    bool MakeCurrent(int index);

    // [Instrument] of Settings.ini. Instruments whose TypeID matches no
    // profile are left out; a line for each goes to `warnings`. They are
    // kept aside and written back after the others, so a profile that is
    // missing for a while does not cost the user the registration.
    void ReadFrom(const IniFile& settings, const TProfileList& profiles, QStringList* warnings = nullptr);
    void WriteTo(IniFile& settings) const;

private:
    struct Unmatched {
        long serialNo;
        long typeId;
    };
    std::vector<Unmatched> unmatched_;
    std::vector<std::shared_ptr<TInstrumentRec>> list_;
    int current_ = -1;
};

}  // namespace absorbix
