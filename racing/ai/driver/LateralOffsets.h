#pragma once

// Helpers of the lateral offsets of the aim point (m from the racing line, right positive).
namespace aioffsets {

// Moves an offset back towards the racing line by one step, stopping at 0.
inline void Decay(float& offset, float step) {
    if (offset > step)
        offset -= step;
    else if (offset < -step)
        offset += step;
    else
        offset = 0.0f;
}

}  // namespace aioffsets
