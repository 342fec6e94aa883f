/*
 * Checks that stored preferences reach the shared materials and that duplicate materials collapse
 * back onto them. Each test starts from freshly loaded materials; it writes paint keys under the
 * current car's prefix, calls SetPartColors to push them into the static materials of TheManager,
 * and reads back colours, shader floats and overlay textures. The merge test then hands copies of
 * those materials to the three OptimizeMaterial calls and compares pointers, so painting has to
 * come before merging. Nothing reaches a material when a key or a static selection changes until
 * SetPartColors runs again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::Prefs;
using engine::SceneObject;

namespace {

// The shared car materials of the game's assets, painted for car Bob "080" "0".
class CarMaterials : public EngineTest {
protected:
    // The asset root and the car's identity are in place before the materials load. "Bob0800" is
    // career "Bob", model "080" and copy "0" joined, the same prefix the two helpers below put
    // before each key, so what a test stores is what SetPartColors looks up.
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        TheManager::currentCarID = "080";
        TheManager::currentCar = "Bob0800";
        TheManager::LoadSharedMaterials();
    }
    static void SetColor(const std::string& name, Color c) { PrefsCodec::SetColor("Bob0800" + name, c); }
    static void SetFloat(const std::string& name, float v) { Prefs::SetFloat("Bob0800" + name, v); }
    // Builds a part whose renderer sits on a child, so a merge that looked at the passed object
    // alone would find nothing to replace.
    static SceneObject* PartWith(std::vector<std::shared_ptr<Material>> slots) {
        SceneObject* o = SceneObject::Create("Part");
        SceneObject* child = SceneObject::Create("Mesh");
        child->transform().SetParent(&o->transform());
        child->AddComponent<engine::MeshFilter>()->primitive = "box";
        child->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(slots));
        return o;
    }
};

}  // namespace

TEST_F(CarMaterials, PaintsEachMaterialFromItsKeys) {
    // All parts get the same three values, so one set of expected numbers serves for whichever
    // material is read below.
    for (const char* part : Keys::kPaintParts) {
        SetColor(PaintKeyName(part, Keys::kColor), Color(0.1f, 0.2f, 0.3f, 1));
        SetFloat(PaintKeyName(part, Keys::kSoftness), 0.6f);
        SetFloat(PaintKeyName(part, Keys::kMetallic), 0.4f);
    }
    // Stored after the loop so that green is the value that stands for the trunk lid; it turns up
    // on bagMat, which takes its paint from this key.
    SetColor("CurrentTrunkLidColor", Color(0, 1, 0, 1));
    SetColor("CurrentVinylColor", Color(1, 1, 0, 1));
    SetColor("CurrentFrontWindowColor", Color(0, 0, 0, 0.3f));
    SetColor("CurrentRearWindowColor", Color(0, 0, 0, 0.5f));
    SetColor("CurrentBackWindowColor", Color(1, 1, 1, 1));  // not shown: the back window takes the rear tint
    SetColor("CurrentSideWindowColor", Color(0, 0, 0, 0.7f));
    SetColor("CurrentCarLedColor", Color(0, 1, 1, 1));
    TheManager::currentVinylType = "Legendary";
    TheManager::currentVinylID = "010";
    // Read before the first painting, while CarLedEnabled is still unset, so the later comparison
    // can show that the stored LED colour was held back.
    const Color ledBefore = TheManager::carLedMat->color;
    TheManager::SetPartColors();

    EXPECT_EQ(TheManager::bagMat->color, Color(0, 1, 0, 1));
    EXPECT_EQ(TheManager::hoodMat->color, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(TheManager::hoodMat->GetFloat("_Glossiness"), 0.6f);
    EXPECT_FLOAT_EQ(TheManager::hoodMat->GetFloat("_ReflectionGlossiness"), 0.6f);
    EXPECT_FLOAT_EQ(TheManager::hoodMat->GetFloat("_Metallic"), 0.4f);
    // The caliper gets gloss and metal but no reflection gloss (it keeps the asset's value).
    EXPECT_FLOAT_EQ(TheManager::caliperMat->GetFloat("_Glossiness"), 0.6f);
    EXPECT_FLOAT_EQ(TheManager::caliperMat->GetFloat("_ReflectionGlossiness"), 0.9f);
    EXPECT_FLOAT_EQ(TheManager::rimMat->GetFloat("_Metallic"), 0.4f);
    // Vinyl on the seven body materials only.
    for (Material* m : {TheManager::backBumperMat.get(), TheManager::frontBumperMat.get(),
                        TheManager::wideBodyMat.get(), TheManager::doorMat.get(), TheManager::hoodMat.get(),
                        TheManager::roofMat.get(), TheManager::bagMat.get()}) {
        EXPECT_NE(m->GetTexture("_OverlayMainTex"), nullptr) << m->name;
        EXPECT_EQ(m->GetColor("_OverlayColor"), Color(1, 1, 0, 1)) << m->name;
    }
    for (Material* m : {TheManager::sidePanelMat.get(), TheManager::spoilerMat.get(),
                        TheManager::hoodInletMat.get(), TheManager::roofScoopMat.get()}) {
        EXPECT_EQ(m->GetTexture("_OverlayMainTex"), nullptr) << m->name;
    }
    EXPECT_EQ(TheManager::frontWindowMat->color, Color(0, 0, 0, 0.3f));
    EXPECT_EQ(TheManager::backWindowMat->color, Color(0, 0, 0, 0.5f));
    // One side-window key tints both the side and the side-back glass.
    EXPECT_EQ(TheManager::sideWindowMat->color, Color(0, 0, 0, 0.7f));
    EXPECT_EQ(TheManager::sideBackWindowMat->color, Color(0, 0, 0, 0.7f));
    // A car that never had LEDs applied keeps the LED colour; once enabled it is painted.
    EXPECT_EQ(TheManager::carLedMat->color, ledBefore);
    Prefs::SetInt("Bob0800CarLedEnabled", 1);
    TheManager::SetPartColors();
    EXPECT_EQ(TheManager::carLedMat->color, Color(0, 1, 1, 1));

    // A vinyl name without a texture leaves the overlay empty.
    TheManager::currentVinylID = "999";
    // The hood still carries the texture from the earlier calls, so the null below shows that a
    // failed lookup clears the old overlay instead of leaving it in place.
    TheManager::SetPartColors();
    EXPECT_EQ(TheManager::hoodMat->GetTexture("_OverlayMainTex"), nullptr);
}

TEST_F(CarMaterials, MergesOnlyMaterialsOfTheSameShaderAndColour) {
    SetColor("CurrentWideBodyColor", Color(0.5f, 0.5f, 0.5f, 1));
    TheManager::SetPartColors();
    // A copy equals wideBodyMat in content but is another object, so a slot can point at
    // wideBodyMat afterwards only if the merge replaced it.
    auto copy = [](Color c) {
        auto m = std::make_shared<Material>(*TheManager::wideBodyMat);
        m->color = c;
        return m;
    };
    struct Case {
        std::shared_ptr<Material> material;
        bool merged;
    };
    // Right colour, different shader: colour alone must not be enough to merge.
    auto otherShader = copy(Color(0.5f, 0.5f, 0.5f, 1));
    otherShader->SetShader(engine::Shader::Find("Kestrel/Lit"));
    // The rows bracket the colour tolerance. Near 0.5 a float steps by about 6e-8, so 0.5 + 1e-6
    // really is a different value and still merges, while 0.5 + 1e-4 does not. Alpha counts as
    // well: 0.9 against 1 keeps the copy.
    const Case cases[] = {
        {copy(Color(0.5f, 0.5f, 0.5f, 1)), true},
        {copy(Color(0.5f, 0.5f, 0.5f + 1e-6f, 1)), true},
        {copy(Color(0.5f, 0.5f + 1e-4f, 0.5f, 1)), false},
        {copy(Color(0.5f, 0.5f, 0.5f, 0.9f)), false},
        {otherShader, false},
    };
    for (const Case& c : cases) {
        SceneObject* part = PartWith({nullptr, c.material});
        TheManager::OptimizeMaterial(part);
        const auto& slots = part->GetComponentInChildren<MeshRenderer>()->sharedMaterials;
        EXPECT_EQ(slots[0], nullptr);  // an empty slot stays empty
        EXPECT_EQ(slots[1] == TheManager::wideBodyMat, c.merged);
    }
    // The other two merges use the hood-inlet paint and the front-window glass.
    SceneObject* glass = PartWith({std::make_shared<Material>(*TheManager::frontWindowMat)});
    TheManager::OptimizeMaterialTransparent(glass);
    EXPECT_EQ(glass->GetComponentInChildren<MeshRenderer>()->sharedMaterials[0], TheManager::frontWindowMat);
    SceneObject* inlet = PartWith({std::make_shared<Material>(*TheManager::hoodInletMat)});
    TheManager::OptimizeMaterialNoVinyl(inlet);
    EXPECT_EQ(inlet->GetComponentInChildren<MeshRenderer>()->sharedMaterials[0], TheManager::hoodInletMat);
}

TEST_F(CarMaterials, BrakeLightGlow) {
    TheManager::SetBrakeMaterial(1.0f);
    // The strength goes into the red channel alone, with alpha 0; the default strength used next
    // gives 0.1 there.
    EXPECT_EQ(TheManager::brakeLightMat->GetColor("_EmissionColor"), Color(1, 0, 0, 0));
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
    EXPECT_EQ(TheManager::brakeLightMat->GetColor("_EmissionColor"), Color(0.1f, 0, 0, 0));
}
