/*
 * Describes the [SpectrumParam] fields once, with their keys and defaults. The same table serves
 * both the section registered in a store and throwaway sections that turn a parameter record into
 * text and back, so both use one format.
 */
#include "modes/spectrum/spectrum_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "SpectrumParam";

const Fields<TSpectrumExamParam>& SectionFields() {
    using P = TSpectrumExamParam;
    // Built once on first use and shared by every section made here.
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("WaveMin", &P::WaveMin, 200),
            Int("WaveMax", &P::WaveMax, 200),
            Real("ResultMin", &P::ResultMin, 0.01),
            Real("ResultMax", &P::ResultMax, 0.01),
            Int("Stepping", &P::Stepping, 1),
            Int("TestReferTimes", &P::TestReferTimes, 0),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::SampleCell),
        };
        // Repeat fields come after the cell fields and before SpecFileName and Overlay.
        AddRepeatFields(f);
        f.push_back(Text("SpecFileName", &P::SpecFileName));
        f.push_back(Bool("Overlay", &P::Overlay, false));
        return f;
    }();
    return fields;
}

}  // namespace

bool RegisterSpectrumSettings(TSysSettings& store) {
    return store.RegisterSection(std::make_unique<TSpectrumSettings>(kSection, "HaveSpectrumParam", SectionFields()));
}

TSpectrumSettings& SpectrumSettings(TSysSettings& store) { return RecordSectionOf<TSpectrumExamParam>(store, kSection); }

const TSpectrumSettings& SpectrumSettings(const TSysSettings& store) { return RecordSectionOf<TSpectrumExamParam>(store, kSection); }

QByteArray SpectrumParamText(const TSpectrumExamParam& p) {
    // Each call makes a fresh section with the same key, flag and fields, so no store is needed.
    return TSpectrumSettings(kSection, "HaveSpectrumParam", SectionFields()).Text(p);
}

TSpectrumExamParam SpectrumParamFromText(const QByteArray& text) {
    return TSpectrumSettings(kSection, "HaveSpectrumParam", SectionFields()).FromText(text);
}

}  // namespace absorbix
