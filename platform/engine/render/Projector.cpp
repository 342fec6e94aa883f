/*
 * Turns the object's position and rotation and the projector's lens fields into one matrix from
 * world space to clip space, and registers the component with its fields.
 */
#include "platform/engine/render/Projector.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"

namespace engine {

KESTREL_REGISTER(Projector) {
    KESTREL_FIELDS(Projector, orthographic, orthographicSize, fieldOfView, aspectRatio, nearClipPlane,
                   farClipPlane, ignoreLayers, material);
}

Mat4 Projector::ViewProjection() const {
    const Transform* t = transform();
    // Scale is left out, so a stretched object doesn't stretch the picture.
    const Mat4 view =
        glm::inverse(glm::translate(Mat4(1.0f), t->GetPosition()) * glm::mat4_cast(t->GetRotation()));
    // Near 0 and far 0 become 0.001 and 0.002, because equal planes would divide by zero in the
    // depth term.
    const float nearP = std::max(1e-3f, nearClipPlane), farP = std::max(nearP + 1e-3f, farClipPlane);
    const float aspect = std::max(1e-3f, aspectRatio);
    const Mat4 proj = orthographic
                          ? glm::orthoLH_NO(-orthographicSize * aspect, orthographicSize * aspect,
                                            -orthographicSize, orthographicSize, nearP, farP)
                          : glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.1f, 179.0f) * Mathf::kDeg2Rad,
                                                  aspect, nearP, farP);
    return proj * view;
}

}  // namespace engine
