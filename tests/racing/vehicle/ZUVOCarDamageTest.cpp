/*
 * Checks how a car's body, parts and crash sounds answer to collisions. In all but the last test
 * no real crash happens: the test sets the body's velocity, hands a contact report made by hand
 * straight to the damage component, and then reads the damage total, the shell's vertices, the
 * part's pose or the sound state. The velocity is normally set right before the call, with no
 * physics step in between, so the component works with exactly the numbers given. The last test
 * drives the complete test car into a wall instead.
 */
#include <cmath>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOCarDamage.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

// A floating 2 × 1 × 4 m shell with a crash sound, a small part and its damage, and contact reports made
// by hand.
class ZUVOCarDamageTest : public RacingVehicleTest {
protected:
    // The object stays inactive while its components and children are added, so they wake together
    // on a complete car when it is switched on at the end. Whatever the damage component needs at
    // its start, such as the shell's mesh or the part list, has to be in place before that switch.
    void SetUp() override {
        RacingVehicleTest::SetUp();
        skid = Skidmarks()->GetComponent<ZUVOSkidmarks>();
        root = SceneObject::Create("Dummy");
        root->SetActive(false);
        body = root->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 1000.0f;
        sound = root->AddComponent<ZUVOSoundController>();
        sound->crashLowSpeedSound = AssetStore::Load<AudioClip>("Racing/Sounds/CrashLow");
        sound->crashHighSpeedSound = AssetStore::Load<AudioClip>("Racing/Sounds/CrashHigh");
        damage = root->AddComponent<ZUVOCarDamage>();
        // The dent test compares vertex movement with an exact limit, which random noise on top
        // would blur.
        damage->maxNoiseDeform = 0.0f;
        SceneObject* shell = SceneObject::Create("Shell");
        shell->transform().SetParent(&root->transform(), false);
        shell->transform().SetLocalScale(Vec3(2.0f, 1.0f, 4.0f));
        box = shell->AddComponent<BoxCollider>();
        shell->AddComponent<MeshFilter>()->primitive = "box";
        shell->AddComponent<MeshRenderer>();
        mesh = shell->GetComponent<MeshFilter>();
        part = SceneObject::Create("Mirror");
        part->transform().SetParent(&root->transform(), false);
        // Later tests repeat this rest position as a literal to see whether the part moved, so the
        // values must change together.
        part->transform().SetLocalPosition(Vec3(0.3f, 0.2f, 0.3f));
        damage->optionalTransformList = {Ref<Transform>(&part->transform())};
        root->SetActive(true);
        // Past the first crash and spark spacing after the start.
        Seconds(1.0f);
    }
    // The main point is put in front of the extra ones, so it becomes the first contact of the
    // report. All contacts share one normal and name the shell's box as this car's collider. The
    // list is taken by value, so the insertion does not touch the caller's points.
    Collision Hit(Vec3 point, Vec3 normal, Vec3 relative, std::vector<Vec3> more = {}) {
        Collision c;
        c.relativeVelocity = relative;
        more.insert(more.begin(), point);
        for (Vec3 at : more) {
            ContactPoint p;
            p.point = at;
            p.normal = normal;
            p.thisCollider = box;
            c.contacts.push_back(p);
        }
        return c;
    }
    // Pairs each vertex with the rest position the damage component recorded under the same index,
    // so it works only once the car has been activated. The distance is in the mesh's own units,
    // before the shell's 2 × 1 × 4 scale, and it is zero for an undented shell.
    float MaxVertexMove() {
        const auto& now = mesh->GetMesh()->vertices;
        const auto& was = damage->originalMeshFilters[0].position;
        float most = 0.0f;
        for (size_t i = 0; i < now.size(); ++i) most = std::max(most, glm::length(now[i] - was[i]));
        return most;
    }
    ZUVOSkidmarks* skid = nullptr;
    SceneObject* root = nullptr;
    SceneObject* part = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* box = nullptr;
    MeshFilter* mesh = nullptr;
    ZUVOSoundController* sound = nullptr;
    ZUVOCarDamage* damage = nullptr;
};

// The side hit has a force of a fifth of the relative speed, 0.2 × 10 = 2, and the damage is its
// square, 4. On the roof a tenth of that force is left, 0.2, so the damage falls to a hundredth,
// 0.04. The total is cleared before each case so that it holds one hit only.
TEST_F(ZUVOCarDamageTest, TheImpactCountsBySideAndByHowHeadOnItIs) {
    struct Case {
        const char* what;
        Vec3 normal, bodyVelocity, relative;
        float damage;
    } cases[] = {
        {"a glancing side hit counts fully", {1, 0, 0}, {5, 0, 0}, {10, 0, 0}, 4.0f},
        {"a hit on the roof counts a tenth", {0, 1, 0}, {0, 5, 0}, {0, 10, 0}, 0.04f},
        {"head-on: the point twice and the closing speed added",
         {1, 0, 0},
         {-5, 0, 0},
         {10, 0, 0},
         0.975f * 0.975f},
    };
    for (const Case& c : cases) {
        damage->totalDamage = 0.0f;
        body->SetVelocity(c.bodyVelocity);
        damage->OnCollisionEnter(Hit(Vec3(-1.0f, 0.0f, 0.0f), c.normal, c.relative));
        EXPECT_NEAR(damage->totalDamage, c.damage, 1e-4f) << c.what;
    }
}

// The contact lies 0.1 m from the shell's corner at (-1, 0.5, 2), so there is a vertex close
// enough to be pushed. A relative speed of 300 would push it far beyond 0.2, which makes the limit
// decide the result. The part is about 2.1 m from the contact and must not move.
TEST_F(ZUVOCarDamageTest, DentsStayWithinTheirLimitsAndHardHitsSound) {
    damage->maxMoveDelta = 0.2f;
    body->SetVelocity(Vec3(-30.0f, 0.0f, 0.0f));
    damage->OnCollisionEnter(Hit(Vec3(-1.0f, 0.5f, 1.9f), Vec3(1.0f, 0.0f, 0.0f), Vec3(300.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(MaxVertexMove(), 0.2f, 1e-5f) << "a pushed vertex ends exactly the limit away";
    EXPECT_TRUE(sound->collision);
    EXPECT_FLOAT_EQ(sound->GetCrashSource()->GetVolume(), 1.0f)
        << "a fast head-on hit is the strongest crash";
    EXPECT_EQ(part->transform().GetLocalPosition(), Vec3(0.3f, 0.2f, 0.3f)) << "the part is out of range";
}

TEST_F(ZUVOCarDamageTest, DisabledOrWeakImpactsDentNothingButStillSound) {
    for (bool disabled : {true, false}) {
        damage->disableDamage = disabled;
        // With damage enabled, a threshold of 100 is far above this hit, whose force is 2 and
        // whose square is 4. The disabled pass uses a threshold of 0, so there only the switch can
        // stop the dent.
        damage->minForce = disabled ? 0.0f : 100.0f;
        sound->collision = false;
        // Puts the last crash well into the past, so the spacing between crash sounds cannot
        // silence the second pass.
        sound->lastCrashTime = -10.0f;
        body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
        damage->OnCollisionEnter(
            Hit(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f)));
        EXPECT_FLOAT_EQ(damage->totalDamage, 0.0f) << disabled;
        EXPECT_FLOAT_EQ(MaxVertexMove(), 0.0f) << disabled;
        EXPECT_TRUE(sound->collision) << disabled;
    }
}

// The contact is only 0.1 m from the part, so the part is certainly affected. The fixture sets no
// car width, height or depth, and without them the room a part may move in shrinks to its parent's
// origin.
TEST_F(ZUVOCarDamageTest, APartWithoutCarSizesIsHeldAtItsParentsOrigin) {
    body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    damage->OnCollisionEnter(Hit(Vec3(0.4f, 0.2f, 0.3f), Vec3(1.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f)));
    EXPECT_EQ(part->transform().GetLocalPosition(), Vec3(0.0f));
    const Vec3 tilt = part->transform().GetLocalEulerAngles();
    // Euler angles may read as nearly 360 for a small negative tilt. DeltaAngle turns 359.95 into
    // -0.05, so the length measures the real tilt.
    EXPECT_LE(glm::length(Vec3(Mathf::DeltaAngle(0.0f, tilt.x), Mathf::DeltaAngle(0.0f, tilt.y),
                               Mathf::DeltaAngle(0.0f, tilt.z))),
              0.1f + 1e-4f)
        << "tilted at most maxRotationDelta";
}

TEST_F(ZUVOCarDamageTest, ASlowHitSoundsTheWeakCrash) {
    body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));  // glancing: |F|² = 1.2² is just above 1
    damage->OnCollisionEnter(Hit(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(6.0f, 0.0f, 0.0f)));
    // Factor 0.5 + 0.5 × 0.48 × 1.
    EXPECT_NEAR(sound->GetCrashSource()->GetVolume(), 0.74f, 1e-4f);
}

// The body moves along z while the contact normal points along x, so the shell slides past the
// contact instead of pressing into it. The same report is used throughout; only the time passed,
// the emitter and finally the body's velocity change.
TEST_F(ZUVOCarDamageTest, ScrapingThrowsSparksAtMostEverySparksTime) {
    ParticleEmitter* sparks = damage->sparksEmitter.Get();
    ASSERT_NE(sparks, nullptr) << "found under the skid marks";
    body->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
    const Collision scrape = Hit(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -5.0f));
    const int before = sparks->EmittedTotal();
    // Read right before the call with no frame in between, so the difference of 0.11 is what one
    // contact call adds.
    const float scrape0 = sound->scratchVolume;
    damage->OnCollisionStay(scrape);
    EXPECT_GT(sparks->EmittedTotal(), before);
    EXPECT_EQ(sparks->transform()->GetPosition(), Vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(sound->scratchVolume - scrape0, 0.11f, 1e-6f);
    const int once = sparks->EmittedTotal();
    Seconds(0.05f);
    damage->OnCollisionStay(scrape);
    EXPECT_EQ(sparks->EmittedTotal(), once) << "0.05 s later: no second burst";
    // With a particle system as well, only that plays.
    SceneObject* ps = SceneObject::Create("Pyrix");
    damage->sparksPyrix = Ref<ParticleSystem>(ps->AddComponent<ParticleSystem>());
    // Stopped first, so that finding it playing afterwards shows that the contact started it.
    damage->sparksPyrix->Stop();
    Seconds(0.2f);
    damage->OnCollisionStay(scrape);
    EXPECT_TRUE(damage->sparksPyrix->IsPlaying());
    EXPECT_EQ(sparks->EmittedTotal(), once);
    // A head-on push is no scrape.
    const float level = sound->scratchVolume;
    // The body now moves along the contact normal, and the scratch volume must stay where it was.
    body->SetVelocity(Vec3(-5.0f, 0.0f, 0.0f));
    damage->OnCollisionStay(scrape);
    EXPECT_FLOAT_EQ(sound->scratchVolume, level);
}

TEST_F(ZUVOCarDamageTest, RepairGoesBackATwentiethAFrameAndEnds) {
    damage->maxMoveDelta = 0.2f;
    // Unlike the test without car sizes, this one gives the part room to be displaced, so there is
    // a moved part to repair. The first contact is 0.1 m from the part and the second 0.1 m from
    // the shell's corner at (1, 0.5, 2).
    damage->carWidth = 2.0f;
    damage->carHeight = 1.0f;
    damage->carDepth = 4.0f;
    body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    // One contact by the part, one by a corner of the shell.
    damage->OnCollisionEnter(Hit(Vec3(0.4f, 0.2f, 0.3f), Vec3(1.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f),
                                 {Vec3(0.9f, 0.5f, 2.0f)}));
    ASSERT_GT(damage->totalDamage, 0.0f);
    const float dented = MaxVertexMove();
    ASSERT_GT(dented, 0.0f);
    ASSERT_NE(part->transform().GetLocalPosition(), Vec3(0.3f, 0.2f, 0.3f));
    damage->SetRepair(true);
    Steps(1);
    EXPECT_NEAR(MaxVertexMove(), dented * 0.95f, 0.01f);
    // Taking off a twentieth each frame only approaches zero and never gets there, so the exact
    // comparisons below hold only if the repair ends by restoring the recorded positions. It must
    // also clear its own flag and the damage total.
    Seconds(3.0f);
    EXPECT_FALSE(damage->GetRepair());
    EXPECT_FLOAT_EQ(damage->totalDamage, 0.0f);
    EXPECT_EQ(MaxVertexMove(), 0.0f) << "snapped back exactly";
    EXPECT_EQ(part->transform().GetLocalPosition(), Vec3(0.3f, 0.2f, 0.3f));
}

// The hit at z = 50.1 lies halfway between the car's origin at 50.0 and the bumper at 50.2. Both
// are equally near, so distance cannot explain why only the bumper moves: the car's own transform
// has to be left out.
TEST_F(ZUVOCarDamageTest, WithoutAPartListEveryPartMovesButNotTheCarItself) {
    SceneObject* car = SceneObject::Create("Plain");
    car->SetActive(false);
    car->transform().SetPosition(Vec3(50.0f, 0.0f, 50.0f));
    Rigidbody* b = car->AddComponent<Rigidbody>();
    b->useGravity = false;
    SceneObject* shell = SceneObject::Create("Shell");
    shell->transform().SetParent(&car->transform(), false);
    BoxCollider* c = shell->AddComponent<BoxCollider>();
    SceneObject* bumper = SceneObject::Create("Bumper");
    bumper->transform().SetParent(&car->transform(), false);
    bumper->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.2f));
    ZUVOCarDamage* d = car->AddComponent<ZUVOCarDamage>();
    d->carWidth = d->carHeight = d->carDepth = 4.0f;
    car->SetActive(true);
    // Lets the car start and record its rest state before the hit. The velocity is set only after
    // this step, and no step follows, so the car's position can still be compared exactly.
    Steps(1);
    b->SetVelocity(Vec3(0.0f, 0.0f, -5.0f));
    Collision hit;
    hit.relativeVelocity = Vec3(0.0f, 0.0f, 20.0f);
    hit.contacts.push_back(ContactPoint{Vec3(50.0f, 0.0f, 50.1f), Vec3(0.0f, 0.0f, -1.0f), 0.0f, c, nullptr});
    d->OnCollisionEnter(hit);
    EXPECT_GT(d->totalDamage, 0.0f);
    EXPECT_EQ(car->transform().GetPosition(), Vec3(50.0f, 0.0f, 50.0f))
        << "a hit at the car's origin does not move the car";
    EXPECT_NE(bumper->transform().GetLocalPosition(), Vec3(0.0f, 0.0f, 0.2f));
}

TEST_F(ZUVOCarDamageTest, APausedGameLeavesTheCarAlone) {
    sound->scratchVolume = 0.5f;
    Time::SetTimeScale(0.0f);
    body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    damage->OnCollisionEnter(Hit(Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f)));
    damage->Update();
    EXPECT_FLOAT_EQ(damage->totalDamage, 0.0f);
    EXPECT_FLOAT_EQ(sound->scratchVolume, 0.5f);
    // The time scale is global and would leave later tests paused. The checks above are EXPECTs,
    // which carry on after a failure, so this line is still reached.
    Time::SetTimeScale(1.0f);
}

TEST_F(ZUVOCarDamageTest, TheTestCarCrumplesAgainstAWall) {
    Fresh();
    Track();
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform().SetPosition(Vec3(0.0f, 1.0f, 60.0f));
    // The wall is 1 m thick around z = 60, so its near face is at 59.5. A car whose origin is
    // still short of 60 at the end has not gone through.
    wall->AddComponent<BoxCollider>()->size = Vec3(20.0f, 2.0f, 1.0f);
    ZUVOCarControllInput* car = Car();
    auto* d = car->GetComponent<ZUVOCarDamage>();
    Seconds(2.0f);
    EXPECT_NEAR(d->carWidth, car->carSize.Size().x, 1e-5f) << "the hub hands over the car's size";
    car->setThrottleInput(1.0f);
    Seconds(6.0f);
    EXPECT_GT(d->totalDamage, 1.0f);
    EXPECT_GT(car->GetSoundController()->lastCrashTime, 0.0f);
    EXPECT_LT(car->transform()->GetPosition().z, 60.0f) << "the wall stopped it";
}

}  // namespace
