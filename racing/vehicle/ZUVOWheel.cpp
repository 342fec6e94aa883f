/*
 * Simulates one wheel of a car: finding the ground, suspension, steering, slip, road force and
 * spin. Awake takes the body and the car hub from the root object and prepares the suspension, and
 * FixedUpdate then runs WheelStep, which turns contact into compression and passes it through
 * RoadForce and SuspensionForce to the body. Two modes exist: with oldSuspension an engine wheel
 * collider carries the spring, otherwise a ray finds the ground and the spring is computed here.
 * Compression, ground normal, tyre load, slip and tempRadius carry over from one step to the next,
 * so the order of calls within a step matters.
 */
#include "racing/vehicle/ZUVOWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOSkidmarks.h"

using namespace engine;

// tempRadius, maxSteeringAngleOld and CamberAngleOld are left out of the list because Awake
// derives them from radius, maxSteeringAngle and CamberAngle.
KESTREL_REGISTER(ZUVOWheel) {
    KESTREL_FIELDS(
        ZUVOWheel, wheelTransform, debug, wheelPosition, radius, suspensionTravel, damping, dampingRatio,
        inertia, grip, ToeAngle, CamberAngle, brakeFrictionTorque, handbrakeFrictionTorque, frictionTorque,
        maxSteeringAngle, model, modelCalliper, massFraction, a, b, cCoefficients, driveTorque,
        driveFrictionTorque, brake, handbrake, steering, drivetrainInertia, suspensionForceInput,
        angularVelocity, slipRatio, slipVelo, compression, fullCompressionSpringForce, springForceRatio,
        wheelVelo, groundNormal, rotation, normalForce, slipAngle, friction, friction1, tyreTemp,
        tyreHardness, tyreWear, wear, tyreHot, originalB2, maxSlip, maxAngle, Fn, ackermanFactor,
        camberSteeringFactor, compresionRatio, materialFriction, materialIndex, Fx, Fy, oldSuspension,
        newSuspensionRebound, newSuspensionBounce, newSuspensionSpring, newSuspensionBumpStopRate,
        newSuspensionSpringFactorMin, newSuspensionSpringFactorMax, newSuspensionDampFactorMin,
        newSuspensionDampFactorMax, slipRatioClamp, slipAngleClamp, multiplierFY, multiplierFX, tireAngles,
        suspensionType, basicSuspension, macPhersonSuspension, wishBoneSuspension, wheelieMultiplier,
        tyreMode, isPoweredWheel, contactPatchType, layers, unitSlip, unitAngle);
    KESTREL_METHODS(ZUVOWheel, GetNormalForce, GetOnGround, UnitSlip, UnitAngle, SetSuspension, SetRadius,
                    SetSuspensionTravel, SetDampingRatio, SetMassFraction, SetSpringForceRatio,
                    SetCamberAngle, SetMaxSteeringAngle, GetMaxSteeringAngle, SetGrip, SetWear,
                    SetTyreHardness);
}

namespace {

constexpr float kDegToRad = 0.01745329f;
// Clamps t, so callers can pass raw ratios such as speed / 15: a negative ratio gives a, one above
// 1 gives b.
float Lerp(float a, float b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
// Starts and ends with zero slope, unlike Lerp: a quarter of the way gives 0.156 of the range
// rather than 0.25.
float SmoothStep(float a, float b, float t) {
    const float u = Mathf::Clamp01(t);
    return a + (b - a) * (3.0f * u * u - 2.0f * u * u * u);
}

}  // namespace

ZUVOWheel::ZUVOWheel() {
    // Done in the constructor so that coefficients loaded afterwards replace the defaults.
    InstallCoefficientDefaults();
}
ZUVOWheel::~ZUVOWheel() = default;

// --- Accessors that reach the suspension

void ZUVOWheel::SetRadius(float value) {
    // Before Awake just the field is stored. Later the collider needs the value too, while
    // tempRadius, which the contact code uses, follows in the next SuspensionForce.
    radius = value;
    if (IsAwake() && wheelCollider) wheelCollider->radius = value;
}
void ZUVOWheel::SetSuspensionTravel(float value) {
    suspensionTravel = value;
    if (IsAwake() && wheelCollider) wheelCollider->suspensionDistance = value;
}
// The damping is a product of the spring force and this ratio, so a change needs the whole
// SetSuspension chain again. Before Awake that is left to Reinitialise. The two setters below work
// the same way.
void ZUVOWheel::SetDampingRatio(float value) {
    dampingRatio = value;
    if (IsAwake()) SetSuspension();
}
void ZUVOWheel::SetMassFraction(float value) {
    massFraction = value;
    if (IsAwake()) SetSuspension();
}
void ZUVOWheel::SetSpringForceRatio(float value) {
    springForceRatio = value;
    if (IsAwake()) SetSuspension();
}
// RoadForce rebuilds CamberAngle of a steered wheel from CamberAngleOld in each grounded step, so
// after Awake the base has to change as well or the new value would be overwritten.
void ZUVOWheel::SetCamberAngle(float value) {
    if (IsAwake()) CamberAngleOld = value;
    CamberAngle = value;
}
// After Awake only the base value is set; RoadForce derives maxSteeringAngle from it, with or
// without the Ackermann factor.
void ZUVOWheel::SetMaxSteeringAngle(float value) {
    if (IsAwake()) {
        maxSteeringAngleOld = value;
    } else {
        maxSteeringAngle = value;
    }
}

// --- Creation

void ZUVOWheel::Awake() {
    // Our engine's wheel collider carries the sprung weight at its spring's target position, as the
    // later generation of wheel colliders did; its spring settings take that form.
    isEngineVersion5 = true;
    Transform& t = *transform();
    basicSuspension.Init(t.GetLocalPosition());
    macPhersonSuspension.Init();
    wishBoneSuspension.Init();
    // A wheel without a parent has wear switched off, which also cancels its cold start at the end
    // of Awake.
    if (!t.Parent()) wear = false;
    wheelLocalPosition = t.GetLocalPosition();
    // Any name other than these leaves both flags false, so the wheel counts as rear right.
    isFront = wheelPosition == "FL" || wheelPosition == "FR";
    isLeft = wheelPosition == "FL" || wheelPosition == "RL";
    inertia = std::max(inertia, 2.2f);
    CheckCoefficients();

    auto child = [&](const char* name) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&t, false);
        o->transform().SetLocalPositionAndRotation(kVecZero, QuatOps::Identity());
        o->transform().SetLocalScale(kVecOne);
        return o;
    };
    SceneObject* camber = child("CamberTransform");
    // WheelStep takes its suspension direction from this transform, so tilting it tilts the ground
    // ray and the spring force along with the model.
    camberTransform = Ref<Transform>(&camber->transform());
    if (SceneObject* m = model.Get()) m->transform().SetParent(&camber->transform(), true);
    SceneObject* caliperParent = child("CaliperParent");
    caliperParent->transform().SetLocalEulerAngles(tireAngles);
    if (SceneObject* c = modelCalliper.Get()) c->transform().SetParent(&caliperParent->transform(), true);
    SceneObject* patch = child("CPTransform");
    patch->transform().SetLocalPosition(Vec3(0.0f, -radius, 0.0f));
    CPTransform = Ref<Transform>(&patch->transform());

    originalB2 = b[2];
    originala2 = a[2];
    wheelTransform = Ref<Transform>(&t);
    Transform* root = t.Root();
    body = Ref<Rigidbody>(root->gameObject()->GetComponent<Rigidbody>());
    carVar = Ref<ZUVOCarControllInput>(root->gameObject()->GetComponent<ZUVOCarControllInput>());
    float h = 0.0f;
    // Height of the centre of mass in the wheel's own frame. Without a hub or a centre it stays 0
    // and the clamp makes it 0.05.
    if (ZUVOCarControllInput* hub = carVar.Get(); hub && hub->centerOfMass) {
        h = t.InverseTransformPoint(hub->centerOfMass->GetPosition()).y;
    }
    torqueDist = Mathf::Clamp(h, 0.05f, 1.0f);
    // A wheel disabled at this point gets no collider, no base angles and no cold start.
    if (!IsEnabled()) return;

    WheelCollider* wc = gameObject()->GetComponent<WheelCollider>();
    // The old mode needs a wheel collider and adds one if missing. In ray mode an existing one
    // must go, or it would carry the car a second time; it is disabled first so it does nothing
    // even if destruction comes later.
    if (oldSuspension) {
        if (!wc) wc = gameObject()->AddComponent<WheelCollider>();
        wheelCollider = Ref<WheelCollider>(wc);
    } else if (wc) {
        wc->SetEnabled(false);
        SceneObject::Destroy(wc);
    }
    maxSteeringAngleOld = maxSteeringAngle;
    CamberAngleOld = CamberAngle;
    Reinitialise();
    coldStartPending_ = wear;
}

void ZUVOWheel::Reinitialise() {
    CheckCoefficients();
    originalB2 = b[2];
    originala2 = a[2];
    SetSuspension();
    // With a radius of 0.34 the test holds for an inertia below about 3.58 and sets 2.8. That
    // value passes the test again, so repeated calls give the same result.
    if (radius / inertia / 0.095f > 1.0f) inertia = radius * 2.8f / 0.34f;
    tempRadius = radius;
}

void ZUVOWheel::OnEnable() {
    // SetSuspension gives the collider zero friction curves, so this torque does not drive the
    // car.
    if (WheelCollider* wc = wheelCollider.Get(); wc && oldSuspension) wc->motorTorque = 1.0f;
}

void ZUVOWheel::Start() {
    if (WheelCollider* wc = wheelCollider.Get(); wc && oldSuspension) wc->motorTorque = 1.0f;
    const ZUVOCarControllInput* hub = carVar.Get();
    const ZUVOCarVisuals* visuals = hub ? hub->GetCarVisuals() : nullptr;
    // The hub's visuals come first; a wheel without them falls back to visuals on its direct
    // parent.
    if (visuals && visuals->GetSkidmarks()) {
        skidmarks = Ref<ZUVOSkidmarks>(visuals->GetSkidmarks());
    } else if (Transform* parent = transform()->Parent()) {
        if (const ZUVOCarVisuals* v = parent->gameObject()->GetComponent<ZUVOCarVisuals>()) {
            skidmarks = Ref<ZUVOSkidmarks>(v->GetSkidmarks());
        }
    }
}

void ZUVOWheel::SetSuspension() {
    if (!body) body = Ref<Rigidbody>(transform()->Root()->gameObject()->GetComponent<Rigidbody>());
    const float mass = body ? body->mass : 0.0f;
    // Gravity points down, so the minus makes the resting load positive: 1200 kg with a fraction
    // of 0.25 at -9.81 gives 2943 N. Spring force and damping are multiples of it, so without a
    // body they are all 0.
    Fn = -(mass * massFraction * Physics::Gravity().y);
    fullCompressionSpringForce = Fn * springForceRatio;
    damping = fullCompressionSpringForce * dampingRatio;
    if (!IsEnabled()) return;
    if (WheelCollider* wc = wheelCollider.Get(); wc && oldSuspension) {
        wc->radius = radius;
        // Grip comes from RoadForce; friction left on the collider would add a second set of tyre
        // forces.
        const WheelFrictionCurve none{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        wc->forwardFriction = none;
        wc->sidewaysFriction = none;
        wc->suspensionDistance = suspensionTravel;
        if (isEngineVersion5) {
            // The target of 0.5 puts the spring's rest point at mid travel, the same centre around
            // which SuspensionForce moves it on bumpy ground.
            wc->suspensionSpring = JointSpring{10.0f * fullCompressionSpringForce, damping, 0.5f};
        } else {
            wc->suspensionSpring = JointSpring{fullCompressionSpringForce, damping / 10.0f, 0.0f};
        }
    }
    InitSlipMaxima();
}

// --- Physics step

float ZUVOWheel::AppliedThrottle() const {
    const ZUVOCarControllInput* hub = carVar.Get();
    return hub ? hub->inputTorque() : 0.0f;
}

bool ZUVOWheel::DrivetrainInNeutral() const {
    const ZUVOCarControllInput* hub = carVar.Get();
    const ZUVODrivetrain* d = hub ? hub->GetDrivetrain() : nullptr;
    // Gear index 1 is neutral. Without a hub or drivetrain the answer is false.
    return d && d->gear == 1;
}

float ZUVOWheel::HubCarSpeed() const {
    const ZUVOCarControllInput* hub = carVar.Get();
    return hub ? hub->GetCarSpeed() : 0.0f;
}

void ZUVOWheel::FixedUpdate() {
    if (!body) return;
    if (coldStartPending_) {
        // One step at the resting load with wear off, then the tyre starts 10 % cold.
        wear = false;
        WheelStep();
        wear = true;
        coldStartPending_ = false;
        // With b[2] at 1000 this leaves 900 and a tyreWarm of 100. The full slip limits are saved
        // as the lower ones before being cut by a tenth, so the two assignments must keep this
        // order.
        b[2] -= 0.1f * originalB2;
        a[2] -= 0.1f * originala2;
        tyreWarm = originalB2 - b[2];
        tyreWarma2 = originala2 - a[2];
        maxSlipLower = maxSlip;
        maxAngleLower = maxAngle;
        maxSlip *= 0.9f;
        maxAngle *= 0.9f;
        return;
    }
    WheelStep();
}

void ZUVOWheel::NoGround(float dt) {
    Fx = Fy = calcCamberAngle = normalForce = compresionRatio = compression = 0.0f;
    suspensionForce = roadForce = kVecZero;
    // Spin lost in this step, torque times time over inertia: 2010 Nm for 0.02 s on an inertia of
    // 2.8 takes 14.4 rad/s. MoveTowards stops at 0, so brakes cannot turn the wheel backwards.
    const float d = dt *
                    (frictionTorque + brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake) /
                    (inertia + drivetrainInertia);
    angularVelocity = Mathf::MoveTowards(angularVelocity, 0.0f, d);
    slipAngle = slipRatio = slipVelo = 0.0f;
    rotation += angularVelocity * dt;
    // Being in the air counts as a known compression of 0, so landing yields a real rate and the
    // damper acts at once: 0 to 0.2 in 0.02 s is 10 per second.
    hasLastCompression_ = true;
}

void ZUVOWheel::WheelStep() {
    Rigidbody& rb = *body;
    const float dt = Time::FixedDeltaTime();
    Transform& t = *transform();
    const float s = t.GetLossyScale().y;
    const float travel = suspensionTravel * s;
    const Vec3 P = t.GetPosition();
    up = camberTransform ? camberTransform->Up() : t.Up();

    // Ground.
    bool grounded;
    if (oldSuspension) {
        WheelCollider* wc = wheelCollider.Get();
        grounded = wc && wc->GetGroundHit(hit);
    } else {
        // The ray uses the radius reduced by the surface's sink factor. If it misses, the second
        // search reaches out to the full radius and skips trigger colliders itself.
        grounded = Physics::Raycast(P, -up, hit1, suspensionTravel + tempRadius, layers,
                                    QueryTriggerInteraction::Ignore);
        if (!grounded) {
            const float reach = suspensionTravel + radius;
            for (const RaycastHit& h :
                 Physics::RaycastAll(P, -up, reach, layers, QueryTriggerInteraction::Collide)) {
                if (h.collider && !h.collider->isTrigger && h.distance <= reach) {
                    hit1 = h;
                    grounded = true;
                    break;
                }
            }
        }
    }
    if (!grounded) {
        NoGround(dt);
        return;
    }

    // Camber from the ground normal of the last step.
    if (suspensionType != SuspensionType::Old && camberTransform) {
        // Ninety degrees minus the arccosine is the lean of the wheel: a dot product of 0.0872
        // gives 5 degrees, with the sign mirrored on the left. The clamp keeps rounding from
        // pushing the arccosine out of its domain.
        calcCamberAngle =
            (isLeft ? -1.0f : 1.0f) *
            (Mathf::kPi * 0.5f -
             Trig::Acos(Mathf::Clamp(glm::dot(groundNormal, -camberTransform->Right()), -1.0f, 1.0f))) *
            57.29578f;
    } else {
        calcCamberAngle = CamberAngle;
    }

    // Contact and compression.
    const float previousCompression = compression;
    Vec3 C;
    if (oldSuspension) {
        UpdatePhysicsMaterialFactors(hit);
        groundNormal = hit.normal;
        C = hit.point;
        normalForce = std::fabs(hit.force);
        // 0 is fully extended and 1 fully compressed: with a travel of 0.2 and a radius of 0.34, a
        // hub 0.44 above the contact gives 0.5.
        compression = 1.0f - (glm::dot(P - C, t.Up()) - tempRadius) / travel;
    } else {
        UpdatePhysicsMaterialFactors(hit1);
        C = hit1.point;
        groundNormal = hit1.normal;
        // Roughness grows with forward speed up to 10 m/s and is 0 at rest, so a parked car does
        // not shake. A tenth of it reaches the contact distance: an amplitude of 0.05 moves it by
        // up to 0.005.
        const float a = Mathf::Clamp(SmoothStep(0.0f, materialBumpFactor, velLocal.z / 10.0f), 0.0f, travel);
        const float n = a != 0.0f ? Random::Range(-a, a) : 0.0f;
        compression = 1.0f - (glm::dot(P - C, up) - tempRadius - 0.1f * n) / travel;
    }
    // Compression stays within 0 to 1 and the excess is kept apart for the bump stop: 1.3 becomes
    // 1 with an overtravel of 0.3.
    if (compression < 0.0f) {
        compression = 0.0f;
        overtravelCompresion = 0.0f;
    } else if (compression > 1.0f) {
        overtravelCompresion = compression - 1.0f;
        compression = 1.0f;
    } else {
        overtravelCompresion = 0.0f;
    }
    // Without an earlier value the rate is 0; otherwise a car placed on the ground would get a
    // damper kick in its first step.
    compresionRatio = hasLastCompression_ ? (compression - previousCompression) / dt : 0.0f;
    hasLastCompression_ = true;

    UpdateMaxSlips();
    // Runs before SuspensionForce, so in ray mode the tyre force uses the load left by the
    // previous step. Swapping the two calls changes that.
    roadForce = RoadForce(contactPatchType == ContactPatchType::Real_contact_patch ? C : P, radius * s, dt);
    suspensionForce = SuspensionForce(travel);
    const Quat patchRotation = t.GetRotation();
    const Vec3 W = patchRotation * roadForce;

    const float speedSq = glm::dot(rb.GetVelocity(), rb.GetVelocity());
    // Above about 0.32 m/s, or with drive or steering applied, the slip model acts; otherwise a
    // static force holds the car, as slip is ill-defined near standstill.
    const bool moving =
        speedSq > 0.1f || (AppliedThrottle() != 0.0f && !DrivetrainInNeutral()) || steering != 0.0f;
    if (moving) {
        if (contactPatchType == ContactPatchType::Real_contact_patch) {
            rb.AddForceAtPosition(W, C);
        } else {
            rb.AddForceAtPosition(W, P);
            // Applied at the wheel centre, the force loses its lever arm to the ground, so the
            // roll from the side force is added back as a torque.
            rb.AddTorque(t.Forward() * (roadForce.x * radius * s));
        }
        if (wheelieMultiplier != 0.0f) rb.AddTorque(t.Right() * (-roadForce.z * radius * wheelieMultiplier));
    } else {
        const float g = -Physics::Gravity().y;
        const Vec3 target = g != 0.0f ? -VecOps::Normalized(Vec3(wheelVelo.x, 0.0f, wheelVelo.z)) *
                                            normalForce * (glm::length(velLocal) / dt) / g
                                      : kVecZero;
        // At a load of 3000 N and a step of 0.02 s the weight is 0.99, so the target is taken
        // almost at once; heavier loads approach it more slowly.
        actualStaticForce =
            VecOps::Lerp(actualStaticForce, target, dt + (1.0f - std::min(normalForce / 100000.0f, 1.0f)));
        rb.AddForceAtPosition(actualStaticForce, P);
    }
    rb.AddForceAtPosition(suspensionForce, P);
    TyreTemperatureAndWear();

    // Below about 0.45 m/s a force up the slope offsets the downhill pull: 5 degrees at 3000 N
    // gives 261 N. Level ground is skipped because the cross product would have no direction.
    if (speedSq <= 0.2f) {
        const float theta = VecOps::Angle(groundNormal, kVecUp);
        if (theta > 0.0f) {
            const Vec3 s1 = VecOps::Normalized(VecOps::Cross(groundNormal, kVecUp));
            const Vec3 s2 = VecOps::Normalized(VecOps::Cross(groundNormal, s1));
            rb.AddForceAtPosition(-s2 * std::sin(theta * kDegToRad) * normalForce, P);
        }
    }
    rotation += angularVelocity * dt;
}

Vec3 ZUVOWheel::SuspensionForce(float travel) {
    if (oldSuspension) {
        const float a = Mathf::Clamp(Lerp(0.0f, materialBumpFactor, velLocal.z / 10.0f), 0.0f, travel);
        WheelCollider* wc = wheelCollider.Get();
        if (a != 0.0f && wc) {
            const float target = isEngineVersion5 ? Random::Range(0.5f - a, 0.5f + a) : Random::Range(-a, a);
            wc->suspensionSpring.targetPosition = Mathf::Clamp(target, 0.0f, 1.0f);
        }
        // The surface's sink factor shrinks the radius for the next contact test. The collider
        // already applies its own spring, so just the external input is returned.
        tempRadius = radius - materialSinkFactor;
        if (wc && wc->radius != tempRadius) wc->radius = tempRadius;
        return up * suspensionForceInput;
    }
    const float r = compresionRatio;
    // A negative rate means the spring is extending. The damping factor is halfway between its
    // limits at rate 0 and reaches the lower one at 0.5, while the spring factor grows with
    // compression.
    const float dampingRate = r < 0.0f ? newSuspensionRebound : newSuspensionBounce;
    const float dampFactor = Lerp(newSuspensionDampFactorMax, newSuspensionDampFactorMin, r + 0.5f);
    const float springFactor = Lerp(newSuspensionSpringFactorMin, newSuspensionSpringFactorMax, compression);
    const float o = overtravelCompresion * travel;
    // Compression times travel is a length: half of 0.2 with a factor of 1 and a spring of 30000
    // gives 3000 at rest.
    float F = dampingRate * dampFactor * r + compression * travel * springFactor * newSuspensionSpring;
    if (o > 0.0f) F += o * newSuspensionBumpStopRate;
    tempRadius = radius - materialSinkFactor;
    // The tyre load is cut off at 0 because a tyre cannot pull on the road; the returned force
    // keeps its sign.
    normalForce = std::max(F, 0.0f);
    return up * (F + suspensionForceInput);
}

// Returns the tyre force in the wheel's local frame, x sideways and z lengthwise, and updates slip
// and spin on the way. Q is the point where the velocity is measured.
Vec3 ZUVOWheel::RoadForce(Vec3 Q, float R, float dt) {
    Rigidbody& rb = *body;
    wheelVelo = rb.GetPointVelocity(Q);
    Transform& t = *transform();
    if (Transform* cp = CPTransform.Get()) cp->SetPosition(Q);
    velLocal = t.InverseTransformDirection(wheelVelo);
    // Dropped so that suspension movement does not count as road speed.
    velLocal.y = 0.0f;
    const float v = glm::length(velLocal);

    float T = frictionTorque;
    if (rollingFriction != 0.0f)
        T = Lerp(frictionTorque, rollingFriction * normalForce, HubCarSpeed() / 15.0f);
    float Tb = brakeFrictionTorque, Th = handbrakeFrictionTorque;
    if (v <= 3.0f) {
        Tb *= 2.0f;
        Th *= 2.0f;
    }

    // Toe is turned into a share of the steering lock, so a lock of 0 must be skipped: 0.3 of 30
    // degrees is 0.01. The sides use opposite signs. With a base camber of -1, steering 0.5 and a
    // factor of 1, the left wheel gets -3.25 and the right 1.25.
    if (maxSteeringAngle != 0.0f) {
        if (isLeft) {
            steering += ToeAngle / maxSteeringAngle;
            maxSteeringAngle = steering < 0.0f ? maxSteeringAngleOld * ackermanFactor : maxSteeringAngleOld;
            CamberAngle = steering != 0.0f ? CamberAngleOld - steering * (std::fabs(CamberAngleOld) + 3.5f) *
                                                                  camberSteeringFactor
                                           : CamberAngleOld;
        } else {
            steering -= ToeAngle / maxSteeringAngle;
            maxSteeringAngle = steering > 0.0f ? maxSteeringAngleOld * ackermanFactor : maxSteeringAngleOld;
            CamberAngle = steering != 0.0f ? CamberAngleOld + (std::fabs(CamberAngleOld) + 3.5f) * steering *
                                                                  camberSteeringFactor
                                           : CamberAngleOld;
        }
    }
    const float steerDegrees = maxSteeringAngle * steering;
    localRotation = QuatOps::AngleAxis(steerDegrees, kVecUp);

    const bool unbraked = (brake == 0.0f || brakeFrictionTorque == 0.0f) &&
                          (handbrake == 0.0f || handbrakeFrictionTorque == 0.0f);
    const float throttle = AppliedThrottle();
    const float d = dt * (T + Tb * brake + Th * handbrake) / (inertia + drivetrainInertia);
    // An unbraked wheel that is undriven, or slow with no throttle, takes its spin straight from
    // the ground: 10 m/s on a radius of 0.34 gives 29.4 rad/s. Friction is deducted here, which is
    // why the later deduction skips such wheels.
    const bool freeRolling = unbraked && ((v < 11.0f && throttle == 0.0f) || !isPoweredWheel);
    if (freeRolling) {
        const float delta = steerDegrees * kDegToRad;
        angularVelocity = (std::cos(delta) * velLocal.z + std::sin(delta) * velLocal.x) / R;
        angularVelocity = Mathf::MoveTowards(angularVelocity, 0.0f, d);
    }

    // Speed of the tread against the road, zero in pure rolling. At 10 m/s with 30 rad/s and a
    // radius of 0.34 it is -0.2, a slight spin.
    LVelocity = velLocal + (localRotation * Vec3(0.0f, 0.0f, -1.0f)) * angularVelocity * R;
    if (v < 1.0f && throttle == 0.0f) LVelocity *= v / 5.0f;

    const float newRatio = Mathf::Clamp(SlipRatio(v), -1.0f, 1.0f);
    // Damps jitter at low speed by holding back part of the change: at standstill a jump from 0 to
    // 0.2 gives 0.17 for c and a slip of 0.03. The effect fades out at 2 m/s forward but stays
    // full in reverse, where Lerp clamps.
    const float c = (newRatio - slipRatio) * 0.85f * Lerp(1.0f, 0.0f, 0.5f * velLocal.z);
    slipRatio = newRatio - c;
    const float newAngle = Mathf::Clamp(SlipAngle(v), -90.0f, 90.0f);
    slipAngle = newAngle - 0.95f * (newAngle - slipAngle) * Lerp(1.0f, 0.0f, 0.5f * velLocal.z);

    const Vec3 F = CombinedForce(normalForce, slipRatio, slipAngle) * grip;
    // An angular impulse, not to be confused with the vector roadForce. It slows a driving wheel
    // and speeds up a braked one, and is left out while the hub reports ABS as triggered.
    roadforce = F.z * R * dt;
    const ZUVOCarControllInput* hub = carVar.Get();
    if (!(hub && hub->absTriggered)) angularVelocity -= roadforce / (inertia + drivetrainInertia);
    if (!freeRolling) angularVelocity = Mathf::MoveTowards(angularVelocity, 0.0f, d);
    slipVelo = glm::length(LVelocity);
    angularVelocity -= c;
    return F;
}
