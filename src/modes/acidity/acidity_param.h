#pragma once
// Parameters of the acidity (pH curve) mode. Not kept in Settings.ini.

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"
#include "modes/photometric/photometric_param.h"  // TFormula

namespace absorbix {

struct TAcidityParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%, 2 E
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 2;           // 0 Fast, 1 Middle, 2 Slow
    std::vector<int32_t> Waves{5000};
    std::vector<TFormula> Formulas{TFormula{QStringLiteral("Fomula1"), QStringLiteral("A")}};
    bool ReferScanRepeat = false;
    uint16_t ReferCellNo = 1;
    std::vector<int32_t> SampleCells{1, 2, 3};
    uint16_t FirstSampleCell = 2;
    uint8_t ExamMethod = 0;          // 0 single, 1 double equal absorb, 2 double coef, 3 three wavelengths
    uint8_t ConcUnit = 4;
    bool ZeroInsert = false;         // drawn curve line starts at the origin
    uint8_t ScanMode = 0;
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 no automatic save
    QString AcidityFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;

    bool operator==(const TAcidityParam&) const = default;

    static TAcidityParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TAcidityParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 1));
        p.AcidityFileName = QDir(programFolder).filePath(QStringLiteral("Data/Acidity.adt"));
        return p;
    }
};

}  // namespace absorbix
