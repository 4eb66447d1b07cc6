#pragma once
// State shared by every spectrum window of the program: whether a stored
// baseline exists (models with a baseline per cell) and the grid it was
// measured over, the data mode of the last finished scan, and the channel
// colour list of the overlay plot. The baseline points and its cell list
// (also the reference cell list of models that copy one reference for every
// cell) are the program-wide tables SpecBaseline and SpecBaseCells.

#include <QColor>
#include <QStringList>

namespace absorbix {

class TSysSettings;

struct TSpectrumSharedState {
    bool BaselineExists = false;
    int BaselineWaveMin = 0;
    int BaselineWaveMax = 0;
    int BaselineStepping = 0;
    int LastResultType = -1;  // data mode of the last finished scan or baseline
    QStringList ChannelColors;  // colour numbers (blue << 16 | green << 8 | red), channel 0 first
    bool ChannelColorsLoaded = false;

    // Reads the colour list from the settings store once.
    void LoadChannelColors(const TSysSettings& settings);
    // Colour of overlay channel `index`; channels beyond the list take a
    // colour of a fixed palette.
    QColor ChannelColor(int index) const;
    static QColor FromColorNumber(long number);
    void Reset() { *this = TSpectrumSharedState(); }
};

TSpectrumSharedState& SpectrumSharedState();

}  // namespace absorbix
