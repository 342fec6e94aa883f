/*
 * Checks small debug scripts on a bare engine: screenshot naming, the mouse orbit's angle clamp,
 * the Escape pause menu and a terrain mesh built from a texture. The component tests build their
 * scene object in code and read the script's public fields back. Where behaviour depends on the
 * update loop, a test sets its input first and then runs frames by hand. The pause test goes
 * through process-wide input, time scale and listener volume, so the fixture puts those back after
 * each test.
 */
#include <filesystem>
#include <fstream>

#include "freeroam/DebugScripts.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;

namespace {

class DebugScriptsTest : public EngineTest {
protected:
    // A key goes down for one frame and up again (the input layer steps with the window's events,
    // which a bare engine has not: the test steps it).
    static void Press(KeyCode key) {
        // The release gets a frame of its own, so a second Press of the same key counts as a new
        // key-down.
        for (bool down : {true, false}) {
            Input::KeyEvent(key, down);
            Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    void TearDown() override {
        // A failed pause test can end with time stopped and sound muted, and the next test would
        // inherit both.
        Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::AudioListener::SetVolume(1.0f);
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(DebugScriptsTest, TheScreenshotKeyNeverWritesOverAnEarlierShot) {
    const std::filesystem::path old = std::filesystem::current_path();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrel-screenshot-test";
    // Leftovers of an aborted run would shift the expected numbers.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::ofstream("screenshot1.png") << "x";
    std::ofstream("screenshot2.png") << "x";
    auto* shot = SceneObject::Create("Shots")->AddComponent<TakeScreenshot>();
    EXPECT_EQ(shot->NextName(), "screenshot3.png");
    // No screenshot3.png was written in between, so the number moves on with each call and not
    // only with the files on disk.
    EXPECT_EQ(shot->NextName(), "screenshot4.png");
    // Leave the directory before deleting it, since some systems refuse to remove the current one.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

TEST_F(DebugScriptsTest, TheMouseOrbitBringsAnAngleBackByOneTurnBeforeClamping) {
    struct Case {
        // 370 - 360 = 10 and -370 + 360 = -10 lie in range, while 100 and -30 need no turn and
        // stop at the limits 80 and -20.
        float angle, min, max, expected;
    } cases[] = {{370.0f, -20.0f, 80.0f, 10.0f},
                 {-370.0f, -20.0f, 80.0f, -10.0f},
                 {100.0f, -20.0f, 80.0f, 80.0f},
                 {-30.0f, -20.0f, 80.0f, -20.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CFMMouseOrbit::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(DebugScriptsTest, TheEscapeKeyPausesAndResumesWithItsMenu) {
    SceneObject* o = SceneObject::Create("DebugPause");
    auto* pause = o->AddComponent<PauseMenu>();
    Frames(1);
    Press(KeyCode::Escape);
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::AudioListener::GetVolume(), 0.0f);
    bool shown = false;
    for (const engine::DrawnItem* item : engine::Canvas2D::Presented().TextsAt("*")) {
        if (item->text == "Pause Menu" || item->text == "Quit Game") shown = true;
    }
    EXPECT_TRUE(shown) << "the menu is drawn while paused";
    // This press must work while the time scale is still 0.
    Press(KeyCode::Escape);
    EXPECT_FALSE(pause->pauseEnabled);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::AudioListener::GetVolume(), 1.0f);
}

TEST_F(DebugScriptsTest, AHeightMapBecomesATerrainMesh) {
    SceneObject* o = SceneObject::Create("Terrain");
    o->transform().SetPosition(Vec3(10.0f, 0.0f, 20.0f));
    o->AddComponent<engine::MeshFilter>();
    auto* builder = o->AddComponent<MeshFromHeightMap>();
    auto map = std::make_shared<engine::Texture2D>(3, 2, engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    // Pixel (2, 1) is vertex 1 * 3 + 2 = 5, raised to 0.5 * 30 = 15.
    map->SetPixel(2, 1, engine::Color(0.5f, 0.0f, 0.0f, 1.0f));
    builder->HeightMap = map;
    builder->MaxHeight = 30.0f;
    Frames(1);
    EXPECT_EQ(builder->VertCount, 6);
    ASSERT_EQ(builder->verts.size(), 6u);
    // Two cells of two triangles, three indices each.
    ASSERT_EQ(builder->tris.size(), 12u);
    // Vertex k = y * w + x sits at origin + (y, height, x), the origin at (10 - 3/2, 0, 20 - 2/2).
    EXPECT_NEAR(glm::distance(builder->verts[5], Vec3(9.0f + 1.0f, 15.0f, 19.0f + 2.0f)), 0.0f, 0.1f)
        << "half the height at half red (in 8-bit steps)";
    EXPECT_EQ(builder->verts[1], Vec3(9.0f, 0.0f, 19.0f + 1.0f));
    EXPECT_EQ(builder->uvs[5], engine::Vec2(2.0f / 3.0f, 1.0f / 3.0f));
    EXPECT_EQ(builder->tris, (std::vector<int>{3, 0, 4, 0, 1, 4, 4, 1, 5, 1, 2, 5}));
    ASSERT_NE(o->GetComponent<engine::MeshFilter>()->sharedMesh, nullptr);
    EXPECT_EQ(o->GetComponent<engine::MeshFilter>()->sharedMesh->vertices.size(), 6u);

    // Nothing without a map; a rebuild on request.
    builder->HeightMap = nullptr;
    builder->RebuildTerrain = true;
    Frames(1);
    EXPECT_FALSE(builder->RebuildTerrain);
    // The request is used up, but the count from the earlier build stays.
    EXPECT_EQ(builder->VertCount, 6);
}
