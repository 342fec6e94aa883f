/*
 * Turns a list of points into a camera-facing strip of triangles. The setters only edit the list,
 * and BuildMesh rebuilds the strip from scratch on each call. The result depends on the camera
 * position and lives in one member mesh, so the next call overwrites what an earlier reference
 * shows.
 */
#include "platform/engine/render/LineRenderer.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace engine {

KESTREL_REGISTER(LineRenderer) {
    KESTREL_FIELDS(LineRenderer, positions, useWorldSpace, startWidth, endWidth, startColor, endColor,
                   material);
}

void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer on \"" + gameObject()->GetName() + "\": position " + std::to_string(index) +
                   " outside 0.." + std::to_string(PositionCount() - 1));
        return;
    }
    positions[index] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0.0f);
    return positions[index];
}

const Mesh& LineRenderer::BuildMesh(Vec3 cameraPosition) {
    mesh_.Clear();
    const int n = PositionCount();
    if (n < 2) return mesh_;
    std::vector<Vec3> world(n);
    for (int i = 0; i < n; ++i)
        world[i] = useWorldSpace ? positions[i] : transform()->TransformPoint(positions[i]);
    std::vector<uint32_t> tris;
    for (int i = 0; i < n; ++i) {
        // Runs from 0 to 1 by point number, not by distance; the two-point minimum above keeps the
        // divisor from being zero. With widths 0.1 to 0.3 and three points, the middle one gets t
        // = 0.5 and half = 0.1.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Spans both neighbours, clamped at the ends, so the two quads that meet at a bend share
        // one edge.
        const Vec3 along = world[std::min(i + 1, n - 1)] - world[std::max(i - 1, 0)];
        Vec3 side = glm::cross(along, cameraPosition - world[i]);
        const float len = glm::length(side);
        // The cross product vanishes when the neighbours coincide or the line points straight at
        // the camera; a fixed side avoids dividing by zero.
        side = len > 1e-6f ? side / len : Vec3(0.0f, 1.0f, 0.0f);
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const Color c = startColor + (endColor - startColor) * t;
        mesh_.vertices.push_back(world[i] - side * half);
        mesh_.vertices.push_back(world[i] + side * half);
        mesh_.uv.push_back({t, 0.0f});
        mesh_.uv.push_back({t, 1.0f});
        mesh_.colors.push_back(c);
        mesh_.colors.push_back(c);
        if (i > 0) {
            const uint32_t a = 2 * (i - 1);
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    mesh_.normals.assign(mesh_.vertices.size(), kVecUp);
    // Has to come after the vertices are filled, because SetTriangles rejects indices beyond them.
    mesh_.SetTriangles(tris);
    mesh_.RecalculateBounds();
    return mesh_;
}

}  // namespace engine
