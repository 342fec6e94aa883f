#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"

namespace engine {

// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    bool Intersects(const Bounds& other) const;
    bool Contains(Vec3 point) const;
    // The box that holds this one after the transform m.
    Bounds Transformed(const Mat4& m) const;
};

enum class PrimitiveType { Box, Sphere, Cylinder, Plane, Quad, Wheel };

// Triangle meshes. A front face lists its corners clockwise as seen from outside (the usual winding of
// a left-handed frame). Index lists are 32-bit, one per sub-mesh; each sub-mesh takes the renderer's
// material of the same index.
class Mesh : public Asset {
public:
    Mesh() = default;
    ~Mesh() override;

    std::string name;

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // empty, or one per vertex
    std::vector<Vec2> uv;       // empty, or one per vertex
    std::vector<Color> colors;  // empty, or one per vertex (white when empty)
    std::vector<Vec2> uv2;      // empty, or one per vertex (kept for game code; no program reads it)
    std::vector<Vec4> tangents;  // empty, or one per vertex (kept for game code; no program reads it)

    void Clear();
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangle indices of one sub-mesh (three per triangle). Out-of-range indices are rejected with an
    // error, leaving the sub-mesh as it was.
    bool SetTriangles(const std::vector<uint32_t>& triangles, int subMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
    // All sub-meshes' triangles, in order.
    std::vector<uint32_t> AllTriangles() const;
    size_t TriangleCount() const;

    // Face normals averaged at shared vertices.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Call after editing the arrays in place so the GPU copy is refreshed.
    void MarkChanged() { ++revision_; }
    uint64_t Revision() const { return revision_; }

    // The shared built-in primitive (one object per kind). Box: 1 m cube; Sphere: diameter 1 m;
    // Cylinder: 2 m tall along y, diameter 1 m; Plane: 10 x 10 m on x-z facing up; Quad: 1 x 1 m on x-y
    // facing -z (towards a camera looking along +z); Wheel: diameter 1 m, 0.25 m wide, axle along x.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    // "box", "sphere", "cylinder", "plane", "quad", "wheel"; false for anything else.
    static bool ParsePrimitive(const std::string& name, PrimitiveType& type);

    // Wavefront OBJ text (v, vt, vn, f with any polygon, usemtl starting a new sub-mesh). OBJ files are
    // right-handed: z is mirrored and the winding reversed. nullptr with a logged error when malformed.
    static std::shared_ptr<Mesh> FromObj(const std::string& text, const std::string& nameForLog);

    // Appends a triangle whose front side faces `outward` (reordered when needed).
    void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int subMesh = 0);

private:
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    Bounds bounds_;
    uint64_t revision_ = 1;
};

}  // namespace engine
