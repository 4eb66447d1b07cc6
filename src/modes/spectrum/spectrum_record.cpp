/*
 * Converts a record's stored points to page units. X goes from tenths of a nanometre to nm, and
 * values go through TSpectrumExamData::DisplayValue in the record's data mode, so every reader of
 * the page sees the same numbers.
 */
#include "modes/spectrum/spectrum_record.h"

#include "modes/spectrum/spectrum_exam_data.h"

namespace absorbix {

// A stored X of 4502 gives 450.2 nm.
double TSpectrumRecord::X(int i) const { return Points.at(static_cast<size_t>(i)).X / 10.0; }

double TSpectrumRecord::Value(int i) const {
    return TSpectrumExamData::DisplayValue(Points.at(static_cast<size_t>(i)), Param.ResultType);
}

// Xs and Values apply the same conversions as X and Value to every point, in stored order.
std::vector<double> TSpectrumRecord::Xs() const {
    std::vector<double> out;
    out.reserve(Points.size());
    for (const TExamPoint& p : Points) out.push_back(p.X / 10.0);
    return out;
}

std::vector<double> TSpectrumRecord::Values() const {
    std::vector<double> out;
    out.reserve(Points.size());
    for (const TExamPoint& p : Points) out.push_back(TSpectrumExamData::DisplayValue(p, Param.ResultType));
    return out;
}

// Any ResultType other than Abs, T% or R gets the E title.
QString ValueAxisTitle(const TSpectrumRecord& record) {
    if (!record.Quantity.isEmpty()) return record.Quantity;
    switch (record.Param.ResultType) {
    case dmAbs: return QStringLiteral("Abs");
    case dmTrans: return QStringLiteral("T (%)");
    case dmReflect: return QStringLiteral("R (%)");
    default: return QStringLiteral("E");
    }
}

QString WavelengthAxisTitle() { return QStringLiteral("Wavelength (nm)"); }

}  // namespace absorbix
