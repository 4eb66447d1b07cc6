/*
 * Keeps the ordered list of instrument records, with the current one at index 0, and maps it to
 * and from the [Instrument] section of the settings file. ReadFrom resolves each entry's TypeID to
 * a loaded profile. Entries without a profile are held in unmatched_, and WriteTo writes them
 * after the matched ones, numbering all entries consecutively from 0.
 */
#include "instrument/instrument_manager.h"

#include "records/ini_file.h"

namespace absorbix {

void TInstrumentManager::Add(std::shared_ptr<TInstrumentRec> rec) {
    list_.push_back(std::move(rec));
    // Only the first add sets current_; later adds leave it at 0.
    if (current_ == -1) current_ = 0;
}

// Out-of-range indices, including current_ == -1 on an empty list, give nullptr.
std::shared_ptr<TInstrumentRec> TInstrumentManager::GetAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return list_[static_cast<size_t>(index)];
}

std::shared_ptr<TInstrumentRec> TInstrumentManager::Current() const { return GetAt(current_); }

bool TInstrumentManager::MakeCurrent(int index) {
    if (index < 0 || index >= Count()) return false;
    // Example: with A, B, C, MakeCurrent(2) gives C, A, B; the rest keep their relative order.
    auto rec = list_[static_cast<size_t>(index)];
    list_.erase(list_.begin() + index);
    list_.insert(list_.begin(), std::move(rec));
    current_ = 0;
    return true;
}

void TInstrumentManager::Clear() {
    list_.clear();
    unmatched_.clear();
    current_ = -1;
}

// Entries are appended and unmatched_ is kept, so reading into a manager that already holds
// entries adds to them; Clear empties both first.
void TInstrumentManager::ReadFrom(const IniFile& settings, const TProfileList& profiles, QStringList* warnings) {
    const long count = settings.readInt("Instrument", "Count", 0);
    for (long n = 0; n < count; ++n) {
        const std::string prefix = "Instrument" + std::to_string(n);
        // A missing SN or TypeID key reads as 0.
        const long sn = settings.readInt("Instrument", prefix + "SN", 0);
        const long typeId = settings.readInt("Instrument", prefix + "TypeID", 0);
        auto profile = FindProfileByType(static_cast<int>(typeId), profiles);
        if (!profile) {
            if (warnings)
                *warnings << QStringLiteral("Instrument %1 (SN %2) is left out: no profile has TypeID %3.")
                                 .arg(n)
                                 .arg(sn)
                                 .arg(typeId);
            unmatched_.push_back({sn, typeId});
            continue;
        }
        auto rec = std::make_shared<TInstrumentRec>();
        rec->SerialNo = static_cast<int32_t>(sn);
        rec->Profile = std::move(profile);
        Add(std::move(rec));
    }
}

void TInstrumentManager::WriteTo(IniFile& settings) const {
    // The count covers both lists, matching the prefixes written below. n is shared by both loops,
    // so two matched and one unmatched entry become Instrument0, Instrument1 and Instrument2.
    settings.writeInt("Instrument", "Count", Count() + static_cast<long>(unmatched_.size()));
    int n = 0;
    const auto write = [&](long serialNo, long typeId) {
        const std::string prefix = "Instrument" + std::to_string(n++);
        settings.writeInt("Instrument", prefix + "SN", serialNo);
        settings.writeInt("Instrument", prefix + "TypeID", typeId);
    };
    for (const auto& rec : list_) write(rec->SerialNo, rec->typeId());
    for (const Unmatched& u : unmatched_) write(u.serialNo, u.typeId);
}

}  // namespace absorbix
