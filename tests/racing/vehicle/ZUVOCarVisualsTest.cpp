/*
 * Checks what a car shows while it drives: brake lights and their flares, exhaust flames, skid
 * marks and smoke, surface particles and the poses of the wheel models. Drive builds the ground,
 * the skid marks and the car in that order and keeps pointers to them. Tests then either give the
 * car inputs and let frames run, or switch the visuals off and call the brake light routine by
 * hand to count its steps. Results are read from materials, emitters, transforms and the sound
 * controller's flags, which the visuals raise but do not play here.
 */
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

class ZUVOCarVisualsTest : public RacingVehicleTest {
protected:
    // Must run before anything else uses the car, visuals or skid pointers, and it replaces them
    // when called again. An ASSERT ends only the function it stands in, so a failure here leaves
    // Drive but not the calling test.
    void Drive(const std::string& surface = "Racing/PhysicMaterials/Track") {
        Track(surface);
        skid = Skidmarks()->GetComponent<ZUVOSkidmarks>();
        car = Car();
        ASSERT_NE(car, nullptr);
        visuals = car->GetComponent<ZUVOCarVisuals>();
        ASSERT_NE(visuals, nullptr);
    }
    // Runs whole engine frames of the headless length, sixty to the second, so Frames60(120)
    // covers two seconds.
    static void Frames60(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(Application::kHeadlessFrameSeconds);
    }
    // Reads the first material on the renderer, which on the test car is the brake light's. The
    // fallback of -1 keeps a missing property apart from a light that is off, which reads 0.
    float BrakeMaterialIntensity(size_t light) {
        MeshRenderer* r = visuals->brakeLightsTransform[light]->gameObject()->GetComponent<MeshRenderer>();
        return r->GetMaterials()[0]->GetFloat("_Intensity", -1.0f);
    }
    ZUVOCarControllInput* car = nullptr;
    ZUVOCarVisuals* visuals = nullptr;
    ZUVOSkidmarks* skid = nullptr;
};

// Each call with the brake on adds 0.2 and the ramp ends at 5. Five calls give 1.0; after 25 calls
// the rounded sum is still slightly under 5, so the 26th call reaches the cap and the 27th must
// not pass it. The flares follow whether there is any intensity at all, not how much.
TEST_F(ZUVOCarVisualsTest, BrakeLightsRampWithTheBrakeAndTheirFlaresFollow) {
    Drive();
    Steps(2);
    visuals->SetEnabled(false);  // only the calls below drive the lights
    ASSERT_EQ(visuals->BrakeLightFlares().size(), 2u);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 0.0f);
    for (const auto& f : visuals->BrakeLightFlares()) EXPECT_FALSE(f->IsEnabled());
    for (int i = 0; i < 5; ++i) visuals->brakeLight(1.0f);
    EXPECT_NEAR(visuals->BrakeIntensity(), 1.0f, 1e-5f);
    EXPECT_NEAR(BrakeMaterialIntensity(0), 1.0f, 1e-5f);
    for (const auto& f : visuals->BrakeLightFlares()) EXPECT_TRUE(f->IsEnabled());
    for (int i = 0; i < 20; ++i) visuals->brakeLight(1.0f);
    EXPECT_LT(visuals->BrakeIntensity(), 5.0f) << "25 steps of 0.2 stay just below 5 in floats";
    visuals->brakeLight(1.0f);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 5.0f);
    visuals->brakeLight(1.0f);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 5.0f);
    visuals->brakeLight(-1.0f);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 5.0f) << "a negative input holds";
    for (int i = 0; i < 30; ++i) visuals->brakeLight(0.0f);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 0.0f);
    EXPECT_FLOAT_EQ(BrakeMaterialIntensity(1), 0.0f);
    for (const auto& f : visuals->BrakeLightFlares()) EXPECT_FALSE(f->IsEnabled());

    // Colour mode blends from the off to the on colour; renderer mode switches the renderers.
    visuals->shaderParameterType = ZUVOCarVisuals::ShaderParameterType::Color;
    visuals->propertyName = "_EmissionColor";
    // The ramp is at zero here, so two calls bring it to 2 × 0.2 = 0.4, and the red channel has to
    // show the same share.
    for (int i = 0; i < 2; ++i) visuals->brakeLight(1.0f);
    MeshRenderer* r = visuals->brakeLightsTransform[0]->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_NEAR(r->GetMaterials()[0]->GetColor("_EmissionColor").r, 0.4f, 1e-5f);
    visuals->onOffBrakeLightsRenderers = true;
    // Five calls are enough to take the remaining 0.4 back to zero, where the renderer goes off. A
    // single step up must bring it back.
    for (int i = 0; i < 5; ++i) visuals->brakeLight(0.0f);
    EXPECT_FALSE(r->IsEnabled());
    visuals->brakeLight(1.0f);
    EXPECT_TRUE(r->IsEnabled());
}

// The lights skip writing a value the material already holds, but never one another writer or a new
// material has taken away.
TEST_F(ZUVOCarVisualsTest, BrakeLightsRewriteAMaterialChangedOrReplacedSinceTheirLastWrite) {
    Drive();
    Steps(2);
    visuals->SetEnabled(false);
    // Repeated calls with the same value bring the lights to the point where they have nothing new
    // to write, which is the state the rest of the test disturbs.
    for (int i = 0; i < 3; ++i) visuals->brakeLight(0.0f);
    EXPECT_FLOAT_EQ(BrakeMaterialIntensity(0), 0.0f);
    MeshRenderer* r = visuals->brakeLightsTransform[0]->gameObject()->GetComponent<MeshRenderer>();
    r->GetMaterials()[0]->SetFloat("_Intensity", 3.0f);
    visuals->brakeLight(0.0f);
    EXPECT_FLOAT_EQ(BrakeMaterialIntensity(0), 0.0f) << "written over by another";
    // The copy is a different object in the same slot. Remembering only the last value written
    // would not notice the swap and would leave the 2.0 on the new material.
    r->sharedMaterials[0] = std::make_shared<Material>(*r->sharedMaterials[0]);
    r->sharedMaterials[0]->SetFloat("_Intensity", 2.0f);
    visuals->brakeLight(0.0f);
    EXPECT_FLOAT_EQ(r->sharedMaterials[0]->GetFloat("_Intensity", -1.0f), 0.0f) << "a new material";
    // One step up from zero gives 0.2, so the extra writes above have not moved the ramp itself.
    visuals->brakeLight(1.0f);
    EXPECT_NEAR(BrakeMaterialIntensity(0), 0.2f, 1e-6f);
}

// A wheel pose that did not change is not set again, but one turned away by anything else is put back.
TEST_F(ZUVOCarVisualsTest, WheelPosesTurnedAwayAreSetAgain) {
    Drive();
    // The car comes to rest first, so the pose the visuals want stays the same from one frame to
    // the next. That is the case in which a skipped write could leave the turned wheel as it is.
    Seconds(1.0f);
    ASSERT_FALSE(car->wheels.empty());
    for (const auto& ref : car->wheels) {
        ZUVOWheel* w = ref.Get();
        ASSERT_NE(w, nullptr);
        Transform* camber = w->GetCamberTransform();
        ASSERT_NE(camber, nullptr);
        const Quat posed = camber->GetLocalRotation();
        camber->SetLocalRotation(QuatOps::AngleAxis(30.0f, kVecForward));
        Frames60(1);
        const Quat back = camber->GetLocalRotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. A wheel left turned by 30° would give cos 15°, about 0.966, well outside the
        // tolerance.
        EXPECT_NEAR(std::fabs(glm::dot(back, posed)), 1.0f, 1e-4f) << w->wheelPosition;
    }
}

// Here the visuals stay enabled and the lights get their value from the car itself, not from
// direct calls. Throttle and brake are never held together: one is released before the other is
// pressed.
TEST_F(ZUVOCarVisualsTest, TheAppliedBrakeLightsTheCarEachFrame) {
    Drive();
    Seconds(2.0f);
    car->setThrottleInput(1.0f);
    Seconds(2.0f);
    car->setThrottleInput(0.0f);
    car->absEnable = false;  // a steady brake: the lights follow the brake applied, which ABS would pulse
    car->setBrakeInput(0.3f);
    Steps(10);
    EXPECT_GT(visuals->BrakeIntensity(), 1.0f);
    EXPECT_GT(BrakeMaterialIntensity(0), 1.0f);
    car->setBrakeInput(0.0f);
    car->setThrottleInput(0.5f);
    Steps(30);
    EXPECT_FLOAT_EQ(visuals->BrakeIntensity(), 0.0f);
}

// Three lights with two flares each make the six expected. The brake light material sits behind
// the body material on every renderer, so writing to the first slot would miss it and would leave
// an intensity on the body paint.
TEST_F(ZUVOCarVisualsTest, EveryBrakeLightsFlaresAreSwitchedTogether) {
    SceneObject* root = SceneObject::Create("Lights");
    root->SetActive(false);
    root->AddComponent<ZUVOCarControllInput>();
    ZUVOCarVisuals* v = root->AddComponent<ZUVOCarVisuals>();
    auto material = AssetStore::Load<Material>("Racing/Materials/BrakeLight");
    for (int i = 0; i < 3; ++i) {
        SceneObject* light = SceneObject::Create("Light" + std::to_string(i));
        light->transform().SetParent(&root->transform(), false);
        light->AddComponent<MeshFilter>()->primitive = "box";
        light->AddComponent<MeshRenderer>()->sharedMaterials = {
            AssetStore::Load<Material>("Racing/Materials/Body"), material};
        for (int k = 0; k < 2; ++k) {
            SceneObject* f = SceneObject::Create("Flare");
            f->transform().SetParent(&light->transform(), false);
            f->AddComponent<LensFlare>();
        }
        v->brakeLightsTransform.emplace_back(&light->transform());
    }
    root->SetActive(true);
    Steps(1);
    ASSERT_EQ(v->BrakeLightFlares().size(), 6u);
    v->brakeLight(1.0f);
    for (const auto& f : v->BrakeLightFlares()) EXPECT_TRUE(f->IsEnabled());
    MeshRenderer* r = v->brakeLightsTransform[2]->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_NEAR(r->GetMaterials()[1]->GetFloat("_Intensity"), 0.2f, 1e-6f)
        << "the emissive material, second on the renderer";
    EXPECT_FALSE(r->GetMaterials()[0]->HasProperty("_Intensity"));
    v->brakeLight(0.0f);
    for (const auto& f : v->BrakeLightFlares()) EXPECT_FALSE(f->IsEnabled());
}

// With the default setting the nitro uses the backfire flames, so there is a single flame list. A
// flame counts as burning only if its emission is on and its system is playing, since either one
// alone shows nothing.
TEST_F(ZUVOCarVisualsTest, NitroPopsTheBackfireFlamesWithTheirSound) {
    Drive();
    Seconds(2.0f);
    ASSERT_EQ(visuals->Flames().size(), 1u);
    ASSERT_EQ(visuals->Flames()[0].size(), 1u) << "one exhaust outlet";
    ParticleSystem* flame = visuals->Flames()[0][0].Get();
    ASSERT_NE(flame, nullptr) << "the flame asset";
    EXPECT_EQ(flame->transform()->Parent(), car->transform());
    EXPECT_FALSE(flame->emission.enabled && flame->IsPlaying());
    auto* sound = car->GetSoundController();
    car->activateNitro = true;
    bool popped = false, heard = false;
    for (int i = 0; i < 60 && !(popped && heard); ++i) {
        // Cleared before each step so that only a signal raised in that step counts. Flame and
        // sound are collected separately because they need not be seen in the same step, and the
        // loop gives up after 60.
        sound->backfire = false;
        Steps(1);
        popped = popped || (flame->emission.enabled && flame->IsPlaying());
        heard = heard || sound->backfire;
    }
    EXPECT_TRUE(popped);
    EXPECT_TRUE(heard);
    car->activateNitro = false;
    Steps(2);
    EXPECT_FALSE(flame->emission.enabled);
}

TEST_F(ZUVOCarVisualsTest, NitroFlamesOfTheirOwnPopWithoutSound) {
    Drive();
    // Set before the car runs, so that the nitro gets flames of its own. They are the second list,
    // after the backfire flames.
    visuals->useBackFireForNitro = false;
    Seconds(2.0f);
    ASSERT_EQ(visuals->Flames().size(), 2u);
    ParticleSystem* nitro = visuals->Flames()[1][0].Get();
    ASSERT_NE(nitro, nullptr);
    car->activateNitro = true;
    bool popped = false;
    for (int i = 0; i < 60 && !popped; ++i) {
        car->GetSoundController()->backfire = false;
        Steps(1);
        popped = nitro->emission.enabled && nitro->IsPlaying();
        // Only the step in which the nitro flame burns is checked, because the flag was cleared
        // just before it.
        if (popped) {
            EXPECT_FALSE(car->GetSoundController()->backfire);
        }
    }
    EXPECT_TRUE(popped);
}

TEST_F(ZUVOCarVisualsTest, SlidingTyresLayMarksAndSmokeAtSixtyFramesASecond) {
    Drive();
    Frames60(120);
    EXPECT_EQ(skid->numMarks, 0) << "a car at rest leaves nothing";
    // Without ABS the full brake can lock the wheels, which the marks depend on. The speed loop
    // below also watches the clock, so a car that never reaches 20 ends it at 20 seconds instead
    // of hanging the test.
    car->absEnable = false;
    car->setThrottleInput(1.0f);
    while (car->carSpeed < 20.0f && Time::Now() < 20.0f) Frames60(1);
    car->setThrottleInput(0.0f);
    car->setBrakeInput(1.0f);
    // Both counts are taken after the run-up, so marks and smoke from the launch are not credited
    // to the braking.
    const int before = skid->numMarks;
    const int smoke = skid->skidSmoke->EmittedTotal();
    bool trail = false;
    for (int i = 0; i < 60; ++i) {
        Frames60(1);
        // Each entry is the index of a wheel's latest mark, or -1 while the wheel has no open
        // trail.
        for (int last : visuals->LastSkid()) trail = trail || last >= 0;
    }
    EXPECT_GT(skid->numMarks - before, 20) << "locked wheels leave marks";
    EXPECT_TRUE(trail);
    EXPECT_GT(skid->DrawnSections(), 10);
    EXPECT_GT(skid->skidSmoke->EmittedTotal(), smoke);
    // Standing still again, the trails close.
    Frames60(300);
    for (int last : visuals->LastSkid()) EXPECT_EQ(last, -1);
}

// Each surface gets a scene of its own, and Drive sets the pointers anew for it. The sound flag
// needs to be seen only once in 100 steps, while the flag of the other surface must stay down in
// every one. The wheel reports -2 on grass and -3 on sand.
TEST_F(ZUVOCarVisualsTest, GrassAndSandThrowTheirParticlesAndRaiseTheSurfaceSounds) {
    for (const char* surface : {"Racing/PhysicMaterials/Grass", "Racing/PhysicMaterials/Sand"}) {
        Fresh();
        Drive(surface);
        const bool grass = std::string(surface).find("Grass") != std::string::npos;
        Seconds(2.0f);
        car->setThrottleInput(0.5f);
        ParticleEmitter* emitter = grass ? skid->grassCuts.Get() : skid->skidPowder.Get();
        bool flag = false;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            flag = flag || (grass ? car->grassSound : car->gravelSound);
            EXPECT_FALSE(grass ? car->gravelSound : car->grassSound) << surface;
        }
        EXPECT_TRUE(flag) << surface;
        EXPECT_GT(emitter->EmittedTotal(), 10) << surface;
        EXPECT_EQ(Wheel(car, 0)->materialIndex, grass ? -2 : -3);
        EXPECT_EQ(skid->numMarks, 0) << "no marks off the track";
    }
}

// Emptying the grass entry leaves the table without a match for this ground. The name has GRASS in
// capitals between other words, so it is found only by a search inside the name that ignores case.
// Drive is not used because the entry must be emptied before the car exists.
TEST_F(ZUVOCarVisualsTest, TyresTeachTheTableUnknownMaterialsByName) {
    Track();
    skid = Skidmarks()->GetComponent<ZUVOSkidmarks>();
    skid->grassPhysicMaterial.physicsMaterials.reset();
    auto patch = std::make_shared<PhysicMaterial>();
    patch->name = "Wet GRASS Patch";
    patch->dynamicFriction = 0.7f;
    SceneObject* ground = SceneObject::Create("Patch");
    // The box is 1 m high and centred at -0.49, so its top is at 0.01, just high enough for the
    // tyres to meet the patch and not the track below.
    ground->transform().SetPosition(Vec3(0.0f, -0.49f, 0.0f));
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = Vec3(20.0f, 1.0f, 20.0f);
    box->sharedMaterial = patch;
    car = Car();
    Seconds(2.0f);
    car->setThrottleInput(0.4f);
    Seconds(1.0f);
    EXPECT_EQ(skid->grassPhysicMaterial.physicsMaterials, patch);
    EXPECT_EQ(Wheel(car, 0)->materialIndex, -2) << "the next look-up finds it";
    EXPECT_FALSE(skid->sandPhysicMaterial.physicsMaterials == patch);
}

TEST_F(ZUVOCarVisualsTest, WheelModelsSpinSteerAndFollowTheSuspension) {
    Drive();
    ZUVOWheel* fr = Wheel(car, 1);
    // With this factor, a limit of 35° and no steering help, full steering input should turn the
    // wheel by exactly 35°.
    fr->ackermanFactor = 1.0f;
    fr->SetMaxSteeringAngle(35.0f);
    fr->SetCamberAngle(3.0f);
    car->steerHelp = 0.0f;
    Frames60(180);
    SceneObject* model = fr->model.Get();
    ASSERT_NE(model, nullptr);
    // The model hangs lower the less the suspension is compressed: at full compression the offset
    // is zero, and at 0.5 with 0.2 m of travel it would be -0.1 m.
    EXPECT_NEAR(model->transform().GetLocalPosition().y, (fr->compression - 1.0f) * fr->suspensionTravel,
                1e-3f);
    const Vec3 camber = fr->GetCamberTransform()->GetLocalEulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, camber.z), -3.0f, 1e-3f)
        << "a right wheel's camber leans it the other way";
    SceneObject* caliper = fr->modelCalliper.Get();
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, caliper->transform().GetLocalEulerAngles().z), -3.0f, 1e-3f);
    car->setSteerInput(1.0f);
    Frames60(6);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, model->transform().GetLocalEulerAngles().y), 35.0f, 1e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, caliper->transform().GetLocalEulerAngles().y), 35.0f, 1e-2f);
    // The caliper does not spin with the tyre.
    car->setSteerInput(0.0f);
    car->setThrottleInput(0.5f);
    Frames60(60);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, caliper->transform().GetLocalEulerAngles().x), 0.0f, 1e-3f);
    // The steering is back at zero, so the model's rotation is its spin alone. The wheel keeps its
    // spin in radians over many turns, and comparing rotations instead of angles avoids trouble at
    // each full turn.
    EXPECT_LT(QuatOps::Angle(model->transform().GetLocalRotation(),
                             QuatOps::Euler(fr->rotation * Mathf::kRad2Deg, 0.0f, 0.0f)),
              0.5f)
        << "the tyre shows the wheel's spin";
    // The AI's steering turns the steering-wheel model by at most 0.03 of a lock per frame.
    car->SetCarPilot(false);
    car->setSteerInput(1.0f);
    const float s0 = visuals->LastSteering();
    Frames60(1);
    EXPECT_NEAR(visuals->LastSteering() - s0, 0.03f, 1e-5f);
}

}  // namespace
