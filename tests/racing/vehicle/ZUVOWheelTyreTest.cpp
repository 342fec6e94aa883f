/*
 * Checks the tyre's force curves, the table of peak slips, surface lookup and tyre wear. Most
 * tests call the wheel's methods directly on the lone wheel from Tyre(), setting the fields that a
 * running car would otherwise supply, such as normalForce or LVelocity. The methods also leave
 * results in fields (friction, unitSlip, Fx, maxSlip), so the order of calls decides which result
 * a later check reads. Only the wear test drives a complete car.
 */
#include <cmath>
#include <limits>

#include "platform/engine/physics/PhysicMaterial.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

using ZUVOWheelTyreTest = RacingVehicleTest;

// A wheel with the default tyre, outside any car, with a static load of 2500 N.
ZUVOWheel* Tyre() {
    SceneObject* o = SceneObject::Create("Tyre");
    o->SetActive(false);
    ZUVOWheel* w = o->AddComponent<ZUVOWheel>();
    w->Fn = 2500.0f;
    // The full-compression force sets the scale of the 100-row slip table: 10000 N makes each row
    // 100 N wide.
    w->fullCompressionSpringForce = 10000.0f;
    return w;
}

// Finds the peak by brute force, trying slips from 0.001 to 1 in steps of 0.001. The strict
// comparison keeps the smallest slip among equal forces, and the result is 0 if no force is
// positive.
float PeakSlipRatio(ZUVOWheel* w, float load) {
    float best = 0.0f, at = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
        const float f = w->CalcLongitudinalForce(load, 0.001f * i);
        if (f > best) best = f, at = 0.001f * i;
    }
    return at;
}

TEST_F(ZUVOWheelTyreTest, LongitudinalForcePeaksAtTheSameSlipForEveryLoad) {
    ZUVOWheel* w = Tyre();
    for (float load : {1000.0f, 2500.0f, 4000.0f, 8000.0f}) {
        const float at = PeakSlipRatio(w, load);
        EXPECT_NEAR(at, 0.08f, 0.01f) << load;
        EXPECT_NEAR(w->CalcLongitudinalForce(load, at), 1.688f * load, 0.002f * load) << load;
        const float farOut = w->CalcLongitudinalForce(load, 1.0f);
        // Past the peak the force falls off: at a slip of 1 and a load of 4000 N about 0.52 × 6752
        // = 3511 N remains.
        EXPECT_NEAR(farOut / (1.688f * load), 0.52f, 0.03f) << load;
        EXPECT_NEAR(w->CalcLongitudinalForce(load, -at), -w->CalcLongitudinalForce(load, at), 1e-2f)
            << "odd in the slip";
    }
    // The scan inside the argument runs first and ends at slip 1, so the outer call is the last
    // one and friction1 below is read for the peak, not for the end of the scan.
    EXPECT_NEAR(w->CalcLongitudinalForce(4000.0f, PeakSlipRatio(w, 4000.0f)), 6752.0f, 5.0f);
    // At the peak the force is 1.688 times the load, and friction1 is that ratio over 1.3, about
    // 1.298.
    EXPECT_NEAR(w->friction1, 1.688f / 1.3f, 1e-4f);
}

TEST_F(ZUVOWheelTyreTest, LateralForcePeakMovesOutWithLoad) {
    ZUVOWheel* w = Tyre();
    struct Case {
        float load, peakDeg;
    } cases[] = {{2500.0f, 3.2f}, {4000.0f, 3.4f}, {8000.0f, 5.4f}};
    for (const Case& c : cases) {
        // Here x is the lateral peak in degrees and y the longitudinal peak as a ratio, the
        // reverse of the order in the method's name.
        const Vec2 peaks = w->CalcMaxLongitudinalLateralSlips(c.load);
        EXPECT_NEAR(peaks.x, c.peakDeg, 0.15f) << c.load;
        EXPECT_NEAR(peaks.y, 0.08f, 0.01f) << c.load;
        // Only the angle of the peak moves with load. Its height stays at 1.688 times the load,
        // for example 4220 N at 2500 N.
        EXPECT_NEAR(w->CalcLateralForce(c.load, peaks.x, 0.0f), 1.688f * c.load, 0.005f * c.load) << c.load;
    }
    EXPECT_NEAR(w->friction, 1.688f / 1.3f, 1e-4f);
}

TEST_F(ZUVOWheelTyreTest, ZeroCamberRemovesTheCamberTerms) {
    ZUVOWheel* w = Tyre();
    w->suspensionType = ZUVOWheel::SuspensionType::Basic;
    w->a[5] = 0.05f;
    w->a[8] = 0.5f;
    w->a[11] = 0.1f;
    w->angularVelocity = 10.0f;
    const float withTerms = w->CalcLateralForce(3000.0f, 2.0f, 0.0f);
    // The same slip with 3 degrees of camber proves that the three coefficients matter at all;
    // otherwise the equality at zero camber would say nothing.
    const float tilted = w->CalcLateralForce(3000.0f, 2.0f, 3.0f);
    // Both forces must be taken before this line, because it clears the coefficients they were
    // computed with.
    w->a[5] = w->a[8] = w->a[11] = 0.0f;
    EXPECT_FLOAT_EQ(withTerms, w->CalcLateralForce(3000.0f, 2.0f, 0.0f));
    EXPECT_NE(withTerms, tilted);
}

TEST_F(ZUVOWheelTyreTest, PeakSlipTableClampsAtItsEnds) {
    ZUVOWheel* w = Tyre();
    w->InitSlipMaxima();
    ASSERT_EQ(w->slipR.size(), 100u);
    // With rows 100 N wide, 50 N and 99 N both fall in row 0 and 9950 N in row 99, while 20000 N
    // would be row 200 and is held at 99.
    for (const auto& [load, index] :
         {std::pair{50.0f, 0}, std::pair{99.0f, 0}, std::pair{9950.0f, 99}, std::pair{20000.0f, 99}}) {
        w->normalForce = load;
        w->UpdateMaxSlips();
        EXPECT_FLOAT_EQ(w->maxSlip, w->slipR[static_cast<size_t>(index)]) << load;
        EXPECT_FLOAT_EQ(w->maxAngle, w->slipA[static_cast<size_t>(index)]) << load;
    }
    w->normalForce = 4000.0f;
    w->UpdateMaxSlips();
    // 4000 N reads row 40, whose angle must agree with the peak found by the direct search in the
    // lateral test.
    EXPECT_NEAR(w->maxAngle, 3.4f, 0.2f);
    // No load at all: the search stops instead of running on.
    w->fullCompressionSpringForce = 0.0f;
    w->InitSlipMaxima();
    EXPECT_EQ(w->slipR[0], 0.0f);
}

TEST_F(ZUVOWheelTyreTest, CombinedForceSaturatesAndFollowsTheSlipVelocity) {
    ZUVOWheel* w = Tyre();
    w->maxSlip = 0.08f;
    w->maxAngle = 3.2f;
    w->LVelocity = Vec3(0.0f, 0.0f, -1.0f);  // the tread runs ahead of the ground: driving
    // Slip is measured in units of maxSlip: 0.12 / 0.08 = 1.5, the largest value that still
    // counts. The next call asks for 10 units and must give the same force.
    const Vec3 atClamp = w->CombinedForce(2500.0f, 1.5f * 0.08f, 0.0f);
    const Vec3 farOut = w->CombinedForce(2500.0f, 10.0f * 0.08f, 0.0f);
    EXPECT_FLOAT_EQ(farOut.z, atClamp.z);
    EXPECT_GT(farOut.z, 0.0f);
    EXPECT_FLOAT_EQ(w->unitSlip, 1.5f);
    EXPECT_FLOAT_EQ(w->Fx, farOut.z);
    // The direction is the slip velocity's, not the wheel's axes.
    w->LVelocity = Vec3(1.0f, 0.0f, -1.0f);
    // The force points against LVelocity, so a slip velocity of (1, 0, -1) gives a negative x and
    // a positive z, even though the slip angle passed in is zero.
    const Vec3 skewed = w->CombinedForce(2500.0f, 0.08f, 0.0f);
    EXPECT_LT(skewed.x, 0.0f);
    EXPECT_GT(skewed.z, 0.0f);
    // No slip or no slip velocity: no force, and the last force stays recorded.
    const float lastFx = w->Fx;
    EXPECT_EQ(w->CombinedForce(2500.0f, 0.0f, 0.0f), kVecZero);
    w->LVelocity = kVecZero;
    EXPECT_EQ(w->CombinedForce(2500.0f, 0.08f, 0.0f), kVecZero);
    EXPECT_FLOAT_EQ(w->Fx, lastFx);
}

// Table rows report their own index, the track record reports -1, the grass record -2, and
// anything unmatched -5.
TEST_F(ZUVOWheelTyreTest, SurfaceCodesComeFromTheTableAndItsNamedRecords) {
    SceneObject* so = SceneObject::Create("Skid");
    so->SetActive(false);
    ZUVOSkidmarks* s = so->AddComponent<ZUVOSkidmarks>();
    auto material = [](float friction) {
        auto m = std::make_shared<PhysicMaterial>();
        m->dynamicFriction = friction;
        return m;
    };
    // Each row gets its own friction and a bump factor of a tenth of it, so the values show which
    // row was found: row 2 has 0.7 and 0.07.
    for (float f : {0.9f, 0.8f, 0.7f}) {
        ZUVOSkidmarks::ZUVOPhysicsMaterials r;
        r.physicsMaterials = material(f);
        r.bumpFactor = f / 10.0f;
        s->physicsMaterials.push_back(r);
    }
    s->trackPhysicMaterial.physicsMaterials = material(1.0f);
    s->trackPhysicMaterial.rollingResistCoef = 0.004f;
    s->grassPhysicMaterial.physicsMaterials = material(0.6f);
    s->defaulNoPhysicMaterial.noMaterialFriction = 0.5f;
    s->defaulNoPhysicMaterial.rollingResistCoef = 0.02f;

    SceneObject* ground = SceneObject::Create("Ground");
    ground->SetActive(false);
    BoxCollider* collider = ground->AddComponent<BoxCollider>();
    ZUVOWheel* w = Tyre();
    w->skidmarks = Ref<ZUVOSkidmarks>(s);
    // The flag picks the overload, WheelHit or RaycastHit. Both run on the same wheel, so whatever
    // one call leaves in the fields is still there for the next.
    auto touch = [&](const std::shared_ptr<PhysicMaterial>& m, bool collider_mode) {
        collider->sharedMaterial = m;
        if (collider_mode) {
            WheelHit hit;
            hit.collider = collider;
            w->UpdatePhysicsMaterialFactors(hit);
        } else {
            RaycastHit hit;
            hit.collider = collider;
            w->UpdatePhysicsMaterialFactors(hit);
        }
    };
    touch(s->physicsMaterials[2].physicsMaterials, true);
    EXPECT_EQ(w->materialIndex, 2);
    EXPECT_FLOAT_EQ(w->materialFriction, 0.7f);
    EXPECT_FLOAT_EQ(w->materialBumpFactor, 0.07f);
    touch(s->trackPhysicMaterial.physicsMaterials, true);
    EXPECT_EQ(w->materialIndex, -1);
    EXPECT_FLOAT_EQ(w->rollingFriction, 0.004f);
    // Grass has to be the last known surface before the unknown material: its 0.6 is the friction
    // that the ray lookup is then expected to keep.
    touch(s->grassPhysicMaterial.physicsMaterials, false);
    EXPECT_EQ(w->materialIndex, -2);
    EXPECT_FLOAT_EQ(w->materialFriction, 0.6f);
    // An unknown material: the no-material record with the collider, the last surface with the ray.
    touch(material(0.3f), false);
    EXPECT_EQ(w->materialIndex, -5);
    EXPECT_FLOAT_EQ(w->materialFriction, 0.6f);
    // The same kind of unknown material through the other overload does replace the values, with
    // the 0.5 and 0.02 of the no-material record.
    touch(material(0.3f), true);
    EXPECT_EQ(w->materialIndex, -5);
    EXPECT_FLOAT_EQ(w->materialFriction, 0.5f);
    EXPECT_FLOAT_EQ(w->rollingFriction, 0.02f);
    // No material at all, then no skid-mark table: neutral ground.
    touch(nullptr, false);
    EXPECT_EQ(w->materialIndex, -5);
    EXPECT_FLOAT_EQ(w->materialFriction, 0.5f);
    w->skidmarks = Ref<ZUVOSkidmarks>();
    touch(nullptr, false);
    EXPECT_FLOAT_EQ(w->materialFriction, 1.0f);
    EXPECT_FLOAT_EQ(w->rollingFriction, 0.0f);
}

TEST_F(ZUVOWheelTyreTest, ShortCoefficientSetsAreReportedAndFilledWithTheDefaults) {
    LogCapture log;
    SceneObject* o = SceneObject::Create("Wheel");
    o->SetActive(false);
    ZUVOWheel* w = o->AddComponent<ZUVOWheel>();
    w->b = {1.65f, 0.0f, 1500.0f};
    w->cCoefficients = {1.0f};
    // The short sets are put in place while the object is inactive; the checks that follow look at
    // the wheel once activation has completed them.
    o->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "b has 3 values"));
    ASSERT_EQ(w->b.size(), 14u);
    // Filling keeps the values given and adds only the missing ones: b[2] stays 1500, while b[4],
    // beyond the three supplied, comes from the defaults.
    EXPECT_FLOAT_EQ(w->b[2], 1500.0f);
    EXPECT_FLOAT_EQ(w->b[4], 229.0f);
    EXPECT_EQ(w->cCoefficients.size(), 18u);
    EXPECT_FLOAT_EQ(w->originalB2, 1500.0f);
    // 0.34 / 2.2 / 0.095 is about 1.63, and being above 1 it brings the inertia to 2.8.
    EXPECT_FLOAT_EQ(w->inertia, 2.8f) << "radius 0.34 over inertia 2.2 over 0.095 is above 1";
}

TEST_F(ZUVOWheelTyreTest, AWarmingTyreGainsItsGripThenWearsDownToATenth) {
    Track();
    Built b =
        BuildCar({{-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}},
                 Vec3(0.0f, 0.3f, 0.0f), 1000.0f);
    b.root->transform().SetPosition(Vec3(0.0f, 0.3f, 0.0f));
    ZUVOWheel* rear = b.wheels[2];
    rear->wear = true;
    rear->tyreHardness = 2.0f;
    b.hub->startEngine = true;
    b.hub->tclEnable = false;
    b.Activate();
    // The reference is originalB2 and not b[2], because b[2] is what warming and wear rescale.
    const float original = rear->originalB2;
    Steps(1);
    EXPECT_NEAR(rear->b[2], 0.9f * original, 1e-2f) << "a cold tyre starts at 90 %";
    Seconds(1.5f);
    b.hub->setThrottleInput(1.0f);
    b.hub->setHandBrakeInput(0.0f);
    float highest = 0.0f;
    // Stops once the grip is within 0.001 of its floor; the 3000-step cap keeps a tyre that never
    // wears from hanging the test. The grip rises before it falls, so the highest value has to be
    // collected along the way.
    for (int i = 0; i < 3000 && rear->b[2] > 0.1f * original + 1e-3f; ++i) {
        Steps(1);
        highest = std::max(highest, rear->b[2]);
        EXPECT_LE(rear->b[2], original + 1e-3f);
        EXPECT_GE(rear->b[2], 0.1f * original - 1e-3f);
    }
    EXPECT_NEAR(highest, original, 1.0f) << "fully warm gives the full grip";
    EXPECT_NEAR(rear->b[2], 0.1f * original, 1e-2f) << "worn to the floor";
    EXPECT_FLOAT_EQ(rear->tyreTemp, 1.0f);
}

TEST_F(ZUVOWheelTyreTest, PeakSlipsOfAnUnloadableSpringOrABadLoadReadTheFirstRow) {
    ZUVOWheel* w = Tyre();
    // The table is built while the spring force is still 10000 N, so that row 0 holds real peaks
    // when the force is set to zero later.
    w->InitSlipMaxima();
    for (const float load :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
        // None of these loads gives a usable row number, and converting such a float to an integer
        // is undefined in C++, so they have to be caught before the conversion.
        w->normalForce = load;
        w->UpdateMaxSlips();
        EXPECT_TRUE(std::isfinite(w->maxSlip)) << load;
        EXPECT_TRUE(std::isfinite(w->maxAngle)) << load;
    }
    w->normalForce = 4000.0f;
    // Dividing a load by this zero gives infinity, and the lookup must then fall back to row 0.
    w->fullCompressionSpringForce = 0.0f;
    w->UpdateMaxSlips();
    EXPECT_FLOAT_EQ(w->maxSlip, w->slipR[0]);
    EXPECT_FLOAT_EQ(w->maxAngle, w->slipA[0]);
}

}  // namespace
