/*
 * Builds the player's car from stored preferences and real assets, then checks what free roam
 * relies on: placement, camera, lights, wheels, tuning, driving, fallbacks for missing assets and
 * the merge into few meshes. Tests change single preferences first and then call
 * CreateCarForGamePlay, which reads them and leaves its results in the statics of TheManager.
 * Those statics outlive a test, so teardown clears the main ones. Physics needs simulated seconds
 * and destroyed objects need a frame before their state can be judged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CarKeeper.h"
#include "core/ChildMeshMerger.h"
#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PlayerCarPerformance.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
#include "core/NOSButton.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheelCollider.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoredCars.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using vehicle::CarController;

namespace {

// The drivable player car built from the game's assets on a flat ground, as free roam builds it.
class PlayerCar : public EngineTest {
protected:
    // Two asset roots are used in turn: the scene comes from the fixtures, and the root must then
    // move to the game's assets before a car is built. The stored car is written last, so a test
    // that sets a preference afterwards overrides that one value and keeps the others.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetWorld();
        // The scene is the one the car is built in (exhausts smoke only outside the hub and the shops).
        engine::AssetStore::SetRoot(std::string(KESTREL_FIXTURES) + "/core/Transition");
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Freeroam"));
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        // The box is 1 high and centred at y = -0.5, which puts its top at 0; the car spawns 0.3
        // above it and drops onto its wheels.
        SceneObject* ground = SceneObject::Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->size = Vec3(400, 1, 400);
        spawn = SceneObject::Create("Spawn");
        spawn->transform().SetPosition(Vec3(5, 0.3f, 8));
        spawn->transform().SetEulerAngles(Vec3(0, 90, 0));
        stored_cars::StoreTestCar("Bob");
    }
    // Clears the references before the base fixture takes the scene down. The tests that expect no
    // car, and the warnings given without one, depend on starting with these empty.
    void TearDown() override {
        for (auto* r : {&TheManager::carObject, &TheManager::carPartsSimple}) *r = nullptr;
        TheManager::vpk_controller = nullptr;
        TheManager::vpk_camera = nullptr;
        TheManager::carKeeper = nullptr;
        engine::Physics::ResetWorld();
        EngineTest::TearDown();
    }
    // Null until a car has been built, so tests assert on it before they use it.
    static CarController* Controller() { return TheManager::vpk_controller.Get(); }
    SceneObject* spawn = nullptr;
};

}  // namespace

TEST_F(PlayerCar, BuildsTheStoredCarWithItsControllerAndCamera) {
    // Level 2 selects the detailed rims and caliper following checked below; level 0 has a test of
    // its own.
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);
    Prefs::SetFloat(CareerKey("Bob", Keys::kCarViewDistanceMultiplier), 1.0f);
    // Capturing starts before the build so that nothing logged on the way is missed. Any entry
    // above Info fails the test with its own text, which names the asset or step at fault.
    LogCapture log;
    TheManager::CreateCarForGamePlay(&spawn->transform());
    for (const auto& e : log.Entries()) {
        if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
    }
    SceneObject* car = TheManager::carObject.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetName(), "080_Car(Clone)");
    EXPECT_EQ(car->transform().GetPosition(), Vec3(5, 0.3f, 8));
    EXPECT_NEAR(car->transform().GetEulerAngles().y, 90.0f, 1e-3f);
    CarController* c = Controller();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(TheManager::carCollision.Get(), car->GetComponent<CarCollision>());
    EXPECT_EQ(TheManager::carKeeper.Get(), car->GetComponent<CarKeeper>());
    EXPECT_EQ(TheManager::currentPartKeeperSimple.Get(), car->GetComponent<PartKeeperSimple>());
    EXPECT_TRUE(TheManager::carInstantiated);

    // The chase camera follows "c" at the model's distance scaled by the career's setting (1 gives
    // 1.195 x the distance, 1.006 x the rig's height).
    vehicle::CarCamera* camera = TheManager::vpk_camera.Get();
    ASSERT_NE(camera, nullptr);
    // The camera's target is the child "c", not the car's root object.
    EXPECT_EQ(camera->playerCar.Get(), car->transform().Find("c")->gameObject());
    // The model's distance of 1.4 becomes 1.4 x 1.195 = 1.673, and the rig's height of 1 becomes
    // 1.006.
    EXPECT_NEAR(camera->TPSDistance, 1.4f * 1.195f, 1e-4f);
    EXPECT_NEAR(camera->TPSHeight, 1.0f * 1.006f, 1e-4f);

    // Lights: the back lights on, brake, reverse, indicators and head flares off; effects in place.
    EXPECT_TRUE(TheManager::backLensFlares->ActiveSelf());
    for (auto* group : {&TheManager::brakeLensFlares, &TheManager::reverseLensFlares,
                        &TheManager::indicatorLensFlares, &TheManager::headLensFlares}) {
        EXPECT_FALSE((*group)->ActiveSelf());
    }
    ASSERT_TRUE(TheManager::nosLightEffectParent);
    EXPECT_FALSE(TheManager::nosLightEffectParent->ActiveSelf());
    // Hanging from the chassis, the effect moves with the sprung body and not just with the car's
    // root.
    EXPECT_EQ(TheManager::nosLightEffectParent->transform().Parent(), &c->chassis->transform());
    EXPECT_EQ(TheManager::nosLights.size(), 2u);
    for (const auto& glow : TheManager::nosLights) EXPECT_TRUE(glow);
    ASSERT_TRUE(TheManager::headLight);
    EXPECT_EQ(TheManager::headLightsParent->GetName(), "HeadLight");
    EXPECT_FLOAT_EQ(TheManager::headLightsParent->transform().GetLocalPosition().x, 0.0f);
    EXPECT_NEAR(TheManager::headLightsParent->transform().GetLocalEulerAngles().x, 10.0f, 1e-3f);
    EXPECT_TRUE(TheManager::cinematicCameraPositionsParent);
    ASSERT_TRUE(TheManager::offroadAudioSource);
    EXPECT_FALSE(TheManager::offroadAudioSource->gameObject()->ActiveSelf());
    // The manager and the controller must hold the same audio source; with two, switching one
    // would not affect the sound the other plays.
    EXPECT_EQ(c->offroadSound.Get(), TheManager::offroadAudioSource.Get());
    ASSERT_TRUE(c->defaultOffroadParticle);
    EXPECT_EQ(c->defaultOffroadParticleMaterial, c->defaultOffroadParticle->material);
    EXPECT_TRUE(TheManager::skidMat);
    EXPECT_EQ(c->steeringWheel.Get(), TheManager::mpk->steeringWheel.Get());
    EXPECT_TRUE(c->speedNeedle && c->rpmNeedle);
    EXPECT_FALSE(TheManager::carKeeper->shadowProjector->ActiveSelf());
    // In free roam the back bumper's two exhausts put their smoke on the chassis.
    int smoke = 0;
    // Counts direct children of the chassis by name; the comparison adds 1 for a match and 0
    // otherwise.
    for (Transform* child : c->chassis->transform().Children())
        smoke += child->gameObject()->GetName() == "ExhaustSmoke(Clone)";
    EXPECT_EQ(smoke, 2);

    // Wheels: the wide body (width 2) moves each collider 0.1 outwards; half the suspension travel; the
    // body raised by (travel / 1.7) and its collider 0.2 wider; each wheel aligns its own caliper.
    const auto prefab = engine::AssetStore::LoadPrefab("CarPrefabs/080_Car");
    const Transform& asset = prefab->Root()->transform();
    const auto wheels = c->Wheels();
    // The order matters: even indices are left wheels and odd ones right. Outwards is therefore
    // -0.1 in x for 0 and 2, and +0.1 for 1 and 3.
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(names[w]);
        ASSERT_NE(wheels[w], nullptr);
        const Vec3 before = asset.Find(std::string("WheelColliders/Collider") + names[w])->GetLocalPosition();
        EXPECT_NEAR(wheels[w]->transform()->GetLocalPosition().x, before.x + (w % 2 == 0 ? -0.1f : 0.1f),
                    1e-5f);
        EXPECT_FLOAT_EQ(wheels[w]->suspensionDistance, 0.15f);
        // Guards against a wheel being wired to another wheel's caliper, which would then follow
        // the wrong suspension.
        EXPECT_EQ(wheels[w]->caliper->GetName(), std::string("Caliper") + names[w]);
        EXPECT_EQ(wheels[w]->isLeft, w % 2 == 0);
        EXPECT_TRUE(wheels[w]->alignCaliper);
        EXPECT_EQ(TheManager::rims[w]->GetName(), "220(Clone)");  // high detail at graphics level 2
    }
    // With 0.15 of travel the body rises by 0.15 / 1.7, about 0.088, above the chassis origin.
    EXPECT_NEAR(c->chassis->transform().GetLocalPosition().y, 0.15f / 1.7f, 1e-5f);
    EXPECT_NEAR(c->chassis->GetComponentInChildren<engine::Collider>()->transform()->GetLocalScale().x, 1.2f,
                1e-5f);
    for (auto* disc : SceneObject::FindGameObjectsWithTag("diskRim")) {
        EXPECT_EQ(disc->GetComponent<engine::MeshRenderer>()->GetSharedMaterial(),
                  TheManager::diskMatDiffuse);
    }

    // Performance: the test car's levels (engine 2, transmission 3, NOS 3 ...) over its stock record.
    const PlayerCarPerformance expected = TheManager::ComputeCarPerformance();
    EXPECT_FLOAT_EQ(c->engineTorque, expected.engineTorque);
    EXPECT_FLOAT_EQ(c->maxSpeed, expected.maxSpeed);
    EXPECT_FLOAT_EQ(c->steerHelperLinearVelStrength, TheManager::steerHelperToSet);
    EXPECT_FLOAT_EQ(c->gearShiftingDelay, TheManager::gearDelayToSet);
    // The brake value in the manager is an addition to a base of 2000, unlike the steering and
    // gear values, which are passed on unchanged.
    EXPECT_FLOAT_EQ(c->brakeTorque, TheManager::extraBrakeToSet + 2000.0f);
    EXPECT_EQ(c->driveWheels, vehicle::DriveWheels::All);
    EXPECT_TRUE(c->useNOS);
    EXPECT_TRUE(c->useTurbo);
    EXPECT_FLOAT_EQ(c->nosConsumption, 25.0f);
    // This capacity is also the amount that RefillNOSTank restores in a later test.
    EXPECT_FLOAT_EQ(TheManager::maxNosTank, 200.0f);
    EXPECT_FLOAT_EQ(c->maxEngineSoundPitch, 1.8f);
    EXPECT_FLOAT_EQ(c->maxEngineSoundVolume, 0.7f);
    EXPECT_FLOAT_EQ(NOSButton::extraNos, 0.25f);
}

TEST_F(PlayerCar, LowDetailUsesTheSharedWheelMaterialAndNoCaliperFollowing) {
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 0);
    // The list is static and teardown leaves it alone, so calipers from an earlier car would make
    // the emptiness check below fail.
    TheManager::calipers.clear();
    TheManager::CreateCarForGamePlay(&spawn->transform());
    ASSERT_NE(Controller(), nullptr);
    for (int w = 0; w < 4; ++w) {
        ASSERT_TRUE(TheManager::rims[w]);
        auto* disc = TheManager::rims[w]->GetComponentInChildren<engine::MeshRenderer>();
        // Compared as pointers: the four rims must share one material, not carry equal copies, or
        // they could not be drawn and recoloured together.
        EXPECT_EQ(disc->GetSharedMaterial(), TheManager::wheelsLOD);
        EXPECT_FALSE(Controller()->Wheels()[w]->alignCaliper);
    }
    EXPECT_TRUE(TheManager::calipers.empty());  // collected only at higher detail
    EXPECT_NE(TheManager::wheelsLOD->mainTexture, nullptr);
    EXPECT_EQ(TheManager::wheelsLOD->color, engine::Color(1.0f));  // the stored rim colour
}

TEST_F(PlayerCar, SitsOnItsWheelsAndDrives) {
    TheManager::CreateCarForGamePlay(&spawn->transform());
    CarController* c = Controller();
    ASSERT_NE(c, nullptr);
    // Lets the car fall from the spawn height and come to rest before anything is measured; the
    // start position is taken after this, so the settling does not count as driving.
    Seconds(1.5f);
    SceneObject* car = TheManager::carObject.Get();
    EXPECT_TRUE(c->isGrounded);
    EXPECT_GT(car->transform().GetPosition().y, -0.2f);
    EXPECT_LT(std::abs(car->transform().GetEulerAngles().z - 0.0f), 5.0f);
    const Vec3 start = car->transform().GetPosition();
    c->throttleInput = 1.0f;
    Seconds(3.0f);
    // Speed alone could come from spinning wheels, so the distance covered is checked too.
    EXPECT_GT(c->speed, 20.0f);
    // Facing +x (turned 90 degrees at the spawn), it drives along +x.
    EXPECT_GT(car->transform().GetPosition().x - start.x, 5.0f);
}

TEST_F(PlayerCar, FreeRoamOperationsNeedTheCar) {
    LogCapture log;
    // Without a car each of the three calls must return after a single warning instead of reaching
    // through an empty reference, hence the count of exactly 3.
    TheManager::RefillNOSTank();
    TheManager::RepairCarBody();
    TheManager::SetActiveLensFlares(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RefillNOSTank: there is no player car"));

    TheManager::CreateCarForGamePlay(&spawn->transform());
    CarController* c = Controller();
    ASSERT_NE(c, nullptr);
    // Nearly empty at first, so that reaching 200 can only come from the refill.
    c->nosAmount = 3.0f;
    TheManager::RefillNOSTank();
    EXPECT_FLOAT_EQ(c->nosAmount, 200.0f);
    TheManager::RepairCarBody();
    EXPECT_TRUE(c->repairNow);

    // Brake lights by the driving direction; any other direction only hides the reverse lights.
    struct Case {
        int direction;
        bool active, brakes, reverse;
    } cases[] = {
        {1, true, true, false}, {1, false, false, false}, {-1, true, false, true}, {-1, false, false, false}};
    // The direction is set before the call because SetActiveLensFlares reads it to pick the group:
    // 1 switches the brake flares and -1 the reverse flares. Each active row is followed by an
    // inactive one, so the next direction starts with both groups dark.
    for (const Case& k : cases) {
        c->direction = k.direction;
        TheManager::SetActiveLensFlares(k.active);
        EXPECT_EQ(TheManager::brakeLensFlares->ActiveSelf(), k.brakes);
        EXPECT_EQ(TheManager::reverseLensFlares->ActiveSelf(), k.reverse);
    }
    // Both groups are lit by hand first. With direction 0 the brake flares must keep their state
    // although true is passed, and the reverse flares must go out; starting from dark would hide
    // that difference.
    TheManager::brakeLensFlares->SetActive(true);
    TheManager::reverseLensFlares->SetActive(true);
    c->direction = 0;
    TheManager::SetActiveLensFlares(true);
    EXPECT_TRUE(TheManager::brakeLensFlares->ActiveSelf());
    EXPECT_FALSE(TheManager::reverseLensFlares->ActiveSelf());

    TheManager::SetBrakeMaterial(1.0f);
    EXPECT_EQ(TheManager::brakeLightMat->GetColor("_EmissionColor"), engine::Color(1, 0, 0, 0));
}

TEST_F(PlayerCar, MissingPartsStillGiveAWholeCarWithWheelsAndPerformance) {
    // Two stored part IDs without an asset. The build has to report the spoiler and carry on with
    // stock parts, since a stop halfway would leave a car without wheels or tuning.
    Prefs::SetString(CarKey("Bob", "080", "0", Keys::kCurrentSpoilerID), "999");
    Prefs::SetString(CarKey("Bob", "080", "0", Keys::kCurrentWideBodyID), "999");
    LogCapture log;
    TheManager::CreateCarForGamePlay(&spawn->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarParts/080/Spoilers/999_spoilerp"));
    ASSERT_NE(Controller(), nullptr);
    EXPECT_NE(TheManager::currentPartsPosition->Find("000_spoilerp(Clone)"), nullptr);
    // The stored wide body has width 2, so 0 shows that the stock body's width replaced it and the
    // wheels are not pushed out for a body that is not there.
    EXPECT_FLOAT_EQ(TheManager::currentWideBodyWidth, 0.0f);  // the stock wide body
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(TheManager::rims[w] && TheManager::tires[w]);
    // Tuning is applied after the parts, so a correct torque shows that the build ran on past the
    // failed lookups.
    EXPECT_FLOAT_EQ(Controller()->engineTorque, TheManager::engineTorqueToSet / 1.2f);
    EXPECT_TRUE(TheManager::carInstantiated);
}

TEST_F(PlayerCar, MissingCarAssetBuildsNothing) {
    // Here the car model itself is missing, and no stock model stands in for it: the build gives
    // up as a whole.
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarID), "777");
    LogCapture log;
    TheManager::CreateCarForGamePlay(&spawn->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarPrefabs/777_Car"));
    EXPECT_FALSE(TheManager::carObject);
    EXPECT_FALSE(TheManager::vpk_camera);
    // Searches inactive objects too, so that a camera created before the failure and then merely
    // hidden would be noticed.
    EXPECT_EQ(engine::Scene::Current()->FindObjectsOfType<vehicle::CarCamera>(true).size(), 0u);
}

TEST_F(PlayerCar, MergedCarKeepsOnlyHiddenPartsAndDrawsOneMeshPerMaterial) {
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);
    TheManager::CreateCarForGamePlay(&spawn->transform());
    SceneObject* parts = TheManager::currentPartsPosition->gameObject();
    // Counts active renderers before the merge as the yardstick for the reduction checked later.
    const size_t before = parts->GetComponentsInChildren<engine::MeshRenderer>().size();
    // The in-game controller's contract: instruments and steering wheel stay out of the merge.
    auto* merger = parts->AddComponent<ChildMeshMerger>();
    merger->combineAtStart = false;
    merger->carCombinedMesh = true;
    // The merger passes over inactive objects, so hiding these two keeps their needles and wheel
    // movable. They may be shown again as soon as Combine returns, because the sources have been
    // picked by then; hiding them after the call would be too late.
    TheManager::mpk->speedometerParent->SetActive(false);
    TheManager::mpk->steeringWheel->SetActive(false);
    merger->Combine();
    TheManager::mpk->speedometerParent->SetActive(true);
    TheManager::mpk->steeringWheel->SetActive(true);
    // The sources are destroyed at the end of the frame; without this step they would still be
    // found by the search below.
    Frames(1);

    ASSERT_GT(merger->currentMeshes.size(), 1u);
    // With 80 renderers before, for example, fewer than 20 merged meshes may remain.
    EXPECT_LT(merger->currentMeshes.size(), before / 4);
    for (const auto& m : merger->currentMeshes) EXPECT_EQ(m->layer, 9);
    // Inactive renderers are included, so a source that was hidden instead of destroyed fails as
    // neither merged nor kept, and its path is printed.
    for (engine::MeshRenderer* r : parts->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const SceneObject* o = r->gameObject();
        const bool merged = o->GetName() == "Combined mesh";
        const bool kept = o->transform().IsChildOf(&TheManager::mpk->speedometerParent->transform()) ||
                          o->transform().IsChildOf(&TheManager::mpk->steeringWheel->transform());
        EXPECT_TRUE(merged || kept) << o->transform().Path();
    }
}

// Free roam draws the car as one mesh per material: the roof panel must come through that merge whole,
// in the roof paint, up to its crown.
TEST_F(PlayerCar, MergedCarKeepsItsRoofPanel) {
    TheManager::CreateCarForGamePlay(&spawn->transform());
    SceneObject* parts = TheManager::currentPartsPosition->gameObject();
    Transform* roof = parts->transform().Find("Roof");
    ASSERT_NE(roof, nullptr);
    // Bounds and index count are taken as values before the merge, because the roof object no
    // longer exists after the next frame.
    const engine::Bounds before = roof->gameObject()->GetComponent<engine::MeshRenderer>()->WorldBounds();
    const size_t roofIndices =
        roof->gameObject()->GetComponent<engine::MeshFilter>()->GetSharedMesh()->GetTriangles(0).size();
    auto* merger = parts->AddComponent<ChildMeshMerger>();
    merger->combineAtStart = false;
    merger->carCombinedMesh = true;
    merger->Combine();
    Frames(1);
    const engine::MeshRenderer* painted = nullptr;
    // The merged objects all have the same name, so the roof's mesh is found by its material
    // pointer.
    for (const auto& m : merger->currentMeshes) {
        auto* r = m->GetComponent<engine::MeshRenderer>();
        if (r && r->GetSharedMaterial() == TheManager::roofMat) painted = r;
    }
    ASSERT_NE(painted, nullptr);
    const auto mesh = painted->GetComponent<engine::MeshFilter>()->GetSharedMesh();
    // A box has 12 triangles, so 36 indices; six pillars add 216 to the roof's own. A lower count
    // means that triangles were lost.
    EXPECT_GE(mesh->GetTriangles(0).size(), roofIndices + 6 * 36);  // the roof and the six pillars
    const engine::Bounds after = painted->WorldBounds();
    // The crown must stay at the same height in both directions. Sideways the merged mesh may
    // reach further than the roof, as the pillars share it, but it may not be narrower.
    EXPECT_NEAR(after.Max().y, before.Max().y, 1e-3f);
    EXPECT_LE(after.Min().x, before.Min().x + 1e-3f);
    EXPECT_GE(after.Max().x, before.Max().x - 1e-3f);
}
