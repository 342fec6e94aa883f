/*
 * Does the engine's scalar, vector and rotation arithmetic on glm types, and keeps a running hash
 * of values. The float and Vec3 SmoothDamp share one spring template, while the angle versions of
 * the scalar helpers first reduce the difference to the shorter way round with DeltaAngle, which
 * rests on Repeat. Several vector and rotation helpers lean on VecOps::Normalized and
 * QuatOps::Normalize, whose zero and identity results stand for degenerate input. Public functions
 * take and give angles in degrees. Only StateHash keeps state between calls, and its value depends
 * on the order of the Add calls; a spring's velocity lives with the caller.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/engine/Trig.h"

namespace engine {
namespace {

// Float to int without undefined behaviour: NaN gives 0, out-of-range values saturate.
int SaturateToInt(float r) {
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0f) return INT_MAX;
    if (r <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

// std::round takes halves away from zero, so an exact half is halved, rounded and doubled, which
// lands on the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
float RoundHalfEven(float v) {
    if (!std::isfinite(v)) return v;
    if (std::fabs(v - std::trunc(v)) == 0.5f) return 2.0f * std::round(v * 0.5f);
    return std::round(v);
}

// Degrees in [0, 360): float rounding can turn a tiny negative into exactly 360.
float NormalizeDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into 0
    return f;
}

float ClampLength(float change, float maxLength) {
    // maxLength must not be negative, as std::clamp needs its low bound at or below the high one;
    // infinity leaves change as it is.
    return std::clamp(change, -maxLength, maxLength);
}

Vec3 ClampLength(Vec3 change, float maxLength) {
    const float squared = glm::dot(change, change);
    return squared > maxLength * maxLength ? change / std::sqrt(squared) * maxLength : change;
}

// True when the step went past the target (or landed on it) relative to where it came from.
bool Overshot(float toTarget, float pastTarget) {
    return (toTarget > 0.0f) == (pastTarget > 0.0f);
}
bool Overshot(Vec3 toTarget, Vec3 pastTarget) {
    return glm::dot(toTarget, pastTarget) > 0.0f;
}

// The critically damped spring: omega = 2 / smoothTime, exp(-omega * dt) by its polynomial fit, the
// move limited to maxSpeed * smoothTime, and never past the target.
template <typename V>
V SpringStep(V current, const V target, V& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // A paused frame moves nothing (and must not turn the velocity into NaN).
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when the caller passes a zero or negative smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // From 0 to 10, at rest, with smoothTime 1 and deltaTime 0.5: omega is 2, x is 1 and decay
    // 0.368; change and temp are both -10, so velocity becomes 7.37 and the output 10 - 20 * 0.368
    // = 2.63.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V change = ClampLength(current - target, maxSpeed * smoothTime);
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    // current - change is the target itself, or a nearer point on the way to it when the distance
    // was cut to the speed limit.
    const V output = (current - change) + (change + temp) * decay;
    // Tested against the full target, not the shortened one; the velocity is dropped so that the
    // next step does not carry on past it.
    if (Overshot(target - current, output - target)) {
        velocity = V(0.0f);
        return target;
    }
    return output;
}

template <typename V>
float UnsignedAngle(V from, V to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return Trig::Acos(cosine) * Mathf::kRad2Deg;
}

constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Mathf

float Mathf::Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Mathf::Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Mathf::Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach, target is returned as given, while a partial step stays in current's own turn:
    // 350 towards 10 gives 355 for a maxDelta of 5, and 10 for a maxDelta of 30.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    return SpringStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    // Moves the target to its equivalent nearest current, so the spring crosses the 0/360 seam:
    // 350 to 10 chases 370, and the result is not wrapped back.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20. Exactly 180 stays
// positive.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // Flooring, not truncating, keeps negatives in range: -30 / 360 floors to -1, which gives 330.
    const float r = t - std::floor(t / length) * length;
    // A tiny negative t rounds up to exactly length; the result stays in [0, length).
    if (r >= length || r < 0.0f) return 0.0f;
    return r;
}

float Mathf::PingPong(float t, float length) {
    // One full cycle is twice the length, up and back: t = 4 with length 3 gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger value: 1000 and 1000.0005 match, being within 0.001. The
    // fixed floor lets two zeros match, since the comparison is strict. Equal infinities do not
    // match, as their difference is NaN.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

int Mathf::RoundToInt(float v) {
    return SaturateToInt(RoundHalfEven(v));
}
float Mathf::Round(float v) {
    return RoundHalfEven(v);
}
int Mathf::FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}
int Mathf::CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}
int Mathf::TruncToInt(float v) {
    return SaturateToInt(v);
}
int Mathf::AddSaturated(int a, long long b) {
    // Any b beyond 2^40 saturates the sum as surely as b itself: held there, the sum fits in 64 bits.
    const long long clampedB = std::clamp<long long>(b, -(1LL << 40), 1LL << 40);
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + clampedB, INT_MIN, INT_MAX));
}
float Mathf::Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// ---------------------------------------------------------------------------------------------------
// VecOps

float VecOps::Angle(Vec3 from, Vec3 to) {
    return UnsignedAngle(from, to);
}

float VecOps::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    // Right to up gives +90 about forward and -90 about its opposite. Where the cross product is
    // zero or square to the axis the sign stays positive, so exactly opposite vectors give +180.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return Angle(from, to) * sign;
}

float VecOps::Angle(Vec2 from, Vec2 to) {
    return UnsignedAngle(from, to);
}

float VecOps::SignedAngle(Vec2 from, Vec2 to) {
    const float sign = from.x * to.y - from.y * to.x < 0.0f ? -1.0f : 1.0f;
    return Angle(from, to) * sign;
}

Vec3 VecOps::MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float squared = glm::dot(delta, delta);
    // The zero test avoids dividing by a zero length below. The maxDistance >= 0 test is needed
    // because squaring hides the sign: a negative distance moves away from the target.
    if (squared == 0.0f || (maxDistance >= 0.0f && squared <= maxDistance * maxDistance)) return target;
    return current + delta / std::sqrt(squared) * maxDistance;
}

Vec3 VecOps::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    return SpringStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 VecOps::ClampMagnitude(Vec3 v, float maxLength) {
    const float squared = glm::dot(v, v);
    if (squared > maxLength * maxLength) return v / std::sqrt(squared) * maxLength;
    return v;
}

Vec3 VecOps::Project(Vec3 v, Vec3 onNormal) {
    const float squared = glm::dot(onNormal, onNormal);
    if (squared < FLT_EPSILON * FLT_EPSILON) return kVecZero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is scaled by 6 / 4 and gives (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / squared);
}

Vec3 VecOps::ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vec3 VecOps::Normalized(Vec3 v) {
    const float length = glm::length(v);
    // The fallback is exactly kVecZero, which AngleAxis, LookRotation and FromToRotation compare
    // against; a NaN length takes it too.
    return length > 1e-5f ? v / length : kVecZero;
}

Vec3 VecOps::Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

Vec3 VecOps::Slerp(Vec3 a, Vec3 b, float t) {
    t = Mathf::Clamp01(t);
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA < 1e-5f || lengthB < 1e-5f) return Lerp(a, b, t);
    const Vec3 dirA = a / lengthA;
    const Vec3 dirB = b / lengthB;
    const float angle = Trig::Acos(Mathf::Clamp(glm::dot(dirA, dirB), -1.0f, 1.0f));
    // Past this test, a tiny cross product can only mean opposite directions.
    if (angle < 1e-5f) return Lerp(a, b, t);
    Vec3 axis = glm::cross(dirA, dirB);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: any perpendicular axis will do; prefer turning about up.
        axis = glm::cross(dirA, kVecUp);
        if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(dirA, kVecRight);
    }
    const Vec3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * dirA;
    return dir * (lengthA + (lengthB - lengthA) * t);
}

Vec3 VecOps::Scale(Vec3 a, Vec3 b) {
    return a * b;
}
Vec3 VecOps::Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}
Color VecOps::LerpColor(Color a, Color b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

// ---------------------------------------------------------------------------------------------------
// QuatOps

Quat QuatOps::Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat QuatOps::Euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * Mathf::kDeg2Rad, kVecRight);
    const Quat qy = glm::angleAxis(y * Mathf::kDeg2Rad, kVecUp);
    const Quat qz = glm::angleAxis(z * Mathf::kDeg2Rad, kVecForward);
    // The rightmost factor acts first. EulerAngles takes the rotation apart in this same order, so
    // the two must change together.
    return qy * qx * qz;
}

Quat QuatOps::Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {
// The unit quaternion of q in doubles and the parts of R = Ry * Rx * Rz that give the x angle; false
// for a quaternion of no length.
struct EulerParts {
    double w, x, y, z, sinX, r10, r11, cosX;
    explicit EulerParts(Quat q) : w(q.w), x(q.x), y(q.y), z(q.z) {}
    // sinX, r10, r11 and cosX are unset until this has returned true.
    bool Make() {
        const double length = std::sqrt(w * w + x * x + y * y + z * z);
        if (!(length > 0.0) || !std::isfinite(length)) return false;
        w /= length, x /= length, y /= length, z /= length;
        sinX = 2.0 * (w * x - y * z);
        r10 = 2.0 * (x * y + w * z);
        r11 = 1.0 - 2.0 * (x * x + z * z);
        cosX = std::sqrt(r10 * r10 + r11 * r11);
        return true;
    }
};
}  // namespace

float QuatOps::EulerAngleX(Quat q) {
    EulerParts e(q);
    if (!e.Make()) return 0.0f;
    return NormalizeDegrees(std::atan2(e.sinX, e.cosX) * kRad2DegD);
}

Vec3 QuatOps::EulerAngles(Quat q) {
    // Work on the rotation matrix R = Ry * Rx * Rz, in doubles: R12 = -sin x, R02 / R22 = tan y,
    // R10 / R11 = tan z.
    EulerParts e(q);
    if (!e.Make()) return kVecZero;
    const double w = e.w, x = e.x, y = e.y, z = e.z, r10 = e.r10, r11 = e.r11, cosX = e.cosX;
    // cosX is a root and never negative, so x stays within 90 degrees of level and anything
    // steeper moves into y and z: Euler(100, 0, 0) comes back as about (80, 180, 180).
    const double angleX = std::atan2(e.sinX, cosX);
    double angleY, angleZ;
    if (cosX > 1e-6) {
        angleY = std::atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y));
        angleZ = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; give it all to y.
        const double r00 = 1.0 - 2.0 * (y * y + z * z);
        const double r20 = 2.0 * (x * z - w * y);
        // Only the combined turn can be recovered here: x = 90, y = 50, z = 20 is the same
        // rotation as 90, 30, 0.
        angleY = std::atan2(-r20, r00);
        angleZ = 0.0;
    }
    return Vec3(NormalizeDegrees(angleX * kRad2DegD), NormalizeDegrees(angleY * kRad2DegD),
                NormalizeDegrees(angleZ * kRad2DegD));
}

Quat QuatOps::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = VecOps::Normalized(axis);
    if (unit == kVecZero) return Identity();
    return glm::angleAxis(degrees * Mathf::kDeg2Rad, unit);
}

void QuatOps::ToAngleAxis(Quat q, float& degrees, Vec3& axis) {
    q = Normalize(q);
    const Vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = kVecRight;
        return;
    }
    degrees = 2.0f * Trig::Atan2(s, q.w) * Mathf::kRad2Deg;
    axis = v / s;
}

Quat QuatOps::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = VecOps::Normalized(forward);
    if (f == kVecZero) return Identity();
    // up need not be square to forward: r is built from it, then u is rebuilt from f and r. That
    // makes r, u and f an orthonormal set, the images of +x, +y and +z, as quat_cast needs.
    Vec3 r = glm::cross(up, f);
    const float rLength = glm::length(r);
    if (rLength < 1e-6f) return FromToRotation(kVecForward, f);  // up along forward: no twist to keep
    r /= rLength;
    const Vec3 u = glm::cross(f, r);
    return Normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat QuatOps::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = VecOps::Normalized(from);
    const Vec3 b = VecOps::Normalized(to);
    if (a == kVecZero || b == kVecZero) return Identity();
    const float d = glm::dot(a, b);
    // For opposite vectors 1 + d and the cross product both vanish and leave nothing to normalise,
    // so a half turn about a perpendicular axis is built instead.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kVecUp, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kVecRight, a);
        return glm::angleAxis(Mathf::kPi, glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    // 1 + cos and sin of the full angle are the cosine and sine of the half angle times one common
    // factor, so normalising gives the rotation without any trigonometry.
    return Normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

namespace {

// a and b must be unit quaternions. A t outside 0..1 extrapolates, which is how RotateTowards
// turns away for a negative maxDegrees.
Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float cosine = glm::dot(a, b);
    // q and -q are the same rotation; flipping b picks the shorter arc.
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    if (cosine > 0.9995f) return QuatOps::Normalize(a + (b - a) * t);
    const float angle = Trig::Acos(std::min(cosine, 1.0f));
    const float s = std::sin(angle);
    return QuatOps::Normalize(a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s));
}

}  // namespace

Quat QuatOps::Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat QuatOps::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return Normalize(a * (1.0f - t) + b * t);
}

Quat QuatOps::RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    // The zero test matters for a negative maxDegrees, which would otherwise go on to divide by
    // zero.
    if (angle == 0.0f || angle <= maxDegrees) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

float QuatOps::Angle(Quat a, Quat b) {
    // From the relative rotation, which keeps small angles exact where acos(dot) would not.
    const Quat d = glm::conjugate(Normalize(a)) * Normalize(b);
    const float s = glm::length(Vec3(d.x, d.y, d.z));
    // Taking |w| counts q and -q as one rotation, so the angle stays within 0 to 180.
    return 2.0f * Trig::Atan2(s, std::fabs(d.w)) * Mathf::kRad2Deg;
}

Quat QuatOps::Inverse(Quat q) {
    return glm::inverse(q);
}

Quat QuatOps::Normalize(Quat q) {
    const float length = std::sqrt(glm::dot(q, q));
    if (!(length > 1e-30f) || !std::isfinite(length)) return Identity();
    return q / length;
}

// ---------------------------------------------------------------------------------------------------
// StateHash

void StateHash::Add(uint64_t bits) {
    // Bytes are taken by shifts, lowest first, so the machine's byte order has no effect.
    for (int i = 0; i < 8; ++i) {
        value_ ^= (bits >> (i * 8)) & 0xffu;
        value_ *= 1099511628211ull;  // FNV-1a prime
    }
}

void StateHash::Add(float v) {
    Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v)));
}
void StateHash::Add(double v) {
    Add(std::bit_cast<uint64_t>(v));
}

void StateHash::Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void StateHash::Add(Quat q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
}

void StateHash::Add(std::string_view text) {
    for (const char c : text) {
        // The cast stops a signed char from spreading its sign into the high bits, which would
        // make non-ASCII text hash differently between platforms.
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 1099511628211ull;
    }
    // The length closes each text, so adding "ab" then "c" differs from "a" then "bc".
    Add(static_cast<uint64_t>(text.size()));
}

}  // namespace engine
