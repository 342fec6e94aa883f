#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderBackend.h"
#include "platform/engine/render/Texture.h"

namespace engine {

template <>
struct EnumNames<LightType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<LightType, std::string>> Values() {
        return {{LightType::Directional, "Directional"}, {LightType::Point, "Point"}, {LightType::Spot, "Spot"}};
    }
};

enum class LightShadows { None, Hard, Soft };
template <>
struct EnumNames<LightShadows> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<LightShadows, std::string>> Values() {
        return {{LightShadows::None, "None"}, {LightShadows::Hard, "Hard"}, {LightShadows::Soft, "Soft"}};
    }
};

// A light. Directional lights shine along the object's forward axis; point and spot lights reach
// `range` metres.
class Light : public Component {
    KESTREL_COMPONENT(Light, Component)
public:
    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // m
    float spotAngle = 30.0f;  // full cone, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    int cullingMask = -1;
    // Among the lights a frame can take, higher first; then directional before others.
    int importance = 0;

    LightData ToData() const;
};

// A glow sprite that faces the camera, for lamps and the sun. A directional light's flare sits far
// along the light's reversed direction.
class LensFlare : public Component {
    KESTREL_COMPONENT(LensFlare, Component)
public:
    float brightness = 1.0f;
    Color color{1.0f};
    float fadeSpeed = 3.0f;
    float size = 0.5f;  // m at brightness 1
    bool directional = false;
    std::shared_ptr<Texture> texture;  // none: a soft round glow
};

}  // namespace engine
