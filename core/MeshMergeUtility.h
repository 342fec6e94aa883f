#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class Mesh;
}

// Builds one mesh from a list of mesh instances: positions, normals and tangents moved into the
// combiner's space, UVs and colours copied, the second UV channel packed into side-by-side bands, and
// the triangles of each instance's chosen sub-mesh.
class MeshMergeUtility {
public:
    struct MeshInstance {
        std::shared_ptr<engine::Mesh> mesh;
        int subMeshIndex = 0;
        engine::Mat4 transform{1.0f};  // from the source's space to the combiner's
    };

    // A new mesh named "Combined Mesh". Strips are never built once an instance has a mesh, so the
    // flag only matters for an input without meshes.
    static std::shared_ptr<engine::Mesh> Combine(const std::vector<MeshInstance>& instances,
                                                 bool generateStrips);

    // One channel of one instance into the merged arrays, starting at offset; offset advances by the
    // instance's vertex count (the copy covers the source channel, which may be shorter).
    static void Copy(int vertexCount, const std::vector<engine::Vec3>& src, std::vector<engine::Vec3>& dst,
                     int& offset, const engine::Mat4& transform);
    static void CopyNormal(int vertexCount, const std::vector<engine::Vec3>& src,
                           std::vector<engine::Vec3>& dst, int& offset, const engine::Mat4& transform);
    static void CopyTangents(int vertexCount, const std::vector<engine::Vec4>& src,
                             std::vector<engine::Vec4>& dst, int& offset, const engine::Mat4& transform);
    static void CopyUV(int vertexCount, const std::vector<engine::Vec2>& src, std::vector<engine::Vec2>& dst,
                       int& offset);
    // Second UVs scaled uniformly by share and moved along u to start.
    static void CopyUV2(int vertexCount, const std::vector<engine::Vec2>& src, std::vector<engine::Vec2>& dst,
                        int& offset, float share, float start);
    static void CopyColors(int vertexCount, const std::vector<engine::Color>& src,
                           std::vector<engine::Color>& dst, int& offset);
};
