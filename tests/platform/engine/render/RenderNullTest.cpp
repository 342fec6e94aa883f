// The renderer with the null back end: it draws nothing but gathers every view, so the state and the
// counts of cameras, renderers and effects are what a test sees.
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs a test with the renderer in null mode on an 800 by 600 screen. The renderer starts after
// the engine and stops before it, so it lives wholly within the engine's lifetime. The helpers
// place objects in the scene and return the component a test works with; the object is reached
// through that component.
class NullRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSystem::Start(RenderOptions{RenderMode::Null, 800, 600});
        // The quality level is static state which tests below change, so it is set again for each
        // test.
        QualitySettings::SetQualityLevel(3);
    }
    void TearDown() override {
        RenderSystem::Stop();
        EngineTest::TearDown();
    }
    static Camera* MakeCamera(const std::string& name, Vec3 position) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        return o->AddComponent<Camera>();
    }
    static MeshRenderer* MakeBox(const std::string& name, Vec3 position, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->primitive = "box";
        return o->AddComponent<MeshRenderer>();
    }
    // The counters describe the latest frame and don't add up: three frames with two cameras still
    // give two views. Read them after Frames.
    static const RenderStats& Stats() { return RenderSystem::Get()->Backend().Stats(); }
};

}  // namespace

TEST_F(NullRenderTest, CamerasDrawWhatTheirMaskAndFrustumAllow) {
    // An unturned camera looks along +z, so from z = -10 the box at 0 is ahead and the one at -20
    // is behind.
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    MeshRenderer* inFront = MakeBox("InFront", {0, 0, 0});
    MeshRenderer* behind = MakeBox("Behind", {0, 0, -20});
    MeshRenderer* onLayer9 = MakeBox("Layer9", {1, 0, 0}, 9);
    MeshRenderer* off = MakeBox("Off", {-1, 0, 0});
    off->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Stats().views, 1);
    // Of the four boxes, the one behind is outside the frustum and another is disabled, which
    // leaves InFront and Layer9.
    EXPECT_EQ(Stats().drawItems, 2);
    EXPECT_TRUE(inFront->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_TRUE(onLayer9->IsVisible());

    // Clears bit 9 alone, so layer 0 stays visible and InFront is the one item left.
    cam->cullingMask = ~(1 << 9);
    Frames(1);
    EXPECT_EQ(Stats().drawItems, 1);
    EXPECT_FALSE(onLayer9->IsVisible());
    // Unlike the back end's counters, this one accumulates over the camera's life.
    EXPECT_EQ(cam->RenderedFrames(), 2);

    // Quality sets how far objects are drawn.
    MakeBox("Far", {0, 0, 500});
    // Far is 510 units from the camera, beyond the reach of level 0 but within that of level 5.
    // InFront, 10 units away, is drawn at both.
    QualitySettings::SetQualityLevel(0);  // 150 m
    Frames(1);
    EXPECT_EQ(Stats().drawItems, 1);
    QualitySettings::SetQualityLevel(5);
    Frames(1);
    EXPECT_EQ(Stats().drawItems, 2);
}

TEST_F(NullRenderTest, CamerasRenderInDepthOrderIntoTheirTargets) {
    Camera* back = MakeCamera("Back", {0, 0, -10});
    Camera* front = MakeCamera("Front", {0, 0, -10});
    // Cameras are listed by rising depth, so the one at -1 comes before the one at 5.
    front->depth = 5;
    back->depth = -1;
    front->gameObject()->tag = "MainCamera";
    auto rt = std::make_shared<RenderTexture>(320, 200, 24);
    back->targetTexture = rt;
    const auto order = Camera::allCameras();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], back);
    EXPECT_EQ(Camera::main(), front);
    Frames(3);
    EXPECT_EQ(Stats().views, 2);
    // The target counts the frames drawn into it, three so far, while the views above are those of
    // one frame.
    EXPECT_EQ(rt->RenderedFrames(), 3);
    EXPECT_EQ(back->PixelWidth(), 320) << "a camera with a target has its size";
    EXPECT_EQ(front->PixelWidth(), 800);
    front->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Stats().views, 1);
    // The other camera is still enabled and drawing, but it has no MainCamera tag and does not
    // step in, so code calling main() must handle null.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(NullRenderTest, ScreenPointsAndWorldPointsRoundTrip) {
    Camera* cam = MakeCamera("Cam", {0, 2, -10});
    // Pitch and yaw are both non-zero, so the round trip can't succeed if the camera's rotation is
    // left out.
    cam->transform()->SetEulerAngles({10, 20, 0});
    const Vec3 world(1.5f, 0.5f, 3.0f);
    const Vec3 screen = cam->WorldToScreenPoint(world);
    // The z of a screen point carries the depth, positive in front of the camera.
    // ScreenToWorldPoint needs it to find the way back to one point on the ray.
    EXPECT_GT(screen.z, 0.0f);
    const Vec3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
    // The centre of the screen looks straight ahead; the right of the screen is +x.
    const Ray ray = cam->ScreenPointToRay({400, 300, 0});
    EXPECT_NEAR(glm::dot(ray.direction, cam->transform()->Forward()), 1.0f, 1e-4f);
    // The point is 5 ahead and 1 to the right, so x must pass the middle while y stays on it.
    const Vec3 right = cam->WorldToViewportPoint(cam->transform()->GetPosition() + cam->transform()->Forward() * 5.0f +
                                                 cam->transform()->Right());
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-4f);

    // A lens shift moves the picture, not the camera: what it looks at shows that far off the middle,
    // and screen points still find their way back.
    cam->lensShift = {0.0f, 0.1f};
    const Vec3 ahead = cam->transform()->GetPosition() + cam->transform()->Forward() * 7.0f;
    const Vec3 shifted = cam->WorldToViewportPoint(ahead);
    EXPECT_NEAR(shifted.x, 0.5f, 1e-4f);
    // The shift is a fraction of the view's height: 0.5 + 0.1 = 0.6, whatever the distance of the
    // point.
    EXPECT_NEAR(shifted.y, 0.6f, 1e-4f);
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)) - world), 0.0f, 1e-3f);
    // The shift must move an orthographic picture by the same fraction, although that projection
    // has no divide by depth.
    cam->orthographic = true;
    EXPECT_NEAR(cam->WorldToViewportPoint(ahead).y, 0.6f, 1e-4f);
}

TEST_F(NullRenderTest, ParticleSystemsEmitByRateBurstsAndCallsWithinTheirLimits) {
    // The camera stands 60 units back so that the particle which later rises 20 is still in view
    // when the draw items are counted.
    MakeCamera("Cam", {0, 0, -60});
    SceneObject* o = SceneObject::Create("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    // Ten seconds outlasts the counting below, so no particle expires and the counts are pure
    // emission.
    ps->main.startLifetime = 10.0f;
    ps->main.duration = 1.0f;
    ps->emission.rateOverTime = 30.0f;
    ps->emission.bursts = {{0.5f, 5}};
    EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
    Seconds(1.0f);
    // One cycle gives 30 from the rate and 5 from the burst at 0.5 s, so 35, and two cycles give
    // 70. The tolerance leaves room for a particle falling either side of a frame boundary.
    EXPECT_NEAR(ps->ParticleCount(), 35, 1);
    Seconds(1.0f);
    EXPECT_NEAR(ps->ParticleCount(), 70, 2) << "a looping system bursts again each cycle";

    ps->Stop();
    const int before = ps->ParticleCount();
    Seconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), before) << "stopped: no new particles, the live ones stay";
    // IsAlive follows the live particles and not the emission: it stays true after Stop and turns
    // false once Clear removes them.
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_FALSE(ps->IsAlive());

    ps->main.maxParticles = 8;
    ParticleSystem::EmitParams p;
    p.SetPosition({1, 2, 3});
    p.SetLifetime(0.2f);
    p.SetColor({1, 0, 0, 1});
    // Emit works on a stopped system, but the limit still holds: of 20 asked for, 8 are made.
    ps->Emit(p, 20);
    EXPECT_EQ(ps->ParticleCount(), 8);
    EXPECT_EQ(ps->Particles()[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(ps->Particles()[0].color, Color(1, 0, 0, 1));
    // The lifetime of 0.2 s given to Emit overrides the 10 s of the main settings, so 0.3 s is
    // enough to end them all.
    Seconds(0.3f);
    EXPECT_EQ(ps->ParticleCount(), 0) << "each particle ends with its lifetime";

    // A one-shot system stops at the end of its duration; velocity over lifetime moves its particles.
    ps->main.loop = false;
    ps->main.maxParticles = 100;
    // With no start speed, rate or bursts, the one particle comes from Emit and its motion from
    // the velocity module alone.
    ps->main.startSpeed = 0.0f;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts.clear();
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.velocity = {0, 1, 0};
    ps->velocityOverLifetime.yMultiplier = 40.0f;
    ps->Play();
    ps->Emit(1);
    Seconds(0.5f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // 1 * 40 units per second for 0.5 s is 20. The tolerance of 0.8 equals 0.02 s of travel at
    // that speed.
    EXPECT_NEAR(ps->Particles()[0].position.y, 20.0f, 0.8f);
    EXPECT_EQ(Stats().drawItems, 1) << "live particles are drawn as one batch";
    // This brings the total to 1.1 s, past the duration of 1 s. The particle's own 10 s lifetime
    // does not keep the system playing.
    Seconds(0.6f);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(NullRenderTest, LegacyEmittersEmitAndTheirAnimatorDestroysTheSpentObject) {
    SceneObject* o = SceneObject::Create("Sparks");
    auto* e = o->AddComponent<ParticleEmitter>();
    auto* a = o->AddComponent<ParticleAnimator>();
    // Automatic emission is off, so the 12 particles asked for below are all there are.
    e->emit = false;
    // Equal limits take the chance out of the lifetime: each particle lasts 0.5 s.
    e->minEnergy = e->maxEnergy = 0.5f;
    e->minSize = 0.1f;
    e->maxSize = 0.3f;
    e->localVelocity = {0, 2, 0};
    a->force = {0, -10, 0};
    a->colorAnimation = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    e->Emit(12);
    EXPECT_EQ(e->ParticleCount(), 12);
    for (const Particle& p : e->Particles()) {
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.3f);
    }
    Seconds(0.25f);
    // After 0.25 s the upward speed is about 2 - 10 * 0.25 = -0.5. The particles are then at half
    // their life, where green has faded from 1 to about 0.5.
    EXPECT_LT(e->Particles()[0].velocity.y, 0.0f) << "the animator's force turns them";
    EXPECT_LT(e->Particles()[0].color.g, 0.7f) << "and fades them along the colour animation";
    a->autodestruct = true;
    // The reference turns false when the object is destroyed. The raw pointers o, e and a must not
    // be used after the wait below, which carries the particles past their 0.5 s.
    Ref<SceneObject> ref(o);
    Seconds(0.5f);
    EXPECT_FALSE(ref) << "spent and told to destroy itself";
}

TEST_F(NullRenderTest, LinesTextLightsAndEffectsKeepTheirState) {
    SceneObject* o = SceneObject::Create("Line");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {4, 0, 0});
    {
        LogCapture log;
        // Three positions make 2 the last index. Writing to 3 logs an error and does not lengthen
        // the line, and reading past the end gives a zero vector.
        line->SetPosition(3, {9, 9, 9});
        EXPECT_TRUE(log.Contains(LogLevel::Error, "position 3 outside 0..2"));
    }
    EXPECT_EQ(line->GetPosition(2), Vec3(4, 0, 0));
    EXPECT_EQ(line->GetPosition(7), Vec3(0.0f));
    EXPECT_EQ(line->BuildMesh({0, 5, -5}).TriangleCount(), 4u) << "two segments, two triangles each";

    auto* text = SceneObject::Create("Sign")->AddComponent<TextMesh>();
    text->text = "AB";
    // Four vertices make one quad. More than four quads for two letters means that a letter is
    // built from several.
    const size_t quads = text->BuildMesh().vertices.size() / 4;
    EXPECT_GT(quads, 4u);
    text->text = "ABAB";
    EXPECT_GT(text->BuildMesh().vertices.size() / 4, quads) << "rebuilt when the text changes";

    SceneObject* camObj = SceneObject::Create("Cam");
    camObj->AddComponent<Camera>();
    auto* blur = camObj->AddComponent<effects::BlurEffect>();
    auto* motion = camObj->AddComponent<effects::MotionBlur>();
    blur->blurSize = 4.0f;
    motion->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(blur->IsEnabled());
    EXPECT_FLOAT_EQ(blur->blurSize, 4.0f);
    // The blur is enabled throughout both frames, so the zero comes from the back end and not from
    // the component's state.
    EXPECT_EQ(blur->AppliedFrames(), 0) << "the null back end runs no effect";

    auto* light = SceneObject::Create("Lamp")->AddComponent<Light>();
    light->type = LightType::Spot;
    light->transform()->SetPosition({1, 2, 3});
    const LightData d = light->ToData();
    EXPECT_EQ(d.type, LightType::Spot);
    EXPECT_EQ(d.position, Vec3(1, 2, 3));
    // An unturned light shines along +z, the same forward axis as the camera's.
    EXPECT_NEAR(glm::length(d.direction - Vec3(0, 0, 1)), 0.0f, 1e-5f);

    LogCapture log;
    // There are six levels, 0 to 5. A level above them is clamped to 5 with a warning, so the
    // setting still takes effect.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside 0..5"));
    EXPECT_EQ(QualitySettings::Names().size(), 6u);
}
