/*
 * Simulates vehicle wheels as ray casts with a spring, a damper and a slip-based tyre, and loads
 * and saves the tuning structs they use. StepWheels is the entry for each step: it first shares
 * every body's mass among its wheels, because the suspension force in StepWheel reads that share.
 * StepWheel then casts the ray, works out the spring load, integrates the wheel's spin against the
 * road and pushes the body and the ground. What it finds stays in the wheel's WheelState, so the
 * getters report the last step rather than computing anything new.
 */
#include "platform/engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

KESTREL_REGISTER(WheelCollider) {
    KESTREL_FIELDS(WheelCollider, center, radius, mass, suspensionDistance, forceAppPointDistance,
                   wheelDampingRate, drivelineInertia, suspensionSpring, forwardFriction, sidewaysFriction,
                   motorTorque, brakeTorque, steerAngle);
    KESTREL_METHODS(WheelCollider, isGrounded, rpm, sprungMass);
}

namespace {
// An absent key leaves its target untouched and an unlisted key is ignored. Reading stops at the
// first value that is not a number, when earlier targets may already be written, so callers pass
// pointers into a copy.
bool ReadNumbers(const Json& j, LoadContext& c,
                 std::initializer_list<std::pair<const char*, float*>> fields) {
    if (!j.is_object()) return detail::Fail(c, "an object of named numbers", j);
    for (const auto& [key, target] : fields) {
        if (!j.contains(key)) continue;
        if (!j[key].is_number()) return detail::Fail(c, std::string("a number for \"") + key + "\"", j[key]);
        *target = j[key].get<float>();
    }
    return true;
}
}  // namespace

bool JsonTraits<WheelFrictionCurve>::Read(const Json& j, WheelFrictionCurve& v, LoadContext& c) {
    // Starting from the current value lets a partial object override only the keys it names; v
    // changes only once every number has been read.
    WheelFrictionCurve out = v;
    if (!ReadNumbers(j, c,
                     {{"extremumSlip", &out.extremumSlip},
                      {"extremumValue", &out.extremumValue},
                      {"asymptoteSlip", &out.asymptoteSlip},
                      {"asymptoteValue", &out.asymptoteValue},
                      {"stiffness", &out.stiffness}})) {
        return false;
    }
    v = out;
    return true;
}

Json JsonTraits<WheelFrictionCurve>::Write(const WheelFrictionCurve& v) {
    return Json{{"extremumSlip", v.extremumSlip},
                {"extremumValue", v.extremumValue},
                {"asymptoteSlip", v.asymptoteSlip},
                {"asymptoteValue", v.asymptoteValue},
                {"stiffness", v.stiffness}};
}

bool JsonTraits<JointSpring>::Read(const Json& j, JointSpring& v, LoadContext& c) {
    JointSpring out = v;
    if (!ReadNumbers(
            j, c,
            {{"spring", &out.spring}, {"damper", &out.damper}, {"targetPosition", &out.targetPosition}})) {
        return false;
    }
    v = out;
    return true;
}

Json JsonTraits<JointSpring>::Write(const JointSpring& v) {
    return Json{{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
}

// With the default curve, slip 0.2 gives t = 0.5 and grip 0.75; slip 0.6 is halfway down the
// smooth fall from 1.0 to 0.5 and gives 0.75 again; from 0.8 on it stays at 0.5.
float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    const float es = std::max(extremumSlip, 1e-6f);
    if (s <= es) {
        // Rises with a slope of 2·value/slip and flattens at the extremum.
        const float t = s / es;
        return extremumValue * t * (2.0f - t);
    }
    // An asymptote at or below the extremum leaves no room for a fall, so grip drops straight to
    // the asymptote value. This also keeps the division below from meeting a zero or negative
    // width.
    if (asymptoteSlip <= es || s >= asymptoteSlip) return asymptoteValue;
    const float t = (s - es) / (asymptoteSlip - es);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
}

WheelCollider::WheelCollider() : state_(std::make_unique<detail::WheelState>()) {}

WheelCollider::~WheelCollider() {
    // The world steps wheels through plain pointers, so a wheel still registered has to leave the
    // list before it dies.
    if (state_->registered) PhysicsWorld::Get().RemoveWheel(this);
}

void WheelCollider::OnEnable() {
    // Templates stay out of the world and so are not stepped.
    if (gameObject() && !gameObject()->IsTemplate()) PhysicsWorld::Get().AddWheel(this);
}

void WheelCollider::OnDisable() {
    PhysicsWorld::Get().RemoveWheel(this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    // A wheel outside the world looks up the hierarchy itself; a registered one uses the body held
    // in its state. Either way the result can be null.
    if (!state_->registered) return GetComponentInParent<Rigidbody>();
    PhysicsWorld::Get().Prepare();
    return state_->body;
}

bool WheelCollider::isGrounded() const {
    // The grounded flag is left from the last step, so it counts only while the wheel is
    // registered.
    return state_->registered && state_->grounded;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = state_->hit;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform* t = transform();
    const Quat steer = QuatOps::AngleAxis(steerAngle, kVecUp);
    const Quat spin = QuatOps::AngleAxis(state_->spinAngle, kVecRight);
    // Read right to left: the wheel spins about its axle, is then steered about the up axis, and
    // last takes the object's rotation. Swapping steer and spin would make the steering axis roll
    // with the wheel.
    rotation = glm::normalize(t->GetRotation() * steer * spin);
    if (state_->registered && state_->body) {
        position = state_->centerWorld;
    } else {
        // Without a body there is no stepped position, so the wheel is shown hanging at full
        // extension.
        position = t->TransformPoint(center) - t->Up() * suspensionDistance;
    }
}

float WheelCollider::rpm() const {
    // From rad/s to turns per minute: 10 rad/s is about 95.5 rpm.
    return state_->angularVelocity * 60.0f / (2.0f * Mathf::kPi);
}
float WheelCollider::sprungMass() const {
    return state_->sprungMass;
}
float WheelCollider::compression() const {
    return state_->compression;
}

// ---------------------------------------------------------------------------------------------------
// The wheel step, run by the physics world before each Bullet step.

namespace {

constexpr float kSlipSpeed =
    1.0f;  // m/s: below this the slips are measured against it, which keeps them calm
constexpr int kSpinSubsteps = 3;

struct TyreResult {
    float fx = 0.0f;  // N along the rolling direction
    float fy = 0.0f;  // N along the axle (right)
};

// Combined slip: the two slips, each over its curve's extremum, make one slip whose grip is shared out
// along their directions; a locked or spinning tyre loses side grip.
TyreResult TyreForces(float slipRatio, float slipAngle, float load, const WheelFrictionCurve& fwd,
                      const WheelFrictionCurve& side) {
    const float sx = slipRatio / std::max(fwd.extremumSlip, 1e-6f);
    const float sy = slipAngle / std::max(side.extremumSlip, 1e-6f);
    const float s = std::sqrt(sx * sx + sy * sy);
    TyreResult r;
    // Without slip there is no direction to share the grip along, and sx / s would divide by zero.
    if (s < 1e-7f) return r;
    // With the default curves, slip ratio 0.4 alone gives s = 1 and a forward force of 1.0 times
    // the load. Add a slip angle of 0.2 and s is 1.41, the forward curve gives 0.81, and the
    // forward share is 0.81 x 0.71 = 0.58 times the load.
    const float gripX = fwd.Evaluate(s * fwd.extremumSlip) * fwd.stiffness;
    const float gripY = side.Evaluate(s * side.extremumSlip) * side.stiffness;
    r.fx = gripX * load * (sx / s);
    // The side force opposes the slide, hence the minus; a tyre turning faster than the road
    // pushes the car forward, so fx keeps the sign of its slip.
    r.fy = -gripY * load * (sy / s);
    return r;
}

}  // namespace

// Solves a 3x3 system for how much of the body each wheel carries. For 1000 kg on wheels at x = ±1
// with z = 1 in front and z = -2 behind, det is 144 and the shares are 333 kg for each front wheel
// and 167 kg for each rear one, which balances about the centre of mass.
void PhysicsWorld::ComputeSprungMasses(Rigidbody* b) {
    detail::BodyState& s = b->State();
    auto& wheels = s.wheels;
    const size_t n = wheels.size();
    if (n == 0 || !s.body) return;
    const float mass = b->isKinematic ? 0.0f : std::max(b->mass, 0.0f);
    // Minimum-norm masses m with sum m = M and sum m·(x, z) = M·centre, in the body's axes about the
    // centre of mass; negative shares are dropped.
    const btTransform& tr = s.body->getWorldTransform();
    const Quat inv = QuatOps::Inverse(FromBt(tr.getRotation()));
    const Vec3 com = FromBt(tr.getOrigin());
    std::vector<Vec3> p(n);
    for (size_t i = 0; i < n; ++i) {
        // Bullet keeps a body's origin at its centre of mass, so these offsets are the lever arms
        // the balance needs.
        p[i] = inv * (wheels[i]->transform()->TransformPoint(wheels[i]->center) - com);
    }
    double a[3][3] = {};
    for (size_t i = 0; i < n; ++i) {
        const double row[3] = {1.0, p[i].x, p[i].z};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) a[r][c] += row[r] * row[c];
        }
    }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    std::vector<float> m(n, mass / static_cast<float>(n));
    // With fewer than three wheels, or all of them in one line, det vanishes and the equal shares
    // set above stand: two wheels under 200 kg take 100 kg each.
    if (std::fabs(det) > 1e-9) {
        // lambda = A^-1 (M, 0, 0) since the centre of mass is the origin; m_i = row_i · lambda.
        const double inv00 = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        const double inv10 = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) / det;
        const double inv20 = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        double total = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double mi = mass * (inv00 + inv10 * p[i].x + inv20 * p[i].z);
            m[i] = static_cast<float>(std::max(0.0, mi));
            total += m[i];
        }
        if (total > 0.0) {
            // Dropping negative shares makes the sum too large, so the rest are scaled back: 600,
            // 500 and -100 of 1000 kg become 545, 455 and 0.
            for (float& mi : m) mi = static_cast<float>(mi * mass / total);
        } else {
            std::fill(m.begin(), m.end(), mass / static_cast<float>(n));
        }
    }
    for (size_t i = 0; i < n; ++i) wheels[i]->State().sprungMass = m[i];
}

void PhysicsWorld::StepWheels(float dt) {
    for (Rigidbody* b : bodies_) {
        // Done for all bodies before any wheel moves, since StepWheel turns sprungMass into the
        // weight it holds up.
        if (!b->State().wheels.empty()) ComputeSprungMasses(b);
    }
    for (WheelCollider* w : wheels_) {
        detail::WheelState& s = w->State();
        if (!w->IsActiveAndEnabled()) continue;
        // A wheel with no simulated body only loses its ground contact; its spin is kept for when
        // a body returns.
        if (!s.body || !s.body->State().body || !s.body->State().inWorld) {
            s.grounded = false;
            continue;
        }
        StepWheel(w, s.body, dt);
    }
}

// Advances one wheel by dt, which must be above zero because speeds and force limits are divided
// by it. The order matters: the spring force is the tyre's load, the load sets the grip, and the
// grip brakes or drives the spin before the body is pushed.
void PhysicsWorld::StepWheel(WheelCollider* w, Rigidbody* b, float dt) {
    detail::WheelState& s = w->State();
    btRigidBody* rb = b->State().body.get();
    const Transform* t = w->transform();
    const Quat rot = t->GetRotation();
    const Vec3 up = rot * kVecUp;
    const Vec3 top = t->TransformPoint(w->center);
    const float radius = std::max(w->radius, 0.01f);
    const float travel = std::max(w->suspensionDistance, 0.0f);
    const float castLength = travel + radius;
    // A solid disc, half of mass times radius squared: 20 kg at 0.5 m gives 2.5 kg·m². The floor
    // keeps the divisions by inertia finite.
    const float inertia = std::max(0.5f * std::max(w->mass, 0.1f) * radius * radius, 0.01f) +
                          std::max(0.0f, w->drivelineInertia);
    const float motor = w->motorTorque;
    const float brake = std::max(0.0f, w->brakeTorque);
    const float damping = std::max(0.0f, w->wheelDampingRate);

    // A sleeping body stays asleep until something drives it.
    if (!rb->isActive() && !b->isKinematic) {
        // Motor torque is the one wheel input that wakes the body here; brake and steer do not.
        // The early return leaves the last contact and spin in place.
        if (motor == 0.0f) return;
        rb->activate(true);
    }

    RaycastHit hit;
    const int mask = static_cast<int>(layerMasks[w->gameObject()->layer & 31]);
    const bool grounded = RayClosest(top, top - up * castLength, mask, false, b, hit);
    const Quat steered = rot * QuatOps::AngleAxis(w->steerAngle, kVecUp);
    const Vec3 forward = steered * kVecForward;

    if (!grounded) {
        s.grounded = false;
        // Zero is full extension, so at the next landing the damper sees the whole compression as
        // this step's movement.
        s.compression = 0.0f;
        s.hit = WheelHit{};
        // Spins freely.
        float omega = s.angularVelocity + (motor - damping * s.angularVelocity) / inertia * dt;
        const float brakeStep = brake / inertia * dt;
        // Brakes may stop the wheel but not turn it backwards. With 100 N·m, inertia 2.5 and dt
        // 0.02 the step is 0.8 rad/s: a spin of 5 drops to 4.2, one of 0.5 to 0.
        omega = std::fabs(omega) <= brakeStep ? 0.0f : omega - std::copysign(brakeStep, omega);
        s.angularVelocity = omega;
        s.centerWorld = top - up * travel;
        s.spinAngle = std::fmod(s.spinAngle + omega * dt * Mathf::kRad2Deg, 360.0f);
        return;
    }

    // With 0.3 m travel and 0.5 m radius the ray is 0.8 m long: a hit at 0.7 m is 0.1 m of
    // compression, one at 0.4 m is held at the full 0.3.
    const float compression = std::clamp(castLength - hit.distance, 0.0f, travel);
    const float compressionSpeed = (compression - s.compression) / dt;
    const float restCompression =
        (1.0f - std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f)) * travel;
    const Vec3 g = gravity;
    const float gLen = glm::length(g);
    const float weight =
        (b->useGravity && gLen > 0.0f) ? s.sprungMass * gLen * std::max(0.0f, glm::dot(up, -g / gLen)) : 0.0f;
    // The weight term carries the body, so the spring only corrects the distance from the rest
    // point. For 250 kg under 9.81 m/s² at 0.1 m, with rest at 0.15 and no movement: 35000 x -0.05
    // + 2452.5 = 702.5 N.
    float springForce = w->suspensionSpring.spring * (compression - restCompression) +
                        w->suspensionSpring.damper * compressionSpeed + weight;
    // The ground can push but not pull, so a fast rebound ends at zero.
    springForce = std::max(0.0f, springForce);
    s.compression = compression;
    s.grounded = true;
    s.centerWorld = top - up * std::clamp(hit.distance - radius, 0.0f, travel);

    const Vec3 n = hit.normal;
    Vec3 fwd = forward - n * glm::dot(forward, n);
    fwd = glm::length(fwd) > 1e-6f ? glm::normalize(fwd) : steered * kVecForward;
    // Normal cross forward points right in these axes: (0,1,0) x (0,0,1) = (1,0,0).
    const Vec3 side = glm::normalize(glm::cross(n, fwd));

    Rigidbody* groundBody = hit.collider ? hit.collider->State().body : nullptr;
    btRigidBody* groundRb = groundBody && !groundBody->isKinematic ? groundBody->State().body.get() : nullptr;
    Vec3 vel = FromBt(rb->getVelocityInLocalPoint(ToBt(hit.point) - rb->getCenterOfMassPosition()));
    // Kinematic ground counts here although it gets no reaction force, so a car on a moving
    // platform slips relative to the platform.
    if (groundBody && groundBody->State().body) {
        const btRigidBody* gb = groundBody->State().body.get();
        vel -= FromBt(gb->getVelocityInLocalPoint(ToBt(hit.point) - gb->getCenterOfMassPosition()));
    }
    const float vLong = glm::dot(vel, fwd);
    const float vLat = glm::dot(vel, side);
    const float load = springForce;
    // The floor tames slip near standstill: sliding sideways at 0.1 m/s with no forward speed is
    // an angle of 0.1 rad, not a quarter turn.
    const float denom = std::max(std::fabs(vLong), kSlipSpeed);
    const float slipAngle = Trig::Atan2(vLat, denom);

    // The wheel's spin against the road, in small implicit steps so a light wheel stays calm.
    const float h = dt / kSpinSubsteps;
    float omega = s.angularVelocity;
    float fxSum = 0.0f;
    const float brakeStep = brake / inertia * h;
    auto longitudinal = [&](float slip) {
        return TyreForces(slip, slipAngle, load, w->forwardFriction, w->sidewaysFriction).fx;
    };
    float slip = (omega * radius - vLong) / denom;
    float fx = longitudinal(slip);
    for (int i = 0; i < kSpinSubsteps; ++i) {
        const float d = 0.001f;
        const float dfdSlip = (longitudinal(slip + d) - fx) / d;
        // Past the curve's peak the slope is negative and would shrink the divisor below, so it is
        // cut to zero.
        const float k = std::max(0.0f, dfdSlip * radius / denom);  // N per rad/s
        const float torque = motor - fx * radius - damping * omega;
        // Dividing by inertia plus the tyre's own resistance is what makes the step implicit. At
        // rest with a load of 2452 N, 100 N·m adds about 0.03 rad/s per substep instead of 0.27,
        // so the spin does not overshoot the road speed.
        omega += h * torque / (inertia + h * (k * radius + damping));
        omega = std::fabs(omega) <= brakeStep ? 0.0f : omega - std::copysign(brakeStep, omega);
        slip = (omega * radius - vLong) / denom;
        fx = longitudinal(slip);
        fxSum += fx;
    }
    s.angularVelocity = omega;
    const float slipRatio = (omega * radius - vLong) / denom;
    TyreResult tyre = TyreForces(slipRatio, slipAngle, load, w->forwardFriction, w->sidewaysFriction);
    // The body gets the mean of the substep forces; only fy comes from the final slip.
    tyre.fx = fxSum / kSpinSubsteps;
    // Never more than half of what would stop the slide within the step, counting the body's turn
    // about the contact and the other wheels pushing too: otherwise a car at rest shivers.
    const Vec3 at = hit.point + up * w->forceAppPointDistance;
    const float wheelCount = static_cast<float>(std::max<size_t>(1, b->State().wheels.size()));
    auto pushMass = [&](Vec3 dir) {
        const float d = rb->computeImpulseDenominator(ToBt(at), ToBt(dir));
        // Bullet's denominator is the speed gained per unit impulse at that point, so its inverse
        // is the mass felt there, split between the wheels.
        return d > 0.0f ? 1.0f / (d * wheelCount) : std::max(b->mass, 1e-3f) / wheelCount;
    };
    // If 1000 kg is felt by four wheels, a slide of 0.1 m/s at dt 0.02 allows at most 0.5 x 250 x
    // 0.1 / 0.02 = 625 N.
    const float maxFy = 0.5f * pushMass(side) * std::fabs(vLat) / dt;
    tyre.fy = std::clamp(tyre.fy, -maxFy, maxFy);
    const float patchSpeed = std::fabs(omega * radius - vLong);
    // The motor's own force is let through even when the tyre barely slips, or the limit would
    // choke the drive: 100 N·m at 0.5 m keeps 200 N available.
    const float maxFx = std::max(0.5f * pushMass(fwd) * patchSpeed / dt, std::fabs(motor) / radius);
    tyre.fx = std::clamp(tyre.fx, -maxFx, maxFx);

    const Vec3 suspension = up * springForce;
    const Vec3 tyreForce = fwd * tyre.fx + side * tyre.fy;
    if (!b->isKinematic) {
        // Bullet takes the offset from the centre of mass, not a world point.
        rb->applyForce(ToBt(suspension + tyreForce), ToBt(at) - rb->getCenterOfMassPosition());
    }
    if (groundRb) {
        groundRb->applyForce(ToBt(-(suspension + tyreForce)),
                             ToBt(hit.point) - groundRb->getCenterOfMassPosition());
        // Applying a force does not wake a Bullet body, so sleeping ground is activated to feel
        // the reaction.
        groundRb->activate(true);
    }

    s.hit.point = hit.point;
    s.hit.normal = n;
    s.hit.forwardDir = fwd;
    s.hit.sidewaysDir = side;
    s.hit.force = springForce;
    s.hit.forwardSlip = slipRatio;
    s.hit.sidewaysSlip = slipAngle;
    s.hit.collider = hit.collider;
    // Wrapping keeps the angle small and so precise on long drives: 350 plus 11.5 degrees becomes
    // 1.5.
    s.spinAngle = std::fmod(s.spinAngle + omega * dt * Mathf::kRad2Deg, 360.0f);
}

}  // namespace engine
