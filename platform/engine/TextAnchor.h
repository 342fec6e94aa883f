#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/JsonTraits.h"

namespace engine {

// Where text sits against its anchor point or in its rectangle; shared by world text and the 2D canvas.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<TextAnchor, std::string>> Values() {
        return {{TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
                {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
                {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
                {TextAnchor::LowerRight, "LowerRight"}};
    }
};

}  // namespace engine
