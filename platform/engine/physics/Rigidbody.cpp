/*
 * Carries game code's velocity, force, mass and sleep calls over to the Bullet body held in the
 * component's BodyState. Nearly every call fetches that body through one helper, which has
 * PhysicsWorld build or refresh it on demand, so a change to centre of mass or inertia takes
 * effect before the next call reads it. While the component is unregistered, reads return zero or
 * stored values and pushes do nothing. Calls that push or set velocity also skip kinematic bodies.
 * Move requests and angular accelerations are not given to Bullet here but are left in BodyState.
 */
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

KESTREL_REGISTER(Rigidbody) {
    KESTREL_FIELDS(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, constraints,
                   maxAngularVelocity);
    KESTREL_METHODS(Rigidbody, GetVelocity, SetVelocity, GetAngularVelocity, SetAngularVelocity, Sleep,
                    WakeUp, IsSleeping, SetCenterOfMass, GetCenterOfMass);
}

// The state exists for the component's whole life, so setters such as MovePosition can store
// values before the body is registered.
Rigidbody::Rigidbody() : state_(std::make_unique<detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
    if (state_->registered) PhysicsWorld::Get().RemoveBody(this);
}

// A template object stays out of the world; its state remains unregistered and Body returns
// nullptr for it.
void Rigidbody::OnEnable() {
    if (gameObject() && !gameObject()->IsTemplate()) PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Get().RemoveBody(this);
}

namespace {
// The Bullet body, built if needed; nullptr while the component is not in the world.
btRigidBody* Body(const Rigidbody* b) {
    // The const_cast lets const getters trigger the lazy build. A set structureDirty forces a
    // rebuild even when a body already exists.
    detail::BodyState& s = b->State();
    if (!s.registered) return nullptr;
    if (!s.body || s.structureDirty) PhysicsWorld::Get().PrepareBody(const_cast<Rigidbody*>(b));
    return s.body.get();
}

btVector3 FactorOf(const btRigidBody* rb, bool angular) {
    return angular ? rb->getAngularFactor() : rb->getLinearFactor();
}
}  // namespace

Vec3 Rigidbody::GetVelocity() const {
    const btRigidBody* rb = Body(this);
    return rb ? FromBt(rb->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (btRigidBody* rb = Body(this); rb && !isKinematic) {
        // Bullet's velocity setters ignore the axis factors that its force calls apply, so locked
        // axes are masked by hand.
        rb->setLinearVelocity(ToBt(velocity) * FactorOf(rb, false));
        // A zero velocity does not wake a sleeping body.
        if (velocity != Vec3(0.0f)) rb->activate(true);
    }
}

Vec3 Rigidbody::GetAngularVelocity() const {
    const btRigidBody* rb = Body(this);
    return rb ? FromBt(rb->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
    if (btRigidBody* rb = Body(this); rb && !isKinematic) {
        Vec3 w = angularVelocity;
        const float maxW = std::max(0.0f, maxAngularVelocity);
        // Scales the vector down to the limit and keeps its axis: with a limit of 7, a speed of 14
        // is halved. A zero vector never exceeds the limit, so there is no division by zero.
        if (glm::length(w) > maxW) w *= maxW / glm::length(w);
        rb->setAngularVelocity(ToBt(w) * FactorOf(rb, true));
        if (w != Vec3(0.0f)) rb->activate(true);
    }
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    const btRigidBody* rb = Body(this);
    if (!rb) return Vec3(0.0f);
    // Bullet expects the offset from the centre of mass along world axes, not a point in the
    // body's local space.
    return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

Vec3 Rigidbody::GetRelativePointVelocity(Vec3 localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    btRigidBody* rb = Body(this);
    if (!rb || isKinematic) return;
    const btVector3 f = ToBt(force);
    // Bullet divides by mass, so the mass-independent modes multiply by it first. With mass 2, a
    // VelocityChange of 3 becomes an impulse of 6 and adds 3 to the velocity. The floor keeps the
    // factor positive.
    const float m = std::max(mass, 1e-6f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(f * m);
            break;
    }
    if (force != Vec3(0.0f)) rb->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* rb = Body(this);
    if (!rb || isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            // Summed here because applyTorque would divide by the inertia, which an acceleration
            // must ignore.
            state_->pendingAngularAcceleration += torque;
            break;
        case ForceMode::VelocityChange:
            // Written straight to the velocity so inertia plays no part, which means the angular
            // factor has to be applied here.
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    if (torque != Vec3(0.0f)) rb->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    btRigidBody* rb = Body(this);
    if (!rb || isKinematic) return;
    // The lever arm from the centre of mass; a push through that centre has zero arm and adds no
    // spin.
    const btVector3 rel = ToBt(worldPosition) - rb->getCenterOfMassPosition();
    const float m = std::max(mass, 1e-6f);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(f * m, rel);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(f * m, rel);
            break;
    }
    if (force != Vec3(0.0f)) rb->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* rb = Body(this);
    if (!rb || isKinematic) return;
    const Vec3 center = FromBt(rb->getCenterOfMassPosition());
    // Lowering the origin tilts the push upwards. Distance and falloff are measured from this
    // lowered point too.
    const Vec3 origin = explosionPosition - Vec3(0.0f, upwardsModifier, 0.0f);
    const Vec3 delta = center - origin;
    const float distance = glm::length(delta);
    if (explosionRadius > 0.0f && distance >= explosionRadius) return;
    // Linear falloff: at distance 4 with radius 10 the factor is 0.6, so a force of 500 becomes
    // 300. A radius of zero or less gives full force at any distance.
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // A body centred on the origin has no direction of its own, so it is pushed straight up.
    const Vec3 dir = distance > 1e-6f ? delta / distance : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (explosionForce * falloff), mode);
}

// Only records the request; a later call replaces an earlier one, and GetPosition keeps reading
// the transform.
void Rigidbody::MovePosition(Vec3 position) {
    state_->hasMovePosition = true;
    state_->movePosition = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
    state_->hasMoveRotation = true;
    state_->moveRotation = glm::normalize(rotation);
}

Vec3 Rigidbody::GetPosition() const {
    return transform()->GetPosition();
}
Quat Rigidbody::GetRotation() const {
    return transform()->GetRotation();
}

void Rigidbody::Sleep() {
    if (btRigidBody* rb = Body(this); rb && !isKinematic) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // Velocities are cleared first so the body does not resume old motion on waking.
        // forceActivationState sets the state even where setActivationState would refuse.
        rb->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = Body(this); rb && !isKinematic) rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* rb = Body(this);
    return rb && !isKinematic && rb->getActivationState() == ISLAND_SLEEPING;
}

Vec3 Rigidbody::GetCenterOfMass() const {
    // Called for its side effect: a pending rebuild runs first, so the automatic centre is
    // current.
    Body(this);
    return state_->explicitCenter ? state_->center : state_->autoCenter;
}

void Rigidbody::SetCenterOfMass(Vec3 localCenter) {
    state_->explicitCenter = true;
    state_->center = localCenter;
    // Must be set before Body, which then rebuilds at once. If unregistered, the flag stays set
    // until a later call finds the body registered.
    state_->structureDirty = true;
    Body(this);
}

void Rigidbody::ResetCenterOfMass() {
    state_->explicitCenter = false;
    state_->structureDirty = true;
    Body(this);
}

Vec3 Rigidbody::GetWorldCenterOfMass() const {
    return transform()->GetPosition() + transform()->GetRotation() * GetCenterOfMass();
}

Vec3 Rigidbody::GetInertiaTensor() const {
    Body(this);
    return state_->explicitInertia ? state_->inertia : state_->autoInertia;
}

void Rigidbody::SetInertiaTensor(Vec3 inertia) {
    state_->explicitInertia = true;
    // Bullet treats a zero inertia component as an axis that cannot turn, so each component is
    // kept above zero.
    state_->inertia = glm::max(inertia, Vec3(1e-6f));
    state_->structureDirty = true;
    Body(this);
}

void Rigidbody::ResetInertiaTensor() {
    state_->explicitInertia = false;
    state_->structureDirty = true;
    Body(this);
}

}  // namespace engine
