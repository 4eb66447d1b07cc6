/*
 * Prints the flat sample's text form with "." as the decimal point.
 */
#include "emulator/flat_sample.h"

#include <sstream>

namespace absorbix::sim {

std::string FlatSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "flat:" << absorbance_;
    return s.str();
}

}  // namespace absorbix::sim
