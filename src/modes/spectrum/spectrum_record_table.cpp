#include "modes/spectrum/spectrum_record_table.h"

#include "records/result_format.h"

namespace absorbix {

TRowDatas SpectrumTableRows(const TSpectrumRecord& record) {
    TRowDatas rows;
    rows.reserve(record.Points.size());
    for (int i = 0; i < record.Size(); ++i)
        rows.push_back({QString::number(i + 1), QString::asprintf("%4.2f", record.X(i)),
                        FormatResult(record.Param.ResultDecimal, record.Value(i))});
    return rows;
}

}  // namespace absorbix
