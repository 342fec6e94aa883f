/*
 * Merges meshes by measuring first and filling afterwards: one loop totals vertices, indices and
 * box volumes so the arrays can be sized once, then three loops write the vertex channels, the
 * second UVs and the triangles. Each loop skips instances without a mesh and advances by the full
 * vertex count, so an instance has the same base in every channel and in the index list. The copy
 * functions share the limit computed by Covered and differ in how they change an element.
 */
#include "core/MeshMergeUtility.h"

#include <algorithm>

#include "platform/engine/render/Mesh.h"

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Uses the mesh's own bounds, before the instance transform, so scaling an instance does not widen
// its second-UV band.
float BoxVolume(const engine::Mesh& mesh) {
    const Vec3 size = mesh.GetBounds().Size();
    return size.x * size.y * size.z;
}

// The number of elements to copy: the least of the vertex count (negative counts as 0), the source
// length and the room after offset. For 10 vertices, a source of 8, offset 95 and a destination of
// 100, the room is 5, so 5 are copied. The inner min stops the unsigned subtraction from wrapping
// when offset lies past the end.
size_t Covered(int vertexCount, size_t sourceLength, int offset, size_t destinationLength) {
    const size_t n = std::min(static_cast<size_t>(std::max(vertexCount, 0)), sourceLength);
    return std::min(n, destinationLength - std::min(destinationLength, static_cast<size_t>(offset)));
}

}  // namespace

void MeshMergeUtility::Copy(int vertexCount, const std::vector<Vec3>& src, std::vector<Vec3>& dst,
                            int& offset, const Mat4& transform) {
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    for (size_t i = 0; i < n; ++i) {
        // A w of 1 lets the translation apply. The divide matters only for projective matrices,
        // and a w of 0 is left undivided.
        const Vec4 p = transform * Vec4(src[i], 1.0f);
        dst[static_cast<size_t>(offset) + i] = p.w != 0.0f ? Vec3(p) / p.w : Vec3(p);
    }
    // Advances by the whole count even when fewer were copied: a short channel keeps its initial
    // values in the gap, and the next instance still lands on its own vertices.
    offset += vertexCount;
}

void MeshMergeUtility::CopyNormal(int vertexCount, const std::vector<Vec3>& src, std::vector<Vec3>& dst,
                                  int& offset, const Mat4& transform) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: scaling
    // x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalizing. Taking the 3x3 part drops the
    // translation.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    for (size_t i = 0; i < n; ++i) {
        dst[static_cast<size_t>(offset) + i] = engine::VecOps::Normalized(normalMatrix * src[i]);
    }
    offset += vertexCount;
}

void MeshMergeUtility::CopyTangents(int vertexCount, const std::vector<Vec4>& src, std::vector<Vec4>& dst,
                                    int& offset, const Mat4& transform) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    for (size_t i = 0; i < n; ++i) {
        const Vec3 t = engine::VecOps::Normalized(normalMatrix * Vec3(src[i]));
        // The w component holds the handedness of the tangent frame, so it is passed on untouched.
        dst[static_cast<size_t>(offset) + i] = Vec4(t, src[i].w);
    }
    offset += vertexCount;
}

void MeshMergeUtility::CopyUV(int vertexCount, const std::vector<Vec2>& src, std::vector<Vec2>& dst,
                              int& offset) {
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    std::copy_n(src.begin(), n, dst.begin() + offset);
    offset += vertexCount;
}

void MeshMergeUtility::CopyUV2(int vertexCount, const std::vector<Vec2>& src, std::vector<Vec2>& dst,
                               int& offset, float share, float start) {
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    // With share 0.25 and start 0.5, (1, 1) becomes (0.75, 0.25): v shrinks as well, but only u is
    // moved.
    for (size_t i = 0; i < n; ++i) dst[static_cast<size_t>(offset) + i] = src[i] * share + Vec2(start, 0.0f);
    offset += vertexCount;
}

void MeshMergeUtility::CopyColors(int vertexCount, const std::vector<Color>& src, std::vector<Color>& dst,
                                  int& offset) {
    const size_t n = Covered(vertexCount, src.size(), offset, dst.size());
    std::copy_n(src.begin(), n, dst.begin() + offset);
    offset += vertexCount;
}

std::shared_ptr<engine::Mesh> MeshMergeUtility::Combine(const std::vector<MeshInstance>& instances,
                                                        bool generateStrips) {
    int vertexCount = 0;
    size_t indexCount = 0;
    int meshes = 0;
    bool anyColors = false;
    float totalVolume = 0.0f;
    for (const MeshInstance& m : instances) {
        if (!m.mesh) continue;
        ++meshes;
        generateStrips = false;
        // All vertices are taken although one sub-mesh supplies the triangles, so its indices need
        // no remapping beyond a base.
        vertexCount += static_cast<int>(m.mesh->vertices.size());
        indexCount +=
            m.mesh->GetTriangles(std::clamp(m.subMeshIndex, 0, std::max(0, m.mesh->SubMeshCount() - 1)))
                .size();
        anyColors = anyColors || !m.mesh->colors.empty();
        totalVolume += BoxVolume(*m.mesh);
    }
    (void)generateStrips;  // triangle strips are never built: every mesh with vertices has triangle lists

    auto out = std::make_shared<engine::Mesh>();
    out->name = "Combined Mesh";
    const size_t v = static_cast<size_t>(vertexCount);
    std::vector<Vec3> positions(v), normals(v);
    std::vector<Vec4> tangents(v);
    std::vector<Vec2> uv(v), uv2(v);
    // Vertices without colours draw white, the engine's colour of a mesh without a colour channel.
    std::vector<Color> colors(anyColors ? v : 0, Color(1.0f));

    int offset = 0;
    for (const MeshInstance& m : instances) {
        if (!m.mesh) continue;
        const int n = static_cast<int>(m.mesh->vertices.size());
        // Each copy advances the offset it is given, so every channel starts from a fresh copy of
        // the instance's base.
        int o = offset;
        Copy(n, m.mesh->vertices, positions, o, m.transform);
        o = offset;
        CopyNormal(n, m.mesh->normals, normals, o, m.transform);
        o = offset;
        CopyTangents(n, m.mesh->tangents, tangents, o, m.transform);
        o = offset;
        CopyUV(n, m.mesh->uv, uv, o);
        if (anyColors) {
            o = offset;
            CopyColors(n, m.mesh->colors, colors, o);
        }
        offset += n;
    }

    // Second UVs: one band along u per instance, as wide as its share of the summed box volumes. Flat
    // meshes alone have no volume; they share the range equally.
    offset = 0;
    float start = 0.0f;
    for (const MeshInstance& m : instances) {
        if (!m.mesh) continue;
        // Volumes 3 and 1 give shares 0.75 and 0.25, with bands starting at 0 and 0.75. A flat
        // mesh among solid ones gets a share of 0.
        const float share =
            totalVolume > 0.0f ? BoxVolume(*m.mesh) / totalVolume : 1.0f / static_cast<float>(meshes);
        CopyUV2(static_cast<int>(m.mesh->vertices.size()), m.mesh->uv2, uv2, offset, share, start);
        start += share;
    }

    std::vector<uint32_t> triangles;
    triangles.reserve(indexCount);
    uint32_t base = 0;
    for (const MeshInstance& m : instances) {
        if (!m.mesh) continue;
        const int sub = std::clamp(m.subMeshIndex, 0, std::max(0, m.mesh->SubMeshCount() - 1));
        // Source indices count from their own mesh: after a first mesh of 24 vertices, index 2 of
        // the second becomes 26.
        for (uint32_t index : m.mesh->GetTriangles(sub)) triangles.push_back(index + base);
        base += static_cast<uint32_t>(m.mesh->vertices.size());
    }

    out->vertices = std::move(positions);
    out->normals = std::move(normals);
    out->colors = std::move(colors);
    out->uv = std::move(uv);
    out->uv2 = std::move(uv2);
    out->tangents = std::move(tangents);
    out->SetTriangles(triangles, 0);
    out->RecalculateBounds();
    return out;
}
