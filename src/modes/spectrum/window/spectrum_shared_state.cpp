/*
 * Keeps one program-wide TSpectrumSharedState and turns its stored channel colour numbers into
 * QColors, using a fixed ten-colour palette where no number is stored.
 */
#include "modes/spectrum/window/spectrum_shared_state.h"

#include "records/sys_settings.h"

namespace absorbix {

// The function-local static is built on the first call, and every later call returns that same
// object.
TSpectrumSharedState& SpectrumSharedState() {
    static TSpectrumSharedState state;
    return state;
}

void TSpectrumSharedState::LoadChannelColors(const TSysSettings& settings) {
    // After the first load, later calls keep the first list even if the settings have changed
    // since; Reset clears the flag.
    if (ChannelColorsLoaded) return;
    settings.ReadChannelColors(ChannelColors);
    ChannelColorsLoaded = true;
}

QColor TSpectrumSharedState::FromColorNumber(long n) {
    // Red is in the low byte, green in the next, blue in the third: 0x0080FF gives red 255, green
    // 128, blue 0.
    return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF));
}

QColor TSpectrumSharedState::ChannelColor(int index) const {
    if (index >= 0 && index < ChannelColors.size()) {
        bool ok = false;
        const long n = ChannelColors[index].trimmed().toLong(&ok);
        if (ok) return FromColorNumber(n);
    }
    static const QColor palette[] = {Qt::blue,      Qt::red,        QColor(0, 128, 0), Qt::magenta,
                                     QColor(255, 128, 0), Qt::darkCyan, Qt::darkYellow, Qt::black,
                                     Qt::darkBlue,  Qt::darkRed};
    // Reached when the index lies outside the list or its entry is no number: index 12 takes
    // palette[2], a negative index takes palette[0].
    return palette[(index < 0 ? 0 : index) % 10];
}

}  // namespace absorbix
