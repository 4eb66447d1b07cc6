#include "modes/photometric/photometric_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "PhotometricParam";

// "FormulaCount", then "Formula<i>Title" and "Formula<i>Content".
Entry<TPhotometricParam> Formulas() {
    using P = TPhotometricParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.Formulas.clear();
                const int n = ReadCount(ini, s, "FormulaCount", 0);
                for (int i = 0; i < n; ++i)
                    p.Formulas.push_back(TFormula{ini.readString(s, Key("Formula", i, "Title"), NoneText(i)),
                                                  ini.readString(s, Key("Formula", i, "Content"), NoneText(i))});
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
                for (size_t i = 0; i < p.Formulas.size(); ++i) {
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Title"), p.Formulas[i].Title);
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
                }
            }};
}

const Fields<TPhotometricParam>& SectionFields() {
    using P = TPhotometricParam;
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Waves(&P::Waves),
            Formulas(),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("PhotFileName", &P::PhotFileName));
        f.push_back(Bool("DoAverage", &P::DoAverage, true));
        return f;
    }();
    return fields;
}

}  // namespace

bool RegisterPhotometricSettings(TSysSettings& store) {
    return store.RegisterSection(std::make_unique<TPhotometricSettings>(kSection, "HavePhotometricParam", SectionFields()));
}

TPhotometricSettings& PhotometricSettings(TSysSettings& store) { return RecordSectionOf<TPhotometricParam>(store, kSection); }

const TPhotometricSettings& PhotometricSettings(const TSysSettings& store) { return RecordSectionOf<TPhotometricParam>(store, kSection); }

QByteArray PhotometricParamText(const TPhotometricParam& p) {
    return TPhotometricSettings(kSection, "HavePhotometricParam", SectionFields()).Text(p);
}

TPhotometricParam PhotometricParamFromText(const QByteArray& text) {
    return TPhotometricSettings(kSection, "HavePhotometricParam", SectionFields()).FromText(text);
}

}  // namespace absorbix
