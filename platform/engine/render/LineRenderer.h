#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// A strip through points, turned to face the camera, with a width and colour that run from start to end.
class LineRenderer : public Component {
    KESTREL_COMPONENT(LineRenderer, Component)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;  // m
    Color startColor{1.0f}, endColor{1.0f};
    std::shared_ptr<Material> material;  // none: unlit vertex colour

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);  // out of range: logged and ignored
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    void SetColors(Color start, Color end) { startColor = start, endColor = end; }

    // Renderer side: the strip for a camera at cameraPosition, in world space.
    const Mesh& BuildMesh(Vec3 cameraPosition);

private:
    Mesh mesh_;
};

}  // namespace engine
