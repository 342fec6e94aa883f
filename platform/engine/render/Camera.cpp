/*
 * Turns a camera's settings and transform into view and projection matrices, and converts points
 * between world, viewport (0 to 1 across the camera's rect) and screen pixels. The conversions
 * build on each other: screen functions only map pixels to the viewport and back, and the viewport
 * ones use the two matrices. Nothing is cached, so a changed field or transform counts from the
 * next call. A shared list of cameras serves the lookups by tag and by depth.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ServedList.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"

namespace engine {

namespace {
// Allocated and not freed here, so the list outlives static destruction and stays usable while the
// program shuts down.
ServedList<Camera>& gCameras = *new ServedList<Camera>();
}  // namespace

KESTREL_REGISTER(Camera) {
    KESTREL_FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane, depth, clearFlags, backgroundColor,
                   cullingMask, orthographic, orthographicSize, rect, lensShift);
    KESTREL_METHODS(Camera, Render);
}

Camera* Camera::main() {
    Camera* found = nullptr;
    gCameras.ForEach([&found](Camera* c) {
        // ForEach visits the whole list, so the test on found is what makes the first tagged
        // camera win. Without one the result is null.
        if (!found && c->gameObject()->CompareTag("MainCamera")) found = c;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> list = gCameras.Items();
    // Works on a copy, and the stable sort keeps cameras of equal depth in list order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return list;
}

int Camera::PixelWidth() const {
    const int w = targetTexture ? targetTexture->Width() : Screen::Width();
    // Rounds to the nearest pixel: 101 wide at half the rect is 51. The minimum of 1 keeps Aspect
    // and the screen conversions from dividing by zero.
    return std::max(1, static_cast<int>(w * std::clamp(rect.z, 0.0f, 1.0f) + 0.5f));
}

int Camera::PixelHeight() const {
    const int h = targetTexture ? targetTexture->Height() : Screen::Height();
    return std::max(1, static_cast<int>(h * std::clamp(rect.w, 0.0f, 1.0f) + 0.5f));
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform* t = transform();
    // Scale is left out on purpose of the matrix being rigid: a scaled parent must not stretch the
    // view.
    const Mat4 world = glm::translate(Mat4(1.0f), t->GetPosition()) * glm::mat4_cast(t->GetRotation());
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    const float nearP = std::max(1e-4f, nearClipPlane);
    const float farP = std::max(nearP + 1e-3f, farClipPlane);
    Mat4 m;
    if (orthographic) {
        // The size is half the height: 5 with an aspect of 2 shows 10 by 20 units.
        const float h = orthographicSize, w = h * Aspect();
        m = glm::orthoLH_NO(-w, w, -h, h, nearP, farP);
        // Clip w is 1 here, so the shift goes in the translation column; 0.25 moves the picture by
        // 0.5 of the -1 to 1 range, a quarter of its width.
        m[3][0] += 2.0f * lensShift.x;
        m[3][1] += 2.0f * lensShift.y;
        return m;
    }
    m = glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * Mathf::kDeg2Rad, Aspect(), nearP, farP);
    // Clip w is the depth here: a shift of the clip position by depth x 2s moves the picture by s.
    m[2][0] += 2.0f * lensShift.x;
    m[2][1] += 2.0f * lensShift.y;
    return m;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = WorldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // The third value is the distance along the view axis, not clip depth, so it is negative
    // behind the camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const float fullW = targetTexture ? targetTexture->Width() : Screen::Width();
    const float fullH = targetTexture ? targetTexture->Height() : Screen::Height();
    return {rect.x * fullW + v.x * PixelWidth(), rect.y * fullH + v.y * PixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    const Mat4 inv = glm::inverse(ProjectionMatrix() * WorldToCameraMatrix());
    const Vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    // Depth runs from -1 at the near plane to 1 at the far one, so the ray starts on the near
    // plane, not at the camera.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f), b = inv * Vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vec3(a);
    r.direction = glm::normalize(Vec3(b) - Vec3(a));
    return r;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Ray r = ViewportPointToRay(viewport);
    const Vec3 forward = transform()->Forward();
    const Mat4 view = WorldToCameraMatrix();
    const float originDepth = (view * Vec4(r.origin, 1.0f)).z;
    const float along = glm::dot(r.direction, forward);
    if (std::fabs(along) < 1e-6f) return r.origin;
    // viewport.z is depth along forward, while the ray may be slanted. From depth 0.3 to 10 with
    // along = 0.8 it must travel 9.7 / 0.8 = 12.1.
    return r.origin + r.direction * ((viewport.z - originDepth) / along);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float fullW = targetTexture ? targetTexture->Width() : Screen::Width();
    const float fullH = targetTexture ? targetTexture->Height() : Screen::Height();
    return ViewportToWorldPoint(
        {(screen.x - rect.x * fullW) / PixelWidth(), (screen.y - rect.y * fullH) / PixelHeight(), screen.z});
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    const float fullW = targetTexture ? targetTexture->Width() : Screen::Width();
    const float fullH = targetTexture ? targetTexture->Height() : Screen::Height();
    // The depth passed is unused, as the ray depends on x and y alone.
    return ViewportPointToRay(
        {(screen.x - rect.x * fullW) / PixelWidth(), (screen.y - rect.y * fullH) / PixelHeight(), 0.0f});
}

void Camera::Render() {
    if (RenderSystem* r = RenderSystem::Get()) r->RenderCamera(*this);
}

}  // namespace engine
