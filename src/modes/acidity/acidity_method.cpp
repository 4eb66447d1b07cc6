/*
 * Sets the acidity method by running the quantitative method setter on a scratch record, then
 * copying its method, its wavelengths and its first absorbance formula, under an empty title, into
 * the acidity record.
 */
#include "modes/acidity/acidity_method.h"

#include "modes/quant/quant_param.h"

namespace absorbix {

TQuantMethodFault SetAcidityMethod(TAcidityParam& p, int method, const std::vector<int32_t>& waves,
                                   std::optional<double> coefficient) {
    TQuantParam q;
    const TQuantMethodFault fault = SetQuantMethod(q, method, waves, coefficient);
    // On a fault nothing is copied, so p keeps its values.
    if (fault != TQuantMethodFault::None) return fault;
    p.ExamMethod = q.ExamMethod;
    p.Waves = q.Waves;
    p.Formulas = {TFormula{QString(), q.AbsFormulaList.front().Content}};
    return TQuantMethodFault::None;
}

}  // namespace absorbix
