/*
 * Checks mesh geometry without a renderer: the built-in primitives, triangle lists set at run
 * time, OBJ text and bounding boxes. Facing is judged throughout by the direction of cross(b - a,
 * c - a), taken as the front of triangle a, b, c. Closed shapes have all their triangles tested
 * this way against the centre, while the plane and the quads have their first triangle tested
 * against a fixed axis.
 */
#include "platform/engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Log.h"

using namespace engine;

namespace {
// Every triangle's front side faces away from the centre: the winding is outward.
bool AllFacesOutward(const Mesh& m) {
    // The flat index list holds three entries per triangle. An empty list would pass, since the
    // loop would not run.
    const auto tris = m.AllTriangles();
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vec3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], c = m.vertices[tris[t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // The triangle's midpoint serves as the outward direction, so the shape must surround the
        // origin. For (0.5,0,0), (0.5,1,0), (0.5,0,1) the cross product is (1,0,0) and the dot
        // product 0.5, which is outward. A triangle without area gives 0 and fails as well.
        if (glm::dot(n, (a + b + c) / 3.0f) <= 0.0f) return false;
    }
    return true;
}
}  // namespace

TEST(Mesh, PrimitivesHaveTheirSizesAndFaceOutward) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
        bool closed;
    } cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, true},      {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Cylinder, {1, 2, 1}, true}, {PrimitiveType::Wheel, {0.25f, 1, 1}, true},
        {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        auto m = Mesh::Primitive(c.type);
        SCOPED_TRACE(m->name);
        EXPECT_NEAR(m->GetBounds().Size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(m->GetBounds().Size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(m->GetBounds().Size().z, c.size.z, 1e-4f);
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        // The helper needs a solid around the origin, so the flat shapes skip it and are checked
        // by direction after the loop.
        if (c.closed) {
            EXPECT_TRUE(AllFacesOutward(*m));
        }
        EXPECT_EQ(Mesh::Primitive(c.type), m) << "one shared object per kind";
    }
    // Open primitives face their stated side: the plane up, the quad towards -z.
    const auto plane = Mesh::Primitive(PrimitiveType::Plane);
    const auto& t = plane->GetTriangles();
    EXPECT_GT(glm::cross(plane->vertices[t[1]] - plane->vertices[t[0]], plane->vertices[t[2]] - plane->vertices[t[0]]).y, 0.0f);
    const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    const auto& q = quad->GetTriangles();
    EXPECT_LT(glm::cross(quad->vertices[q[1]] - quad->vertices[q[0]], quad->vertices[q[2]] - quad->vertices[q[0]]).z, 0.0f);
}

TEST(Mesh, RuntimeMeshesTakeSubMeshesAnd32BitIndicesAndRefuseBadOnes) {
    Mesh m;
    m.name = "big";
    const uint32_t n = 70000;  // beyond 16-bit indices
    // x equals the index, so the bounds check at the end can expect a largest x of 69999.
    for (uint32_t i = 0; i < n; ++i) m.vertices.push_back({static_cast<float>(i), 0.0f, static_cast<float>(i % 7)});
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}, 0));
    // Filling sub-mesh 2 while 1 was never set makes the count 3 and leaves an empty sub-mesh 1
    // between them.
    EXPECT_TRUE(m.SetTriangles({n - 3, n - 2, n - 1}, 2));
    EXPECT_EQ(m.SubMeshCount(), 3);
    EXPECT_EQ(m.GetTriangles(2)[2], n - 1);
    EXPECT_TRUE(m.GetTriangles(1).empty());
    EXPECT_EQ(m.TriangleCount(), 2u);

    LogCapture log;
    const uint64_t before = m.Revision();
    // Index n is one past the last vertex, 69999; the next list is refused because two indices
    // don't make a triangle. Neither may change the revision.
    EXPECT_FALSE(m.SetTriangles({0, 1, n}, 0));
    EXPECT_FALSE(m.SetTriangles({0, 1}, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
    EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2})) << "a refused list leaves the sub-mesh as it was";
    EXPECT_EQ(m.Revision(), before);
    m.RecalculateBounds();
    // Floats of this size are about 0.008 apart, so the tolerance allows roughly one step of
    // rounding.
    EXPECT_NEAR(m.GetBounds().Max().x, n - 1.0f, 1e-2f);
}

TEST(Mesh, ObjFilesReadMirroredWithSubMeshesAndReportErrors) {
    // A unit quad facing +z in the file's right-handed frame, with two materials.
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
        "usemtl a\nf 1/1/1 2/2/1 3/3/1\nusemtl b\nf 1/1/1 3/3/1 4/4/1\n";
    auto m = Mesh::FromObj(obj, "quad");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubMeshCount(), 2);
    // The two faces have six corners, but 1/1/1 and 3/3/1 occur in both, so equal corners are
    // merged even across sub-meshes.
    EXPECT_EQ(m->vertices.size(), 4u);
    // Mirrored: it faces -z here, and its winding is front-facing from that side.
    EXPECT_FLOAT_EQ(m->normals[0].z, -1.0f);
    const auto& t = m->GetTriangles(0);
    // All z values are 0, so mirroring z leaves the positions alone. In file order the first face
    // gives a cross product of +1 in z; a negative one needs the corner order reversed too.
    const Vec3 n = glm::cross(m->vertices[t[1]] - m->vertices[t[0]], m->vertices[t[2]] - m->vertices[t[0]]);
    EXPECT_LT(n.z, 0.0f);

    // In turn: a vertex with two coordinates, a face pointing past the vertices, a face with no
    // vertices at all, a text with no geometry, and a face with two corners.
    const char* bad[] = {"v 0 0\n", "v 0 0 0\nf 1 2 3\n", "f 1/1 2 3\n", "# nothing\n", "v 0 0 0\nv 1 0 0\nf 1 2\n"};
    for (const char* text : bad) {
        LogCapture log;
        EXPECT_FALSE(Mesh::FromObj(text, "bad")) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh \"bad\"")) << text;
    }
}

TEST(Mesh, BoundsTransformAndIntersect) {
    const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    // The rightmost factor applies first: the box turns about its own centre and then moves. The
    // other order would swing the offset round the origin.
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * glm::mat4_cast(QuatOps::Euler(0, 45, 0));
    const Bounds moved = unit.Transformed(m);
    EXPECT_NEAR(moved.center.x, 10.0f, 1e-5f);
    // The half-width is 0.5 * cos 45 + 0.5 * sin 45 = 0.7071.
    EXPECT_NEAR(moved.extents.x, 0.7071f, 1e-3f);  // a turned cube's box is wider
    EXPECT_FALSE(unit.Intersects(moved));
    Bounds grown = unit;
    // The union runs in x from -0.5 to about 10.7, so it holds x = 5, which lies in neither box.
    grown.Encapsulate(moved);
    EXPECT_TRUE(grown.Intersects(moved));
    EXPECT_TRUE(grown.Contains({5, 0, 0}));
}
