#pragma once
// Sample spectra compiled into the library (generated at build time from the
// csv files in emulator/samples).

#include <string_view>

namespace absorbix::sim {

// The holmium oxide glass filter spectrum, the csv file's full text.
std::string_view HolmiumGlassCsv();

}  // namespace absorbix::sim
