#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ray.h"
#include "platform/engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<CameraClearFlags, std::string>> Values() {
        return {{CameraClearFlags::Skybox, "Skybox"},
                {CameraClearFlags::SolidColor, "SolidColor"},
                {CameraClearFlags::Depth, "Depth"},
                {CameraClearFlags::Nothing, "Nothing"}};
    }
};

// A view into the scene. Cameras render in ascending depth; each draws the objects whose layer is in
// its culling mask, into the screen or into its target texture. Screen points are pixels from the
// bottom-left corner with z the distance in front of the camera.
class Camera : public Component {
    KESTREL_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;   // m
    float farClipPlane = 1000.0f;  // m
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int cullingMask = -1;  // bit per layer
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half height, m
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport x, y, w, h
    // Moves the picture on the viewport without turning the camera (an off-centre lens): the point
    // the camera looks at shows this far from the middle, in fractions of the viewport's width and
    // height (y 0.1: a tenth of the height above the middle).
    Vec2 lensShift{0.0f, 0.0f};
    // Null renders to the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras in rendering order.
    static std::vector<Camera*> allCameras();

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ViewportPointToRay(Vec3 viewport) const;
    // Renders this camera now, outside the frame (into its target texture or the screen picture).
    void Render();
    // Frames this camera has rendered (kept in every back end).
    int RenderedFrames() const { return renderedFrames_; }
    void CountRender() { ++renderedFrames_; }

private:
    int renderedFrames_ = 0;
};

}  // namespace engine
