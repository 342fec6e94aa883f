/*
 * Tests mesh merging at two levels: the utility that joins mesh instances into one mesh, and the
 * component that gathers the renderers below its object, groups them by material and shows the
 * merged result. Scene tests build parts under a shared root, call Combine by hand and inspect the
 * new meshes at once. Destroyed objects are looked for after a frame has run, because removal is
 * not complete when the call returns. Several materials give child objects, a single one uses the
 * root itself, and car mode decides whether the sources are destroyed or just hidden.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/ChildMeshMerger.h"
#include "core/MeshMergeUtility.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Works on a copy so the shared primitive keeps its shape. The second UV set is filled because the
// merge packs that set, and the bounds are recalculated after scaling because the packing weighs
// each mesh by its box volume; stale bounds would give the (3, 1, 1) box the same weight as the
// unit box.
std::shared_ptr<Mesh> BoxMesh(Vec3 size) {
    auto m = std::make_shared<Mesh>(*Mesh::Primitive(engine::PrimitiveType::Box));
    for (Vec3& v : m->vertices) v *= size;
    m->uv2 = m->uv;
    m->RecalculateBounds();
    return m;
}

class MeshMerge : public EngineTest {
protected:
    // Red and blue are both default materials, equal in content, so the merger has to tell them
    // apart by identity. The root stands at x = 10 so that a mesh built in world space instead of
    // the root's space would show up as shifted bounds.
    void SetUp() override {
        EngineTest::SetUp();
        red = std::make_shared<Material>();
        blue = std::make_shared<Material>();
        root = SceneObject::Create("Parts");
        root->transform().SetPosition(Vec3(10, 0, 0));
    }
    // Without a parent the part goes directly under the root. Slot i of the materials belongs to
    // sub-mesh i of the mesh.
    SceneObject* Part(const std::string& name, std::shared_ptr<Mesh> mesh,
                      std::vector<std::shared_ptr<Material>> mats, Vec3 localPosition,
                      SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : root)->transform(), false);
        o->transform().SetLocalPosition(localPosition);
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(mats));
        return o;
    }
    ChildMeshMerger* CarMerger() {
        auto* merger = root->AddComponent<ChildMeshMerger>();
        // Keeps the merge to the explicit Combine call, so that running frames does not start one.
        merger->combineAtStart = false;
        merger->carCombinedMesh = true;
        return merger;
    }
    std::shared_ptr<Material> red, blue;
    SceneObject* root = nullptr;
};

}  // namespace

TEST(MeshMergeUtility, PacksSecondUvsIntoBandsByBoxVolume) {
    const auto small = BoxMesh(Vec3(1, 1, 1));
    const auto large = BoxMesh(Vec3(3, 1, 1));
    const auto merged =
        MeshMergeUtility::Combine({{small, 0, engine::Mat4(1.0f)}, {large, 0, engine::Mat4(1.0f)}}, true);
    EXPECT_EQ(merged->name, "Combined Mesh");
    const size_t n = small->vertices.size();
    ASSERT_EQ(merged->uv2.size(), 2 * n);
    // The volumes are 1 and 3, 4 together, so the small box gets a quarter of the width from 0 and
    // the large one three quarters starting at 0.25. The numbers are exact in binary, which allows
    // equality here.
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(merged->uv2[i], small->uv2[i] * 0.25f);
        EXPECT_EQ(merged->uv2[n + i], large->uv2[i] * 0.75f + Vec2(0.25f, 0.0f));
    }
    EXPECT_EQ(merged->GetTriangles(0).size(), 2 * small->GetTriangles(0).size());
    // Indices of the second instance are shifted by the n vertices that precede it; unshifted,
    // they would draw the first box twice.
    EXPECT_EQ(merged->GetTriangles(0)[small->GetTriangles(0).size()], small->GetTriangles(0)[0] + n);
    EXPECT_TRUE(merged->colors.empty());  // drawn white, like its sources
}

TEST(MeshMergeUtility, FlatMeshesShareTheBandsEqually) {
    auto plane = std::make_shared<Mesh>(*Mesh::Primitive(engine::PrimitiveType::Plane));
    plane->uv2 = plane->uv;
    const auto merged =
        MeshMergeUtility::Combine({{plane, 0, engine::Mat4(1.0f)}, {plane, 0, engine::Mat4(1.0f)}}, false);
    const size_t n = plane->vertices.size();
    for (size_t i = 0; i < n; ++i) {
        // A plane has no volume, so weighing by volume would divide zero by zero. Equal shares are
        // used instead: two planes get half each, the second starting at 0.5.
        EXPECT_FALSE(std::isnan(merged->uv2[i].x));
        EXPECT_EQ(merged->uv2[n + i], plane->uv2[i] * 0.5f + Vec2(0.5f, 0.0f));
    }
}

TEST_F(MeshMerge, CarModeMergesPerMaterialThenDestroysTheSources) {
    const auto box = BoxMesh(Vec3(1));
    SceneObject* a = Part("A", box, {red}, Vec3(0, 1, 0));
    SceneObject* b = Part("B", box, {blue}, Vec3(0, 0, 2));
    SceneObject* c = Part("C", box, {red}, Vec3(1, 0, 0), b);  // below a merged source
    SceneObject* hidden = Part("Hidden", box, {red}, Vec3(0, 0, 0));
    hidden->SetActive(false);
    SceneObject* unlit = Part("Disabled", box, {blue}, Vec3(0, 0, 0));
    unlit->GetComponent<MeshRenderer>()->SetEnabled(false);

    ChildMeshMerger* merger = CarMerger();
    merger->Combine();
    // Three sources remain after the inactive object and the disabled renderer are passed over: A
    // and C in red, B in blue. Red comes first in the list, as A is the first child.
    ASSERT_EQ(merger->currentMeshes.size(), 2u);
    EXPECT_EQ(merger->allRenderers.size(), 3u);
    SceneObject* first = merger->currentMeshes[0].Get();
    EXPECT_EQ(first->GetName(), "Combined mesh");
    EXPECT_EQ(first->layer, ChildMeshMerger::kCarLayer);
    EXPECT_EQ(first->transform().Parent(), &root->transform());
    EXPECT_EQ(first->GetComponent<MeshRenderer>()->GetSharedMaterial(), red);
    // Red holds A and C, in the combiner's space (C is at B's place plus its own offset).
    const auto redMesh = first->GetComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_EQ(redMesh->vertices.size(), 2 * box->vertices.size());
    // A spans x -0.5 to 0.5, y 0.5 to 1.5 and z -0.5 to 0.5. C sits at (1, 0, 2) and spans x 0.5
    // to 1.5, y -0.5 to 0.5 and z 1.5 to 2.5. The union is centred at (0.5, 0.5, 1); world space
    // would give x = 10.5.
    EXPECT_EQ(redMesh->GetBounds().center, Vec3(0.5f, 0.5f, 1.0f));

    // Taken before the frame runs: a Ref turns false once its object is destroyed, while the raw
    // pointers a and c would dangle.
    const engine::Ref<SceneObject> sourceA(a), sourceC(c);
    Frames(1);
    EXPECT_FALSE(sourceA);
    EXPECT_FALSE(sourceC);
    EXPECT_EQ(SceneObject::FindIncludingInactive("Parts/B"), nullptr);
    EXPECT_NE(SceneObject::FindIncludingInactive("Parts/Hidden"), nullptr);
    EXPECT_NE(SceneObject::FindIncludingInactive("Parts/Disabled"), nullptr);
}

TEST_F(MeshMerge, OneMaterialGoesOnTheCombinersOwnObject) {
    const auto box = BoxMesh(Vec3(1));
    Part("A", box, {red}, Vec3(0, 0, 0));
    Part("B", box, {red}, Vec3(0, 0, 3));
    ChildMeshMerger* merger = CarMerger();
    merger->Combine();
    // With one material no child object is made, so the list stays empty and the root gains the
    // filter and renderer.
    EXPECT_TRUE(merger->currentMeshes.empty());
    auto* filter = root->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetSharedMesh()->vertices.size(), 2 * box->vertices.size());
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->GetSharedMaterial(), red);
}

TEST_F(MeshMerge, EmptySlotsAreSkippedAndSubMeshesSplit) {
    auto twoSlots = std::make_shared<Mesh>(*BoxMesh(Vec3(1)));
    const std::vector<uint32_t> all = twoSlots->GetTriangles(0);
    twoSlots->SetSubMeshCount(2);
    // The first six indices, two triangles, go to the red slot and the rest to the blue one.
    twoSlots->SetTriangles(std::vector<uint32_t>(all.begin(), all.begin() + 6), 0);
    twoSlots->SetTriangles(std::vector<uint32_t>(all.begin() + 6, all.end()), 1);
    Part("Split", twoSlots, {red, blue}, Vec3(0));
    // This mesh has one sub-mesh but two slots. Slot 0 is empty and is skipped with a warning; red
    // in slot 1 still draws the whole box, which is why red ends up with 6 + all.size() indices.
    Part("Gap", BoxMesh(Vec3(1)), {nullptr, red}, Vec3(0, 0, 2));

    engine::LogCapture log;
    ChildMeshMerger* merger = CarMerger();
    merger->Combine();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "empty material slot 0"));
    ASSERT_EQ(merger->currentMeshes.size(), 2u);
    const auto redMesh = merger->currentMeshes[0]->GetComponent<MeshFilter>()->GetSharedMesh();
    const auto blueMesh = merger->currentMeshes[1]->GetComponent<MeshFilter>()->GetSharedMesh();
    // Each merged mesh holds all vertices of its instances but only its own sub-mesh's triangles.
    EXPECT_EQ(blueMesh->vertices.size(), twoSlots->vertices.size());
    EXPECT_EQ(blueMesh->GetTriangles(0).size(), all.size() - 6);
    EXPECT_EQ(redMesh->GetTriangles(0).size(), 6 + all.size());
}

TEST_F(MeshMerge, WithoutCarModeTheSourcesComeBack) {
    const auto box = BoxMesh(Vec3(1));
    SceneObject* a = Part("A", box, {red}, Vec3(0));
    Part("B", box, {blue}, Vec3(0, 0, 2));
    a->AddComponent<engine::BoxCollider>();
    auto* merger = root->AddComponent<ChildMeshMerger>();
    merger->combineAtStart = false;
    merger->removeColliders = true;
    merger->Combine();
    // The collider is gone as soon as Combine returns, whereas the source renderer is just
    // switched off so that DisableCombine can switch it on again.
    EXPECT_EQ(a->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_FALSE(a->GetComponent<MeshRenderer>()->IsEnabled());
    merger->DisableCombine();
    EXPECT_TRUE(a->GetComponent<MeshRenderer>()->IsEnabled());
    Frames(1);
    EXPECT_EQ(SceneObject::FindIncludingInactive("Parts/Combined mesh"), nullptr);
}
