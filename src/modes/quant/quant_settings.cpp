/*
 * Describes [QuantitativeParam] as a list of field entries, each with a read and a write, and
 * wraps it in a section class. Fresh gives the record a read starts from, and Finish adjusts it
 * after the read. Registration adds the section to a settings store, the accessors look it up by
 * name, and the text conversions use a temporary section with the same fields, so a text round
 * trip behaves exactly like a read of Settings.ini.
 */
#include "modes/quant/quant_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "QuantitativeParam";

// "KCount", then "K<i>"; a read keeps each coefficient as its shortest text.
Entry<TQuantParam> Coefficients() {
    using P = TQuantParam;
    // The read clears KList first, so no coefficient of the earlier record survives. Each K is
    // read as a double and kept as its number text, while the write stores the texts as they are.
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.KList.clear();
                const int n = ReadCount(ini, s, "KCount", 0);
                for (int i = 0; i < n; ++i) p.KList.push_back(NumberText(ini.readDouble(s, Key("K", i), 0.0)));
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "KCount", static_cast<long>(p.KList.size()));
                for (qsizetype i = 0; i < p.KList.size(); ++i)
                    ini.writeString(s, Key("K", static_cast<int>(i)), p.KList[i]);
            }};
}

// "AbsFormulaListCount" and one "AbsFormulaList" key for every formula: the
// last one written is what stays, and a read repeats it count times.
Entry<TQuantParam> AbsFormulas() {
    using P = TQuantParam;
    // The read clears the list and repeats the single stored formula count times, so a count of 0
    // leaves no absorbance formula at all.
    return {[](const IniFile& ini, const std::string& s, P& p) {
                p.AbsFormulaList.clear();
                const int n = ReadCount(ini, s, "AbsFormulaListCount", 0);
                for (int i = 0; i < n; ++i)
                    p.AbsFormulaList.push_back(TQuanFormula{ini.readString(s, "AbsFormulaList", QStringLiteral("A"))});
            },
            [](IniFile& ini, const std::string& s, const P& p) {
                ini.writeInt(s, "AbsFormulaListCount", static_cast<long>(p.AbsFormulaList.size()));
                // Every formula is written to the same key, so each write replaces the one before
                // it.
                for (const TQuanFormula& f : p.AbsFormulaList) ini.writeString(s, "AbsFormulaList", f.Content);
            }};
}

const Fields<TQuantParam>& SectionFields() {
    using P = TQuantParam;
    // The list is built once and shared by every section instance. The repeat fields come after
    // the cells, and the file name and formulas come last.
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ExamMethod", &P::ExamMethod, 0),
            Int("ConcUnit", &P::ConcUnit, 0),
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 3),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("CalcTarget", &P::CalcTarget, 0),  // overridden after a read, see Finish
            Int("CalcWay", &P::CalcWay, 0),
            Waves(&P::Waves),
            Coefficients(),
            Bool("ZeroInsert", &P::ZeroInsert, false),
            Int("PowerCount", &P::PowerCount, 1),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("StandardCellCount", "StandardCell", &P::StandardCells),
            Cells("UnknownCellCount", "UnknownCell", &P::UnknownCells, &P::FirstCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("QuantFileName", &P::QuantFileName));
        f.push_back(AbsFormulas());
        return f;
    }();
    return fields;
}

class QuantSection : public TQuantSettings {
public:
    QuantSection() : TQuantSettings(kSection, "HaveQuantParam", SectionFields()) {}

protected:
    // Fields the section does not hold start empty.
    TQuantParam Fresh() const override {
        // These fields have no key in the section, so they are emptied rather than left at the
        // struct's defaults. Every other field keeps the struct default until the read sets it.
        TQuantParam p;
        p.MethodName.clear();
        p.Note.clear();
        p.R = 0;
        p.ConcFormulas.clear();
        return p;
    }
    // Stored, but a loaded record always starts as "Abs = f(C)" with a
    // fitted curve.
    void Finish(TQuantParam& p) const override {
        // Both are set after the read, so the stored CalcTarget and CalcWay never reach a loaded
        // record.
        p.CalcTarget = 1;
        p.CalcWay = 0;
    }
};

}  // namespace

bool RegisterQuantSettings(TSysSettings& store) { return store.RegisterSection(std::make_unique<QuantSection>()); }

TQuantSettings& QuantSettings(TSysSettings& store) { return RecordSectionOf<TQuantParam>(store, kSection); }

const TQuantSettings& QuantSettings(const TSysSettings& store) { return RecordSectionOf<TQuantParam>(store, kSection); }

// A temporary section serves the conversion, so no store or registration is needed.
QByteArray QuantParamText(const TQuantParam& p) { return QuantSection().Text(p); }

TQuantParam QuantParamFromText(const QByteArray& text) { return QuantSection().FromText(text); }

}  // namespace absorbix
