/*
 * Checks shader lookup by name, the properties of a material, sharing of materials between
 * renderers, and loading of material, mesh and texture assets. The shader and property tests build
 * their objects directly, while the fixture-based ones go through SceneObject or AssetStore. Bad
 * input is judged twice: by what the call returns or leaves unchanged, and by the message it logs.
 * A LogCapture therefore has to be declared before the call whose message it is to catch.
 */
#include <filesystem>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

TEST(Shader, NamesShareOneObjectAndMapToOurPrograms) {
    struct Case {
        const char* name;
        ShaderProgram program;
    } cases[] = {
        {"Mobile/DiffuseCustom", ShaderProgram::Lit},
        {"Legacy Shaders/Self-Illumin/Diffuse", ShaderProgram::Emissive},
        {"Car/LightsEmmissive", ShaderProgram::Emissive},
        {"Car/CarPaint", ShaderProgram::CarPaint},
        {"Particles/Additive", ShaderProgram::Additive},
        {"Transparent/Diffuse", ShaderProgram::Transparent},
        {"Decal/VertexAlpha", ShaderProgram::Decal},
        {"Unlit/Texture", ShaderProgram::Unlit},
    };
    // Two of these names give Emissive, so a program does not identify a shader. The second check
    // compares what two lookups return, which demands one object per name and not just equal
    // contents.
    for (const Case& c : cases) {
        EXPECT_EQ(Shader::Find(c.name)->Program(), c.program) << c.name;
        EXPECT_EQ(Shader::Find(c.name), Shader::Find(c.name)) << "the same object for the same name";
    }
    EXPECT_EQ(Shader::Find("Particles/Additive")->RenderQueue(), 3000);
    EXPECT_EQ(Shader::Find("Mobile/DiffuseCustom")->RenderQueue(), 2000);

    // The capture opens before the first lookup of this name. The warning is expected once, so an
    // earlier lookup would use it up and leave nothing to find here.
    LogCapture log;
    auto odd = Shader::Find("Someone/Else");
    EXPECT_EQ(odd->Name(), "Someone/Else")
        << "an unknown shader keeps its name, so name comparisons still work";
    EXPECT_EQ(odd->Program(), ShaderProgram::Lit);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Someone/Else"));
    // The result is dropped on purpose: this second lookup exists to give a repeated warning its
    // chance, and the count below must still be 1.
    Shader::Find("Someone/Else");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "warned once";
}

TEST(Material, PropertiesByNameWithTheMainColourAndTexture) {
    Material m(Shader::Find("Car/CarPaint"));
    m.SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(m.color, Color(1, 0, 0, 1)) << "_Color is the main colour";
    m.SetFloat("_Glossiness", 0.25f);
    m.SetColor("_EmissionColor", {0.5f, 0, 0, 0});
    // One texture goes in under two names, but mainTexture is tied to _MainTex; the overlay is
    // read back by its own name.
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture("_MainTex", tex);
    m.SetTexture("_OverlayMainTex", tex);
    EXPECT_EQ(m.mainTexture, tex);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    // This read comes before the HasProperty check on the same name, so that check also shows that
    // asking with a fallback does not store the property.
    EXPECT_FLOAT_EQ(m.GetFloat("_Metallic", 7.0f), 7.0f) << "absent: the fallback";
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.5f, 0, 0, 0));
    EXPECT_EQ(m.GetTexture("_OverlayMainTex"), tex);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_FALSE(m.HasProperty("_Metallic"));

    LogCapture log;
    // A null shader is refused with an error and the material keeps the one it had, so GetShader
    // still returns something to draw with.
    m.SetShader(nullptr);
    EXPECT_EQ(m.GetShader()->Name(), "Car/CarPaint");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing shader"));
}

TEST_F(EngineTest, SharedMaterialsRecolourInPlaceAndRendererCopiesDoNot) {
    auto paint = std::make_shared<Material>(Shader::Find("Car/CarPaint"));
    paint->name = "carpaint_hood";
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        auto* r = SceneObject::Create("Part" + std::to_string(i))->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(paint);
        renderers.push_back(r);
    }
    // Nothing is called on the renderers after this write. They see green because they hold the
    // same Material object.
    paint->color = {0, 1, 0, 1};
    for (MeshRenderer* r : renderers) EXPECT_EQ(r->GetSharedMaterial()->color, Color(0, 1, 0, 1));

    // The first renderer takes its own copy: it can be tinted alone, and later shared changes pass it by.
    auto own = renderers[0]->GetMaterial();
    EXPECT_NE(own, paint);
    EXPECT_EQ(own->name, "carpaint_hood (Instance)");
    EXPECT_EQ(own->GetShader(), paint->GetShader());
    // If a second call made a new copy, a tint set through the first pointer would be lost.
    EXPECT_EQ(renderers[0]->GetMaterial(), own) << "one copy, made once";
    own->color = {0, 0, 1, 1};
    paint->color = {1, 1, 0, 1};
    // Once a renderer has its own copy, GetSharedMaterial returns that copy too: the first reads
    // blue, while the second still follows paint to yellow.
    EXPECT_EQ(renderers[0]->GetSharedMaterial()->color, Color(0, 0, 1, 1));
    EXPECT_EQ(renderers[1]->GetSharedMaterial()->color, Color(1, 1, 0, 1));
    // Putting a shared material back ends the copy.
    renderers[0]->SetSharedMaterial(paint);
    EXPECT_EQ(renderers[0]->GetSharedMaterial(), paint);
}

TEST_F(EngineTest, MaterialAndMeshAssetsLoadFromJsonAndReportBadOnes) {
    auto paint = AssetStore::Load<Material>("Render/Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->GetShader()->Program(), ShaderProgram::CarPaint);
    EXPECT_EQ(paint->color, Color(0.2f, 0.4f, 0.6f, 1.0f)) << "three numbers: opaque";
    EXPECT_FLOAT_EQ(paint->GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(paint->GetColor("_OverlayColor"), Color(1, 0, 0, 0.5f));
    ASSERT_TRUE(paint->mainTexture);
    EXPECT_EQ(paint->mainTexture->Width(), 2);
    EXPECT_EQ(paint->GetTexture("_OverlayMainTex"), paint->mainTexture) << "one texture asset, shared";
    EXPECT_EQ(AssetStore::Load<Material>("Render/Paint"), paint) << "materials are shared assets";

    auto tri = AssetStore::Load<Mesh>("Render/Tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->SubMeshCount(), 2);
    EXPECT_EQ(tri->normals.size(), 4u);

    for (const auto& [path, message] : {std::pair{"Render/BadColor", "\"color\" must be 3 or 4 numbers"},
                                        std::pair{"Render/BadShader", "\"shader\" must be a string"}}) {
        // A fresh capture per asset keeps the message of the first bad file from satisfying the
        // check for the second.
        LogCapture log;
        EXPECT_FALSE(AssetStore::Load<Material>(path)) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, message)) << path;
    }
    {
        LogCapture log;
        EXPECT_FALSE(AssetStore::Load<Mesh>("Render/BadMesh"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
    }
    {
        LogCapture log;
        // Unlike a bad colour or shader entry, a texture that can't be found is logged without
        // failing the load, so callers must expect an empty mainTexture on a valid material.
        auto m = AssetStore::Load<Material>("Render/MissingTexture");
        ASSERT_TRUE(m) << "a missing texture leaves the slot empty; the material still loads";
        EXPECT_FALSE(m->mainTexture);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchTexture"));
    }
}

TEST_F(EngineTest, PngTexturesReadBottomRowFirstAndScreenshotsRoundTrip) {
    auto t = AssetStore::Load<Texture2D>("Render/Dot");
    ASSERT_TRUE(t);
    // The file's top row is red, green; v = 0 is the bottom (blue, white).
    EXPECT_EQ(t->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(t->GetPixel(1, 0), Color(1, 1, 1, 1));
    EXPECT_EQ(t->GetPixel(0, 1), Color(1, 0, 0, 1));

    const std::string out = (std::filesystem::temp_directory_path() / "kestrel-roundtrip.png").string();
    // Equal bytes after the round trip need the writer and the loader to agree on row order. A
    // flip in just one of them would swap the blue and white row with the red and green one.
    ASSERT_TRUE(Image::WritePng(out, t->GetImage()));
    Image back;
    ASSERT_TRUE(Image::LoadFile(out, back));
    EXPECT_EQ(back.rgba, t->GetImage().rgba);
    std::filesystem::remove(out);

    LogCapture log;
    EXPECT_FALSE(AssetStore::Load<Texture2D>("Render/Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
    // The picture is the one that was written successfully above, so the absent directory is what
    // makes this fail; the writer reports it by returning false.
    EXPECT_FALSE(Image::WritePng("/nonexistent-dir/x.png", back));
}
