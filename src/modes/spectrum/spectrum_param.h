#pragma once
// Parameters of a spectrum scan. The same record is kept by the settings
// store, written into every .std file and edited in the parameter dialog.
// Member initializers are the run defaults that do not depend on the
// instrument; Defaults() adds the instrument- and folder-dependent ones.

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"

namespace absorbix {

struct TSpectrumExamParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%, 2 E, 3 R
    uint16_t ResultDecimal = 3;      // decimals shown, 2 to 5
    uint8_t ScanSpeed = 1;           // 0 Fast, 1 Middle, 2 Slow
    int32_t WaveMin = 3300;          // tenths of a nanometre
    int32_t WaveMax = 11000;
    float ResultMin = -0.01f;        // display range
    double ResultMax = 0.01;
    uint16_t Stepping = 10;          // tenths of a nanometre
    uint16_t TestReferTimes = 1;     // 1 reference once, 3 before every scan
    uint16_t ReferCellNo = 0;
    uint16_t SampleCell = 1;
    std::vector<int32_t> SampleCells{1};
    uint8_t ScanMode = 0;            // 0 Once, 1 Repeat, 2 every TimeInterval
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 neither
    QString SpecFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;       // seconds
    bool Overlay = false;

    bool operator==(const TSpectrumExamParam&) const = default;

    static TSpectrumExamParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TSpectrumExamParam p;
        const TModelCapabilities caps = CapabilitiesOf(typeId);
        p.WaveMin = caps.DefaultScanStart;
        p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 0));
        p.SpecFileName = QDir(programFolder).filePath(QStringLiteral("Data/spec.std"));
        return p;
    }
};

}  // namespace absorbix
