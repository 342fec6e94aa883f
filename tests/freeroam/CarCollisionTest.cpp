/*
 * Tests what the car's contact component does when the car leaves the ground, lands, hits
 * something or enters a tagged trigger. Most tests teleport the car in the loaded freeroam scene
 * and run a few frames so that physics reports the contact; others call the collision and trigger
 * handlers directly to control the exact state. Results are read from the career's saved values,
 * the menu controller, the camera and the car body.
 */
#include "core/SceneOpenerButton.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/render/Particles.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

class CarContactTest : public FreeroamTest {
protected:
    // The car must stand on its wheels before a test starts, since the contact state depends on
    // it. A failed assertion here keeps the test body from running.
    void SetUp() override {
        FreeroamTest::SetUp();
        // Attraction 20 and multiplier 1: level points count 1.2 times.
        Load();
        ASSERT_TRUE(SettleOnGround());
    }
    static int LevelPoints() { return CareerInt(Keys::kLevelPoint); }
};

}  // namespace

TEST_F(CarContactTest, TakeOffRecordsTheJumpAndLandingNeedsAllFourWheels) {
    MenuController* menu = Menu();
    vehicle::CarCamera* camera = TheManager::vpk_camera.Get();
    ASSERT_TRUE(Contact()->grounded);
    EXPECT_TRUE(Contact()->firstTimeGrounded);
    const Vec3 up(0.0f, 8.0f, 0.0f);
    Teleport(CarPosition() + up);
    // The car is given a spin so that the check for no rotation after take-off has something to
    // prove.
    Body()->SetAngularVelocity(Vec3(0.5f, 0.0f, 0.0f));
    Frames(2);  // one physics step at least
    EXPECT_FALSE(Contact()->grounded);
    EXPECT_FALSE(camera->carGrounded);
    // The car stood at about height 0, so the recorded take-off point lies near 8; the tolerance
    // covers the fall during the two frames.
    EXPECT_NEAR(menu->jumpedPoint.y, up.y, 0.3f);
    EXPECT_NEAR(glm::length(Body()->GetAngularVelocity()), 0.0f, 1e-3f)
        << "the car stops turning at take-off";

    // Both flags are raised by hand, so that finding them down after the landing shows that the
    // landing clears them.
    menu->resetingCar = true;
    Contact()->touched = true;
    // At most 180 frames, 3 s at 60 frames a second, so a car that never lands fails the checks
    // below instead of hanging the test.
    for (int i = 0; i < 180 && !Contact()->grounded; ++i) {
        Frames(1);
        if (!Contact()->grounded) {
            int down = 0;
            for (int w = 0; w < 4; ++w) down += Car()->IsWheelGrounded(w) ? 1 : 0;
            EXPECT_LT(down, 4) << "grounded as soon as all four wheels are down";
        }
    }
    EXPECT_TRUE(Contact()->grounded);
    EXPECT_TRUE(camera->carGrounded);
    EXPECT_FALSE(Contact()->touched);
    EXPECT_FALSE(menu->resetingCar);
}

TEST_F(CarContactTest, ASolidHitInTheAirTouchesTheCarButADestructiblePropDoesNot) {
    SceneObject* wall = SceneObject::Create("Wall");
    SceneObject* prop = SceneObject::Create("Prop");
    prop->tag = "destructibleProp";
    engine::Collision hit;
    // Set by hand, with the handler called directly. No frame runs in this test after that, so the
    // wheels cannot change the value back between the steps.
    Contact()->grounded = false;
    hit.gameObject = prop;
    Contact()->OnCollisionEnter(hit);
    EXPECT_FALSE(Contact()->touched);
    hit.gameObject = wall;
    Contact()->OnCollisionEnter(hit);
    EXPECT_TRUE(Contact()->touched);
    Contact()->touched = false;
    Contact()->grounded = true;
    Contact()->OnCollisionEnter(hit);
    EXPECT_FALSE(Contact()->touched) << "on the ground a hit is no touch";
}

TEST_F(CarContactTest, PickupsPayAndTakenOnesStayTaken) {
    // A cash bundle of the placed layout: 200 cash and 10 level points, and the bundle is gone.
    SceneObject* bundle = Manager()->cashParent->transform().GetChild(0)->gameObject();
    // The handle becomes empty when the object is destroyed. The raw pointer must not be used
    // after the pickup.
    const engine::Ref<SceneObject> bundleRef(bundle);
    const int cash = CareerInt(Keys::kCash), points = LevelPoints();
    Teleport(bundle->transform().GetPosition() - Vec3(0.0f, 1.0f, 0.0f));
    Frames(3);
    EXPECT_EQ(CareerInt(Keys::kCash), cash + 200);
    // 10 level points times the career's factor of 1.2 make 12.
    EXPECT_EQ(LevelPoints(), points + 12);
    EXPECT_FALSE(bundleRef);
    EXPECT_TRUE(Shows("UI Root/GeneralCash/Pivot/Text", "Cash:   +200"));

    // A diamond: one more, 100 level points, and it never shows again for this career.
    SceneObject* diamond = Find("Pickups/Diamond0");
    Teleport(diamond->transform().GetPosition() - Vec3(0.0f, 1.2f, 0.0f));
    Frames(3);
    EXPECT_EQ(CareerInt(Keys::kDiamond), 1);
    EXPECT_EQ(Prefs::GetInt(CollectibleKey(kPlayer, Keys::kDiamondCollected, "001")), 1);
    // The diamond's 100 points times 1.2 make 120, on top of the 12 from the cash.
    EXPECT_EQ(LevelPoints(), points + 12 + 120);
    EXPECT_EQ(Find("Pickups/Diamond0"), nullptr);

    // A map piece: recorded, and its popup shows.
    Teleport(Find("Pickups/MapPiecePort")->transform().GetPosition() - Vec3(0.0f, 1.2f, 0.0f));
    Frames(3);
    EXPECT_EQ(Prefs::GetInt(CollectibleKey(kPlayer, Keys::kCollectibleMap, "PORT")), 1);
    EXPECT_TRUE(Find("UI Root/MapCollected")->ActiveSelf());

    // Loading again shows that the saved records keep taken pickups away. Diamond1, which was not
    // taken, must still be there, or an empty scene would pass as well.
    Load();
    EXPECT_EQ(Find("Pickups/Diamond0"), nullptr);
    EXPECT_EQ(Find("Pickups/MapPiecePort"), nullptr);
    EXPECT_NE(Find("Pickups/Diamond1"), nullptr);
}

TEST_F(CarContactTest, ShopEntrancesOfferTheirShopWhileTheCarIsInside) {
    struct Case {
        const char* shop;
        const char* title;
        const char* description;
    } cases[] = {{"TuningShop", "TUNING SHOP", "Enter to install better car parts."},
                 {"CarShop", "CAR SHOP", "Enter to buy a new car."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shop);
        // The trigger is a child of the building and has the shop's own name, as in
        // "TuningShopBuilding/TuningShop".
        Teleport(Find(std::string(c.shop) + "Building/" + c.shop)->transform().GetPosition() - Vec3(0, 2, 0));
        Frames(3);
        ASSERT_TRUE(Menu()->shopEnterParent->ActiveSelf());
        EXPECT_EQ(LabelText("UI Root/ShopEnter/Pivot/Title"), c.title);
        EXPECT_EQ(LabelText("UI Root/ShopEnter/Pivot/Description"), c.description);
        // The button opens whatever scene name it holds, so entering each shop has to set it anew.
        EXPECT_EQ(Menu()->shopEnterButtonOpener->sceneName, c.shop);
        // A spot outside both shops; leaving has to hide the offer before the next case, or that
        // case could pass on the old panel.
        Teleport(Vec3(0.0f, 0.0f, -20.0f));
        Frames(3);
        EXPECT_FALSE(Menu()->shopEnterParent->ActiveSelf());
    }
}

TEST_F(CarContactTest, ZonesActWhileTheCarIsInsideThem) {
    // A detail area shows its detail; an interactive trigger calls the controller by name.
    SceneObject* detail = Find("Zones/ParkDetailArea/Detail");
    EXPECT_FALSE(detail->ActiveSelf());
    Teleport(Vec3(60.0f, 0.0f, 60.0f));
    Frames(3);
    EXPECT_TRUE(detail->ActiveSelf());
    // One move leaves the detail area and enters the no-gravity zone, so the checks below cover an
    // exit and an entry together.
    Teleport(Vec3(-120.0f, 0.0f, 60.0f));
    Frames(3);
    EXPECT_FALSE(detail->ActiveSelf());
    EXPECT_FALSE(Body()->useGravity) << "the no-gravity zone";
    EXPECT_TRUE(Menu()->gravityEffect->ActiveSelf());
    Teleport(Vec3(-120.0f, 0.0f, 0.0f));
    Frames(3);
    EXPECT_TRUE(Body()->useGravity);

    // A boost strip: the booster pushes while the car is on it, and the view widens by 7 degrees.
    vehicle::CarCamera* camera = TheManager::vpk_camera.Get();
    // Read before the car enters, because the strip changes this field itself. The exact
    // comparison at the end shows that leaving takes off what entering added.
    const float fov = camera->TPSMinimumFOV;
    Teleport(Vec3(0.0f, 0.0f, -80.0f));
    Frames(3);
    ASSERT_NE(Contact()->boosterObject.Get(), nullptr);
    EXPECT_EQ(camera->TPSMinimumFOV, fov + 7.0f);
    // Taken when the car is already on the strip, so the gain over the next ten frames comes from
    // continued pushing and not from the entry alone.
    const float speed = Car()->speed;
    Frames(10);
    EXPECT_GT(Car()->speed, speed + 2.0f);
    Teleport(Vec3(0.0f, 0.0f, -20.0f));
    Frames(3);
    EXPECT_EQ(Contact()->boosterObject.Get(), nullptr);
    EXPECT_EQ(camera->TPSMinimumFOV, fov);
}

TEST_F(CarContactTest, ARestartZonePutsTheCarBackOnceUntilItHasLanded) {
    // Into the lake at 30 m/s: a sixth of the speed, floating, for a second.
    Teleport(Vec3(160.0f, 0.0f, 105.0f), Vec3(0.0f, 0.0f, 30.0f));
    Frames(2);
    EXPECT_TRUE(Menu()->restartingCar);
    EXPECT_TRUE(Contact()->touched);
    EXPECT_FALSE(Body()->useGravity);
    // 30 m/s divided by 6 is 5 m/s.
    EXPECT_NEAR(glm::length(Body()->GetVelocity()), 5.0f, 0.6f);
    // Slightly more than the one second of floating, so the car has been put back when the checks
    // run.
    Seconds(1.05f);
    // The nearer of the lake's two restart points, 3 m above it, at rest.
    const Vec3 restart = Find("RestartZones/LakeRestart0")->transform().GetPosition();
    EXPECT_TRUE(Body()->useGravity);
    // Height is not compared: gravity is on again and the car may already be falling from its 3 m.
    // The speed limit below leaves room for that too.
    EXPECT_NEAR(CarPosition().x, restart.x, 0.1f);
    EXPECT_NEAR(CarPosition().z, restart.z, 0.1f);
    EXPECT_LT(Car()->speed, 8.0f);
    EXPECT_TRUE(Car()->engineRunning);
    ASSERT_TRUE(SettleOnGround());
    // The flag was up from the moment the car entered the lake and comes down with the landing,
    // not with the move to the restart point.
    EXPECT_FALSE(Menu()->restartingCar);
}

TEST_F(CarContactTest, TheNearestRestartPositionWinsAndATieKeepsTheEarlierOne) {
    SceneObject* zone = SceneObject::Create("Zone");
    auto* positions = zone->AddComponent<RestartCarPositions>();
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* c = SceneObject::Create("C");
    a->transform().SetPosition(Vec3(10, 0, 0));
    b->transform().SetPosition(Vec3(-10, 0, 0));
    c->transform().SetPosition(Vec3(0, 0, 30));
    // C comes first although it is the farthest from the origin, so taking the first entry would
    // fail. A and B are both 10 away from it, and A wins because it is listed before B.
    positions->restartPositions = {&c->transform(), &a->transform(), &b->transform()};
    EXPECT_EQ(positions->Nearest(Vec3(0, 0, 0)), &a->transform());
    // From here C is 5 away, while A and B are about 27 away.
    EXPECT_EQ(positions->Nearest(Vec3(0, 0, 25)), &c->transform());
    positions->restartPositions.clear();
    // An empty list gives null, so a caller has to check the result before using it.
    EXPECT_EQ(positions->Nearest(Vec3(0, 0, 0)), nullptr);
}

TEST_F(CarContactTest, BoxesBreakIntoDebrisThatFliesWithTheCarsSpeedAndExplosivesPush) {
    // Makes a trigger whose tag decides how the contact component treats it. Its scale of 2 is
    // there to be found again on the debris.
    auto trigger = [](const char* tag, Vec3 at) {
        SceneObject* o = SceneObject::Create(tag);
        o->tag = tag;
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(Vec3(2.0f));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        return box;
    };
    // A box hit at 100 km/h: debris particles rise 40 times faster, the box goes, the car is braked.
    auto* box = trigger("pointbox", CarPosition() + Vec3(0.0f, 0.0f, 30.0f));
    const engine::Ref<SceneObject> boxRef(box->gameObject());
    // With the car component off and no frame run before it is switched on again, the speed stays
    // at the 100 set next.
    Car()->SetEnabled(false);
    Car()->speed = 100.0f;
    const engine::LogCapture log;
    // The box is 30 m ahead, out of reach; the handler is called directly, so the entry happens at
    // exactly the chosen speed.
    Contact()->OnTriggerEnter(box);
    SceneObject* debris = Contact()->g.Get();
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->GetName(), "PointBoxRigidbody(Clone)");
    EXPECT_EQ(debris->transform().GetLocalScale(), Vec3(2.0f));
    auto* ps = debris->transform().GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->velocityOverLifetime.yMultiplier, 40.0f);
    EXPECT_EQ(ps->velocityOverLifetime.velocity, Vec3(0.0f, 1.0f, 0.0f));  // upwards, so the factor lifts
    // The debris of either kind of box is read without a complaint.
    Contact()->OnTriggerEnter(trigger("antibox", CarPosition() + Vec3(0.0f, 0.0f, 40.0f)));
    ASSERT_NE(Contact()->g.Get(), nullptr);
    EXPECT_EQ(Contact()->g->GetName(), "AntiBoxRigidbody(Clone)");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    Car()->SetEnabled(true);
    // Two frames pass before the box is looked for, so a removal that waits for the end of a frame
    // has taken place.
    Frames(2);
    EXPECT_FALSE(boxRef);

    // Explosives throw the car away from them and are gone.
    auto* tnt = trigger("tnt", CarPosition() + Vec3(-3.0f, 0.0f, 0.0f));
    const engine::Ref<SceneObject> tntRef(tnt->gameObject());
    Contact()->OnTriggerEnter(tnt);
    Frames(2);
    EXPECT_FALSE(tntRef);
    // The explosive sits 3 m to the negative x side, so a push away from it gives a positive x
    // speed.
    EXPECT_GT(Body()->GetVelocity().x, 1.0f);
    EXPECT_NE(SceneObject::Find("TntEffect(Clone)"), nullptr);
}

TEST_F(CarContactTest, ATaggedTriggerWithoutItsDataIsReportedAndIgnored) {
    SceneObject* zone = SceneObject::Create("BareZone");
    zone->tag = "restartZone";
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    engine::LogCapture log;
    Contact()->OnTriggerEnter(box);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no RestartCarPositions"));
    // The missing component has to be noticed before any state changes. A restart begun without
    // positions would leave the car flagged with nowhere to go.
    EXPECT_FALSE(Menu()->restartingCar);
    EXPECT_FALSE(Contact()->touched);
}
