/*
 * Holds mesh geometry with its bounds, builds the stock shapes and reads OBJ text. Vertex data
 * sits in parallel arrays, and each sub-mesh is a list of indices into them, three per triangle,
 * so vertices must be in place before triangles refer to them. The shape builders append vertices
 * and let AddTriangleFacing choose the winding from an outward direction. The OBJ reader mirrors z
 * and reverses the winding to match. Both paths finish by recalculating the bounds.
 */
#include "platform/engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/render/RenderBackend.h"

namespace engine {

void Bounds::Encapsulate(Vec3 p) {
    // Both corners are worked out before the assignment below, as Min() and Max() describe the box
    // being replaced.
    const Vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    *this = FromMinMax(mn, mx);
}

void Bounds::Encapsulate(const Bounds& o) {
    *this = FromMinMax(glm::min(Min(), o.Min()), glm::max(Max(), o.Max()));
}

// Boxes overlap only if their ranges overlap on all three axes. The comparisons are inclusive, so
// boxes that merely touch count as intersecting.
bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

bool Bounds::Contains(Vec3 p) const {
    const Vec3 a = Min(), b = Max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// Gives the axis-aligned box around the transformed box without visiting its eight corners: each
// new extent sums the old ones weighted by the absolute matrix entries. Extents (1, 1, 1) turned
// 45 degrees about z give x and y extents of about 1.414, so repeated transforms can inflate a
// box. The matrix must be affine, because w is dropped.
Bounds Bounds::Transformed(const Mat4& m) const {
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    Vec3 e(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
    return {c, e};
}

Mesh::~Mesh() { RenderBackend::ForgetMesh(this); }

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    uv2.clear();
    tangents.clear();
    // One empty sub-mesh stays, so sub-mesh 0 exists after a clear. The mesh name is kept too.
    subMeshes_.assign(1, {});
    bounds_ = {};
    MarkChanged();
}

void Mesh::SetSubMeshCount(int count) {
    // Never goes below one sub-mesh. Lowering the count discards the triangle lists at the end.
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    MarkChanged();
}

// Replaces one sub-mesh's list. Everything is checked before anything is written, so a refused
// call leaves the mesh as it was. An empty list is valid and empties the sub-mesh.
bool Mesh::SetTriangles(const std::vector<uint32_t>& triangles, int subMesh) {
    if (subMesh < 0) {
        Log::Error("Mesh \"" + name + "\": negative sub-mesh index");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh \"" + name + "\": triangle list length " + std::to_string(triangles.size()) +
                   " is not a multiple of 3");
        return false;
    }
    for (uint32_t i : triangles) {
        if (i >= vertices.size()) {
            Log::Error("Mesh \"" + name + "\": index " + std::to_string(i) + " out of range (vertices: " +
                       std::to_string(vertices.size()) + ")");
            return false;
        }
    }
    // Skipping ahead is allowed: with one sub-mesh, writing to index 3 grows the list to four and
    // leaves 1 and 2 empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(subMesh + 1);
    subMeshes_[subMesh] = triangles;
    MarkChanged();
    return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // Static, so that the reference returned for a bad index stays valid after the call.
    static const std::vector<uint32_t> kNone;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return kNone;
    return subMeshes_[subMesh];
}

std::vector<uint32_t> Mesh::AllTriangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

// Smooths across triangles that share a vertex index. Vertices at the same position but with
// different indices are not blended, which is what keeps hard edges and texture seams apart.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.0f));
    for (const auto& s : subMeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vec3 a = vertices[s[t]], b = vertices[s[t + 1]], c = vertices[s[t + 2]];
            // The cross product's length is twice the triangle's area, so leaving it unnormalised
            // makes large triangles count for more.
            const Vec3 n = glm::cross(b - a, c - a);  // front side, area weighted
            for (int k = 0; k < 3; ++k) normals[s[t + k]] += n;
        }
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by degenerate ones, gets a zero normal instead of
        // a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0.0f);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh far from the origin does not get the
    // origin included in its box.
    Vec3 mn = vertices[0], mx = vertices[0];
    for (const Vec3& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

// Appends one triangle, swapping b and c when its front would face away from outward. Only the
// sign of the dot product matters, so outward need not have unit length. The caller must pass
// indices of existing vertices and a sub-mesh of zero or more, as SetTriangles' checks do not run
// here.
void Mesh::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int subMesh) {
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(subMesh + 1);
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    auto& s = subMeshes_[subMesh];
    if (glm::dot(n, outward) >= 0.0f) {
        s.insert(s.end(), {a, b, c});
    } else {
        s.insert(s.end(), {a, c, b});
    }
}

namespace {

// Grows the three arrays together so that one index fits them all, and returns the new vertex's
// index.
uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A quad from corner c spanned by u and v, facing n.
void AddQuad(Mesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    const uint32_t i0 = AddVertex(m, c, n, {0, 0});
    const uint32_t i1 = AddVertex(m, c + u, n, {1, 0});
    const uint32_t i2 = AddVertex(m, c + u + v, n, {1, 1});
    const uint32_t i3 = AddVertex(m, c + v, n, {0, 1});
    // The two triangles share the diagonal from i0 to i2.
    m.AddTriangleFacing(i0, i1, i2, n);
    m.AddTriangleFacing(i0, i2, i3, n);
}

// A cube of side 1 centred at the origin. Each face has its own four vertices, 24 in all, because
// a corner needs a different normal on each of its three faces.
void BuildBox(Mesh& m) {
    const float h = 0.5f;
    // +x, -x, +y, -y, +z, -z faces; u and v keep the texture upright from outside.
    AddQuad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    AddQuad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
    AddQuad(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
}

// A sphere of diameter 1 laid out as a grid of rings and columns. Triangle indices count from
// zero, so the mesh must be empty on entry; BuildCylinder needs the same. The defaults give 17 *
// 25 = 425 vertices.
void BuildSphere(Mesh& m, int rings = 16, int segments = 24) {
    const float r = 0.5f;
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings;
        const float phi = v * Mathf::kPi;  // 0 at the bottom pole
        // The last column repeats the first one's positions with u = 1, so the texture does not
        // run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / segments;
            const float th = u * 2.0f * Mathf::kPi;
            const Vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
            AddVertex(m, n * r, n, {u, v});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = i * (segments + 1) + j, b = a + 1, c = a + segments + 1, d = c + 1;
            // The sphere is centred at the origin, so the sum of the four corners points outward.
            const Vec3 out = m.vertices[a] + m.vertices[b] + m.vertices[c] + m.vertices[d];
            // At each pole a whole ring falls on one point, so one triangle of each quad would
            // have no area. Those are skipped, leaving 720 triangles with the defaults.
            if (i > 0) m.AddTriangleFacing(a, b, d, out);
            if (i < rings - 1) m.AddTriangleFacing(a, d, c, out);
        }
    }
}

// A closed cylinder along the given axis (0 x, 1 y), centred at the origin.
void BuildCylinder(Mesh& m, float radius, float length, int axis, int segments) {
    // Swapping x and y for the other axis mirrors the shape, which would flip a fixed winding;
    // AddTriangleFacing corrects for that.
    auto place = [axis](float a, float along, float b) {
        return axis == 1 ? Vec3(a, along, b) : Vec3(along, a, b);
    };
    const float h = length * 0.5f;
    // Side.
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / segments;
        const float th = u * 2.0f * Mathf::kPi;
        const float ca = std::cos(th), sa = std::sin(th);
        const Vec3 n = place(ca, 0.0f, sa);
        AddVertex(m, place(ca * radius, -h, sa * radius), n, {u, 0});
        AddVertex(m, place(ca * radius, h, sa * radius), n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        // Each column adds a vertex at -h and then one at +h, so a and b are this column's pair, c
        // and d the next one's.
        const uint32_t a = j * 2, b = a + 1, c = a + 2, d = a + 3;
        const Vec3 out = m.normals[a] + m.normals[c];
        m.AddTriangleFacing(a, b, d, out);
        m.AddTriangleFacing(a, d, c, out);
    }
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -h : h;
        const Vec3 n = place(0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f);
        // The caps get their own vertices instead of reusing the side's, since their normals point
        // along the axis and the rim must stay sharp.
        const uint32_t centre = AddVertex(m, place(0, y, 0), n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            const float th = static_cast<float>(j) / segments * 2.0f * Mathf::kPi;
            const float ca = std::cos(th), sa = std::sin(th);
            // Maps the cap to the circle that fits inside the texture square, centred at (0.5,
            // 0.5).
            AddVertex(m, place(ca * radius, y, sa * radius), n, {0.5f + ca * 0.5f, 0.5f + sa * 0.5f});
        }
        for (int j = 0; j < segments; ++j) m.AddTriangleFacing(centre, first + j, first + j + 1, n);
    }
}

}  // namespace

// Names are matched exactly, in lower case. An unknown name returns false and leaves type
// untouched.
bool Mesh::ParsePrimitive(const std::string& s, PrimitiveType& type) {
    static const std::map<std::string, PrimitiveType> kNames = {
        {"box", PrimitiveType::Box},   {"cube", PrimitiveType::Box},         {"sphere", PrimitiveType::Sphere},
        {"plane", PrimitiveType::Plane}, {"cylinder", PrimitiveType::Cylinder}, {"quad", PrimitiveType::Quad},
        {"wheel", PrimitiveType::Wheel}};
    auto it = kNames.find(s);
    if (it == kNames.end()) return false;
    type = it->second;
    return true;
}

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    switch (type) {
        case PrimitiveType::Box:
            m->name = "Box";
            BuildBox(*m);
            break;
        case PrimitiveType::Sphere:
            m->name = "Sphere";
            BuildSphere(*m);
            break;
        case PrimitiveType::Cylinder:
            m->name = "Cylinder";
            // Diameter 1 and length 2, standing along y.
            BuildCylinder(*m, 0.5f, 2.0f, 1, 24);
            break;
        case PrimitiveType::Plane: {
            m->name = "Plane";
            // A 10 by 10 square in 1-unit cells, from -5 to 5 in x and z: 121 vertices and 200
            // triangles, with the texture stretched once over the whole.
            const int cells = 10;
            for (int i = 0; i <= cells; ++i)
                for (int j = 0; j <= cells; ++j)
                    AddVertex(*m, {-5.0f + j, 0.0f, -5.0f + i}, kVecUp,
                              {static_cast<float>(j) / cells, static_cast<float>(i) / cells});
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells; ++j) {
                    const uint32_t a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
                    m->AddTriangleFacing(a, b, d, kVecUp);
                    m->AddTriangleFacing(a, d, c, kVecUp);
                }
            break;
        }
        case PrimitiveType::Quad:
            m->name = "Quad";
            AddQuad(*m, {-0.5f, -0.5f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            break;
        case PrimitiveType::Wheel:
            m->name = "Wheel";
            // Diameter 1 and width 0.25, with its axle along x.
            BuildCylinder(*m, 0.5f, 0.25f, 0, 32);
            break;
    }
    m->RecalculateBounds();
    return m;
}

// Builds each shape on first use and hands the same mesh to later callers, so editing it changes
// the shape for all of them. Use Build for a private copy.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // Indexed by the enum's value, so a new primitive type also needs a larger array.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

// Reads positions, normals, texture coordinates, faces and material switches; lines with other
// tags are skipped. The first bad line logs its number and returns null, so a caller never gets a
// partial mesh.
std::shared_ptr<Mesh> Mesh::FromObj(const std::string& text, const std::string& nameForLog) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> tex;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = nameForLog;
    // Maps a position/texture/normal index triple to the vertex made for it. OBJ indexes the three
    // separately, while a mesh vertex has one index, so each distinct triple becomes one vertex.
    std::map<std::array<int, 3>, uint32_t> seen;
    int subMesh = 0;
    bool anyFaceInSub = false;
    bool hasNormals = false, hasUv = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        Log::Error("Mesh \"" + nameForLog + "\": line " + std::to_string(lineNo) + ": " + why);
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (tag == "v") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return fail("bad vertex");
            // Negating z mirrors the model into the engine's frame; normals get the same treatment
            // below.
            pos.push_back({p.x, p.y, -p.z});
        } else if (tag == "vn") {
            Vec3 n;
            if (!(ls >> n.x >> n.y >> n.z)) return fail("bad normal");
            nrm.push_back({n.x, n.y, -n.z});
        } else if (tag == "vt") {
            Vec2 t;
            if (!(ls >> t.x >> t.y)) return fail("bad texture coordinate");
            tex.push_back(t);
        } else if (tag == "usemtl") {
            // Starts a new sub-mesh only once the current one has faces, so a leading or repeated
            // usemtl leaves no empty sub-mesh. The material's name is not kept.
            if (anyFaceInSub) {
                ++subMesh;
                anyFaceInSub = false;
            }
        } else if (tag == "f") {
            std::vector<uint32_t> corners;
            std::string c;
            while (ls >> c) {
                // Zero means the field was left out, which is unambiguous because a written index
                // of 0 is refused below. "7//3" gives {7, 0, 3}.
                std::array<int, 3> key{0, 0, 0};
                int field = 0;
                std::string num;
                // Runs one step past the end so that the last number is handled like one followed
                // by a slash.
                for (size_t k = 0; k <= c.size(); ++k) {
                    if (k == c.size() || c[k] == '/') {
                        if (!num.empty()) {
                            int idx = 0;
                            try {
                                idx = std::stoi(num);
                            } catch (...) {
                                return fail("bad face index \"" + c + "\"");
                            }
                            // Counts what has been read so far, so a face can only refer to lines
                            // above it.
                            const int count = field == 0 ? (int)pos.size() : field == 1 ? (int)tex.size() : (int)nrm.size();
                            // Negative indices count back from the newest entry: with 8 positions,
                            // -1 becomes 8 and -3 becomes 6.
                            if (idx < 0) idx = count + idx + 1;
                            if (idx < 1 || idx > count) return fail("face index out of range \"" + c + "\"");
                            key[field] = idx;
                        }
                        num.clear();
                        // Refuses a third slash, which also keeps field within key's three slots.
                        if (++field > 2 && k < c.size()) return fail("bad face corner \"" + c + "\"");
                    } else {
                        num += c[k];
                    }
                }
                if (key[0] == 0) return fail("face corner without a position");
                auto it = seen.find(key);
                if (it == seen.end()) {
                    mesh->vertices.push_back(pos[key[0] - 1]);
                    mesh->uv.push_back(key[1] ? tex[key[1] - 1] : Vec2(0.0f));
                    // A corner without a normal gets zero as a filler. If other corners in the
                    // file do have normals, the filler stays.
                    mesh->normals.push_back(key[2] ? nrm[key[2] - 1] : Vec3(0.0f));
                    hasUv |= key[1] != 0;
                    hasNormals |= key[2] != 0;
                    it = seen.emplace(key, static_cast<uint32_t>(mesh->vertices.size() - 1)).first;
                }
                corners.push_back(it->second);
            }
            if (corners.size() < 3) return fail("face with fewer than 3 corners");
            if (mesh->subMeshes_.size() <= static_cast<size_t>(subMesh)) mesh->subMeshes_.resize(subMesh + 1);
            auto& s = mesh->subMeshes_[subMesh];
            // Fan; reversed winding for the mirrored frame.
            for (size_t k = 1; k + 1 < corners.size(); ++k) s.insert(s.end(), {corners[0], corners[k + 1], corners[k]});
            anyFaceInSub = true;
        }
    }
    // Vertices are created only by faces, so text with positions alone ends up here.
    if (mesh->vertices.empty()) return fail("no faces");
    if (!hasUv) mesh->uv.clear();
    // Normals are computed only if no corner supplied one, so supplied normals are not
    // overwritten. It has to wait until all faces are in, as each vertex sums over its triangles.
    if (!hasNormals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
