#include "platform/engine/render/Light.h"

#include "platform/engine/Transform.h"

namespace engine {

KESTREL_REGISTER(Light) {
    t.Field("lightType", &Light::type);  // "type" names the component in scene data
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("cullingMask", &Light::cullingMask);
    t.Field("importance", &Light::importance);
}

KESTREL_REGISTER(LensFlare) {
    t.Field("brightness", &LensFlare::brightness);
    t.Field("color", &LensFlare::color);
    t.Field("fadeSpeed", &LensFlare::fadeSpeed);
    t.Field("size", &LensFlare::size);
    t.Field("directional", &LensFlare::directional);
    t.Field("texture", &LensFlare::texture);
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
    d.shadows = shadows != LightShadows::None;
    return d;
}

}  // namespace engine
