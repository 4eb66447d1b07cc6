#pragma once
// Parameters of the DNA/protein mode: two wavelengths (a third, 320 nm, with
// background correction) and the formulas evaluated after each sample.

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"

namespace absorbix {

struct TDNAProtConcFormula {
    QString Content;  // formula text

    bool operator==(const TDNAProtConcFormula&) const = default;
};

struct TDNAProtParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%, 2 E
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 2;           // 0 Fast, 1 Middle, 2 Slow
    std::vector<int32_t> Waves{2300, 2600};
    std::vector<TDNAProtConcFormula> Formulas{TDNAProtConcFormula{QStringLiteral("A/B")},
                                              TDNAProtConcFormula{QStringLiteral("49.1*B-3.48*A")},
                                              TDNAProtConcFormula{QStringLiteral("183*A-75.8*B")}};
    bool ReferScanRepeat = false;
    uint16_t ReferCellNo = 1;
    std::vector<int32_t> SampleCells{1, 2, 3};
    uint16_t FirstSampleCell = 2;
    uint8_t ExamMethod = 0;          // 0 A230/A260, 1 A280/A260, 2 user-defined
    uint8_t ConcUnit = 0;
    bool WlRevise = false;           // 320 nm background correction
    float WLCoef = 1.0f;             // background coefficient R
    uint8_t ScanMode = 0;
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 no automatic save
    QString DNAFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;

    bool operator==(const TDNAProtParam&) const = default;

    static TDNAProtParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TDNAProtParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 1));
        p.DNAFileName = QDir(programFolder).filePath(QStringLiteral("Data/DNA.dpt"));
        return p;
    }
};

}  // namespace absorbix
