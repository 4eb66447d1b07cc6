#pragma once
// Parameters of a kinetics (time scan) run, kept by the settings store, the
// .knd file and the kinetics parameter dialog.

#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"
#include "records/exam_file.h"

namespace absorbix {

struct TKineticsExamParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%, 2 E
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 0;           // 0 Fast, 1 Middle, 2 Slow
    int32_t WaveLength = 5000;       // tenths of a nanometre
    uint16_t TimeInternal = 1;       // sampling interval, seconds (1 to 60)
    int32_t TimeCount = 600;         // measuring time, seconds (0 to 86400)
    float ResultMin = -0.01f;
    double ResultMax = 0.01;
    uint16_t TestReferTimes = 1;     // 1 reference once, 3 before every run
    uint16_t ReferCellNo = 1;
    uint16_t SampleCell = 2;
    std::vector<int32_t> SampleCells{1};
    uint8_t ScanMode = 0;            // 0 Once, 1 Repeat, 2 every TimeInterval
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 neither
    QString KinetFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;
    bool Overlay = false;

    bool operator==(const TKineticsExamParam&) const = default;

    static TKineticsExamParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TKineticsExamParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 1));
        // The one name of the default data file, as loaded records get it.
        p.KinetFileName = DefaultExamFilePath(programFolder, eftKinetics);
        return p;
    }
};

}  // namespace absorbix
