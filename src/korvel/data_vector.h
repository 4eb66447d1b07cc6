#pragma once
// The library's data vector: a growable array of doubles that holds a copy of
// the caller's curve until the next replacement or Free().

#include <cstddef>
#include <cstdint>
#include <vector>

namespace absorbix {

class DataVector {
public:
    // Makes the vector a copy of data[0 .. count-1] and returns the new
    // length. A null pointer or a count below 1 leaves it empty. On failure
    // (out of memory) the vector is left empty and the exception passes on.
    int32_t Replace(const double* data, int32_t count);
    // Empties the vector and releases its memory.
    void Free();

    int32_t length() const { return static_cast<int32_t>(values_.size()); }
    const double* data() const { return values_.data(); }
    // Element access; throws std::out_of_range for an index outside the vector.
    double at(std::size_t index) const { return values_.at(index); }

private:
    std::vector<double> values_;
};

}  // namespace absorbix
