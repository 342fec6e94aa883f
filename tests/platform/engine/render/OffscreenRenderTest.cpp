// Real frames of the demo scene through SDL's offscreen driver on Mesa's EGL. Skipped where no GL ES 3
// context can be made.
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

#include "platform/effects/BlurEffect.h"
#include "platform/sky/DayNightSky.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Rgb {
    float r, g, b;
};

class OffscreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSystem::Start(RenderOptions{RenderMode::Offscreen, 640, 360});
        if (!RenderSystem::Get()->DrawsPixels()) GTEST_SKIP() << "no EGL device for an offscreen GL ES 3 context";
        QualitySettings::SetQualityLevel(3);
        AssetStore::SetRoot(KESTREL_ASSETS);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Demo"));
    }
    void TearDown() override {
        RenderSystem::Stop();
        EngineTest::TearDown();
    }
    static Image Shot() {
        Image img;
        EXPECT_TRUE(RenderSystem::Get()->CaptureScreen(img));
        return img;
    }
    static Rgb At(const Image& img, int x, int y) {
        const uint32_t p = img.PixelAt(x, y);
        return {((p >> 24) & 255) / 255.0f, ((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f};
    }
    static Rgb AtWorld(const Image& img, Vec3 world) {
        // The picture may be smaller than the screen (the quality's resolution scale).
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        const float k = static_cast<float>(img.width) / static_cast<float>(Screen::Width());
        return At(img, static_cast<int>(s.x * k), static_cast<int>(s.y * k));
    }
    // How much neighbouring pixels differ: high for sharp pictures.
    static double Sharpness(const Image& img) {
        double sum = 0;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 1; x < img.width; ++x) {
                const Rgb a = At(img, x - 1, y), b = At(img, x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        return sum;
    }
};

}  // namespace

TEST_F(OffscreenTest, TheDemoSceneShowsItsObjectsInTheirColours) {
    Frames(3);
    const Image img = Shot();
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) colours.insert(img.PixelAt(x, y));
    EXPECT_GT(colours.size(), 100u) << "not a blank picture";

    const Rgb sky = At(img, 320, 355);
    EXPECT_GT(sky.b, 0.6f);
    EXPECT_GT(sky.b, sky.r);
    const Rgb ground = At(img, 320, 10);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);
    const Rgb red = AtWorld(img, {-2.5f, 0.5f, -0.5f});  // the red box's face towards the camera
    EXPECT_GT(red.r, 0.3f);
    EXPECT_GT(red.r, 2.0f * red.g);
    EXPECT_GT(red.r, 2.0f * red.b);
    const Rgb blue = AtWorld(img, {0.0f, 0.75f, 0.75f});
    EXPECT_GT(blue.b, 2.0f * blue.r);
    const Rgb yellow = AtWorld(img, {2.5f, 0.5f, -0.5f});
    EXPECT_GT(yellow.r, 2.0f * yellow.b);
    EXPECT_GT(yellow.g, 2.0f * yellow.b);
    // The checker board is unlit: exactly its orange and white.
    const Rgb check = AtWorld(img, {-1.5f + 0.1f, 2.2f + 0.1f, 4.0f});
    EXPECT_TRUE((check.r > 0.95f && check.g > 0.5f && check.g < 0.6f && check.b < 0.05f) ||
                (check.r > 0.95f && check.g > 0.95f && check.b > 0.95f))
        << check.r << " " << check.g << " " << check.b;

    const std::string path = (std::filesystem::temp_directory_path() / "kestrel-demo-shot.png").string();
    ASSERT_TRUE(RenderSystem::Get()->Screenshot(path));
    Image back;
    ASSERT_TRUE(Image::LoadFile(path, back));
    EXPECT_EQ(back.rgba, img.rgba);
    std::filesystem::remove(path);
    // A requested screenshot is taken once the frame is finished.
    RenderSystem::Get()->RequestScreenshot(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST_F(OffscreenTest, BlurAndMotionBlurChangeThePicture) {
    Frames(2);
    const double sharp = Sharpness(Shot());
    SceneObject* cam = Camera::main()->gameObject();
    auto* blur = cam->GetComponent<effects::BlurEffect>();
    ASSERT_TRUE(blur);
    blur->SetEnabled(true);
    Frames(2);
    const double blurred = Sharpness(Shot());
    EXPECT_LT(blurred, sharp * 0.8) << "the blur smooths the edges";
    EXPECT_EQ(blur->AppliedFrames(), 2);
    blur->blurSize = 8.0f;
    Frames(1);
    EXPECT_LT(Sharpness(Shot()), blurred) << "a larger size blurs more";
    blur->SetEnabled(false);

    // Motion blur keeps part of earlier frames: a box that jumps away leaves a ghost behind.
    auto* motion = cam->GetComponent<effects::MotionBlur>();
    motion->blurAmount = 0.8f;
    motion->SetEnabled(true);
    Frames(5);
    SceneObject* red = SceneObject::Find("Red Box");
    const Vec3 where(-2.5f, 0.5f, -0.5f);
    red->transform().SetPosition({-2.5f, 20.0f, 0.0f});
    Frames(1);
    const Rgb ghost = AtWorld(Shot(), where);
    EXPECT_GT(ghost.r, ghost.g + 0.1f) << "some of the red is still there";
    motion->SetEnabled(false);
    Frames(1);
    const Rgb gone = AtWorld(Shot(), where);
    EXPECT_LT(gone.r - gone.g, ghost.r - ghost.g);
}

TEST_F(OffscreenTest, CamerasRenderIntoRenderTextures) {
    SceneObject* o = SceneObject::Create("Mirror");
    o->transform().SetPosition({0, 4, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0, 1, 1};
    cam->cullingMask = 0;  // nothing but the clear colour
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32, 24);
    Frames(1);
    Image img;
    ASSERT_TRUE(RenderSystem::Get()->Backend().ReadTexture(*cam->targetTexture, img));
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.PixelAt(10, 10), 0xFF00FFFFu);
    EXPECT_TRUE(cam->targetTexture->IsCreated());
    // The screen still shows the main camera's view.
    const Rgb sky = At(Shot(), 320, 355);
    EXPECT_GT(sky.b, 0.6f);
}

TEST_F(OffscreenTest, TheSunCastsShadowsWhereQualityAllows) {
    auto* sky = SceneObject::Find("Sky")->GetComponent<sky::DayNightSky>();
    sky->SetHour(17.0f);
    sky->sunAzimuth = 120.0f;
    Frames(2);
    // The ground point whose line to the sun passes through the blue box's centre.
    const Vec3 d = sky->LightDirection();
    const Vec3 centre(0.0f, 0.75f, 1.5f);
    const Vec3 shadowed = centre + d * (0.75f / -d.y);
    const Vec3 open = shadowed + Vec3(0.0f, 0.0f, -3.0f);  // in front of the box, in the sun
    const Rgb inShadow = AtWorld(Shot(), shadowed), inSun = AtWorld(Shot(), open);
    EXPECT_LT(inShadow.g, inSun.g * 0.8f);
    QualitySettings::SetQualityLevel(1);  // no shadows
    Frames(1);
    const Rgb noShadow = AtWorld(Shot(), shadowed);
    EXPECT_GT(noShadow.g, inShadow.g * 1.2f);
}

TEST_F(OffscreenTest, TheScreenIsTheSizeAskedForThroughAResize) {
    // The offscreen window's own surface is a single pixel; the screen and its picture are the size
    // asked for, at the start and after a change of resolution (a portrait one letterboxes).
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 360);
    for (const auto& [w, h, pictureH] : {std::tuple{800, 450, 450}, std::tuple{360, 640, 203}}) {
        Screen::SetResolution(w, h, false);
        EXPECT_EQ(Screen::WindowWidth(), w);
        EXPECT_EQ(Screen::WindowHeight(), h);
        Frames(1);
        const Image img = Shot();
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, pictureH);
        const Rgb sky = At(img, w / 2, pictureH - 5);
        EXPECT_GT(sky.b, 0.6f) << w << "x" << h << ": the scene is drawn over the whole picture";
    }
}

namespace {

// Draws its picture through the immediate-mode GUI into `rect` (GUI space: from the top-left corner).
class PictureOnGui : public Component {
    KESTREL_COMPONENT(PictureOnGui, Component)
public:
    std::shared_ptr<Texture> picture;
    Rect rect;
    void OnGUI() override { GUI::DrawTexture(rect, picture); }
};
KESTREL_REGISTER(PictureOnGui) {}

}  // namespace

TEST_F(OffscreenTest, APowerOfTwoPictureDrawnSmallShowsTheAverageOfItsTexels) {
    // 256 x 64 (wider than tall): one-texel columns of red and black on the left half, rows of blue and
    // black on the right. Drawn 16 x 4 pixels it is sampled from its smaller levels, which must each
    // hold the average of the level above: dark red on the left, dark blue on the right, nothing of
    // one half in the other and no black of a level left out.
    Image img;
    img.width = 256;
    img.height = 64;
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            p[3] = 255;
            const bool left = x < img.width / 2;
            if ((left ? x : y) % 2 == 0) p[left ? 0 : 2] = 255;
        }
    auto texture = std::make_shared<Texture2D>(std::move(img));
    texture->filterMode = FilterMode::Trilinear;
    auto* gui = SceneObject::Create("Picture")->AddComponent<PictureOnGui>();
    gui->picture = texture;
    gui->rect = Rect(100.0f, 100.0f, 16.0f, 4.0f);
    Frames(2);
    const Image shot = Shot();
    ASSERT_EQ(shot.height, Screen::Height());
    const int row = shot.height - 1 - 102;  // the picture's rows count from the bottom
    for (const auto& [x, red] : {std::pair{103, true}, std::pair{112, false}}) {
        const Rgb c = At(shot, x, row);
        const float lit = red ? c.r : c.b, other = red ? c.b : c.r;
        EXPECT_NEAR(lit, 0.5f, 0.08f) << "at x " << x << ": " << c.r << " " << c.g << " " << c.b;
        EXPECT_LT(other, 0.06f) << "at x " << x;
        EXPECT_LT(c.g, 0.06f) << "at x " << x;
    }
}
