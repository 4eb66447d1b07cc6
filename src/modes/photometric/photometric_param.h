#pragma once
// Parameters of a photometric run and its user formulas. Formula letters: A
// is the sample's reading at the first wavelength of Waves, B the second...

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"

namespace absorbix {

struct TFormula {
    QString Title;    // column caption
    QString Content;  // formula text, upper case

    bool operator==(const TFormula&) const = default;
};

struct TPhotometricParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 2;           // 0 Fast, 1 Middle, 2 Slow
    std::vector<int32_t> Waves{6500, 7500, 8500};  // tenths of a nanometre
    std::vector<TFormula> Formulas;  // at most two
    bool ReferScanRepeat = false;    // false Once, true Repeat
    uint16_t ReferCellNo = 1;
    std::vector<int32_t> SampleCells{1, 2, 3};
    uint16_t FirstSampleCell = 2;
    uint8_t ScanMode = 0;            // 0 None, 1 Repeat
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 no automatic save
    QString PhotFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;
    bool DoAverage = false;

    bool operator==(const TPhotometricParam&) const = default;

    static TPhotometricParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TPhotometricParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 1));
        p.PhotFileName = QDir(programFolder).filePath(QStringLiteral("Data/phot.pmd"));
        return p;
    }
};

}  // namespace absorbix
