/*
 * Specialises EnumNames for ImageType and FillMethod, pairing their values with text; code that
 * looks the names up has to include this header first, so that it sees these specialisations and
 * not the general template.
 */
#pragma once

// Scene-data names of the 2D canvas's enums.

#include "platform/engine/JsonTraits.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/canvas/TextLayout.h"

namespace engine {

template <>
struct EnumNames<ImageType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ImageType, const char*>> Values() {
        // Existing data holds these spellings, so changing one breaks its match.
        return {{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
    }
};

template <>
struct EnumNames<FillMethod> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<FillMethod, const char*>> Values() {
        using F = FillMethod;
        return {{F::Horizontal, "Horizontal"}, {F::Vertical, "Vertical"}, {F::Radial90, "Radial90"},
                {F::Radial180, "Radial180"}, {F::Radial360, "Radial360"}};
    }
};

}  // namespace engine
