/*
 * Registers the scene fields of the light and flare components, and flattens a light into a plain
 * record whose position and direction are read from its transform at the time of the call.
 */
#include "platform/engine/render/Light.h"

#include "platform/engine/Transform.h"

namespace engine {

KESTREL_REGISTER(Light) {
    t.Field("lightType", &Light::type);
    // "type" names the component in scene data
    KESTREL_FIELDS(Light, color, intensity, range, spotAngle, shadows, shadowStrength, cullingMask,
                   importance);
}

KESTREL_REGISTER(LensFlare) {
    KESTREL_FIELDS(LensFlare, brightness, color, fadeSpeed, size, directional, texture);
}

LightData Light::ToData() const {
    LightData d;
    d.type = type;
    d.position = transform()->GetPosition();
    d.direction = transform()->Forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    // Hard and Soft both become true here.
    d.shadows = shadows != LightShadows::None;
    return d;
}

}  // namespace engine
