#pragma once
// Parameters of the pesticide-residue (enzyme inhibition) mode.

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"

namespace absorbix {

struct TPesticideParam {
    uint8_t ResultType = 0;          // 0 Abs; other values give no results
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 2;           // 0 Fast, 1 Middle, 2 Slow
    int32_t Wavelength = 4100;       // tenths of a nanometre
    bool ReferScanRepeat = false;
    uint16_t ReferCellNo = 1;
    std::vector<int32_t> SampleCells{1, 2, 3};  // position 1 holds the blank
    uint16_t FirstSampleCell = 2;
    uint8_t ScanMode = 0;            // 0 None, 1 Repeat, 2 at a time interval
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 Not Save
    QString PesticideFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;
    bool DoAverage = false;

    bool operator==(const TPesticideParam&) const = default;

    static TPesticideParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TPesticideParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 1));
        p.PesticideFileName = QDir(programFolder).filePath(QStringLiteral("Data/Pesticide.ptd"));
        return p;
    }
};

}  // namespace absorbix
