#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"

namespace engine {

// Projects its material's texture along the object's forward axis onto the surfaces in its volume
// (blob shadows under cars, LED underglow).
class Projector : public Component {
    KESTREL_COMPONENT(Projector, Component)
public:
    bool orthographic = true;
    float orthographicSize = 1.0f;  // half height of the box, m
    float fieldOfView = 60.0f;      // degrees, when not orthographic
    float aspectRatio = 1.0f;
    float nearClipPlane = 0.1f;  // m
    float farClipPlane = 5.0f;   // m
    int ignoreLayers = 0;        // bit per layer not projected on
    std::shared_ptr<Material> material;

    Mat4 ViewProjection() const;
};

}  // namespace engine
