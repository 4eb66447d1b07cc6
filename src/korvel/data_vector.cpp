/*
 * Copies the caller's curve into the vector, or empties it when there is nothing to copy.
 */
#include "data_vector.h"

namespace absorbix {

int32_t DataVector::Replace(const double* data, int32_t count) {
    if (data == nullptr || count < 1) {
        Free();
        return 0;
    }
    try {
        // A different length releases the old buffer before the copy allocates a new one, so both
        // are never held at once.
        if (static_cast<std::size_t>(count) != values_.size()) Free();
        values_.assign(data, data + count);
    } catch (...) {
        Free();
        throw;
    }
    return length();
}

void DataVector::Free() {
    std::vector<double>().swap(values_);
}

}  // namespace absorbix
