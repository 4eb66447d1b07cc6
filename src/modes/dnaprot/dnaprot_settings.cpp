/*
 * Describes the DNA/protein section as one field table. That table serves both the registered
 * Settings.ini section and the journal text conversions, so both use the same keys. Defaults for
 * missing keys come from this table, not from the struct: ResultDecimal 2 instead of 3, ScanSpeed
 * 0 instead of 2, and WLCoef 0 instead of 1.
 */
#include "modes/dnaprot/dnaprot_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "DNAProtParam";

// "FormulaCount", then "Formula<i>Content".
Entry<TDNAProtParam> Formulas() {
    using P = TDNAProtParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.Formulas.clear();
                // A missing FormulaCount gives zero formulas. A missing content key gives
                // NoneText(i) as the text.
                const int n = ReadCount(ini, s, "FormulaCount", 0);
                for (int i = 0; i < n; ++i) {
                    // Formula keys are numbered from 0, for example "Formula0Content".
                    const QString content = ini.readString(s, Key("Formula", i, "Content"), NoneText(i));
                    p.Formulas.push_back(TDNAProtConcFormula{content});
                }
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                // The count is written before the contents so the reader knows how many keys to
                // look for.
                ini.writeInt(s, "FormulaCount", static_cast<long>(p.Formulas.size()));
                for (size_t i = 0; i < p.Formulas.size(); ++i)
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), p.Formulas[i].Content);
            }};
}

// Read as "WLCoef", written as "WlCoef" (the same key to the case-blind
// file): files written by older versions spell it so.
Entry<TDNAProtParam> Coefficient() {
    using P = TDNAProtParam;
    return {[](const IniFile& ini, const std::string& s, P& p) {
                // A missing key gives WLCoef 0, not the struct's 1.0.
                p.WLCoef = static_cast<float>(ini.readDouble(s, "WLCoef", 0.0));
            },
            [](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, "WlCoef", NumberText(p.WLCoef)); }};
}

const Fields<TDNAProtParam>& SectionFields() {
    using P = TDNAProtParam;
    // The table is built once, on the first call, and shared by every section made from it.
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ExamMethod", &P::ExamMethod, 0),
            Int("ConcUnit", &P::ConcUnit, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Waves(&P::Waves),
            Formulas(),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
            Bool("WlRevise", &P::WlRevise, false),
            Coefficient(),
        };
        // The shared repeat-series entries come from AddRepeatFields, and DNAFileName is appended
        // after them.
        AddRepeatFields(f);
        f.push_back(Text("DNAFileName", &P::DNAFileName));
        return f;
    }();
    return fields;
}

}  // namespace

bool RegisterDNAProtSettings(TSysSettings& store) {
    // "HaveDNAProtParam" is the key that tells whether the section holds saved parameters.
    return store.RegisterSection(std::make_unique<TDNAProtSettings>(kSection, "HaveDNAProtParam", SectionFields()));
}

TDNAProtSettings& DNAProtSettings(TSysSettings& store) { return RecordSectionOf<TDNAProtParam>(store, kSection); }

const TDNAProtSettings& DNAProtSettings(const TSysSettings& store) { return RecordSectionOf<TDNAProtParam>(store, kSection); }

QByteArray DNAProtParamText(const TDNAProtParam& p) {
    // A temporary section built from the same fields turns the record into text. This is why
    // journal text and Settings.ini use the same keys.
    return TDNAProtSettings(kSection, "HaveDNAProtParam", SectionFields()).Text(p);
}

TDNAProtParam DNAProtParamFromText(const QByteArray& text) {
    // Keys missing from the text take the table's defaults, not the struct's.
    return TDNAProtSettings(kSection, "HaveDNAProtParam", SectionFields()).FromText(text);
}

}  // namespace absorbix
