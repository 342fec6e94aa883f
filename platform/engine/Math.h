#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string_view>

namespace engine {

// The engine's frame: +x right, +y up, +z forward (left-handed), metres, degrees.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

inline constexpr Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVecForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kVecZero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecOne{1.0f, 1.0f, 1.0f};

// Scalar helpers, in 32-bit floats.
struct Mathf {
    static constexpr float kPi = 3.14159265358979f;
    static constexpr float kDeg2Rad = kPi / 180.0f;
    static constexpr float kRad2Deg = 180.0f / kPi;
    static constexpr float kEpsilon = 1.17549435e-38f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static float Clamp(float v, float lo, float hi);
    static int Clamp(int v, int lo, int hi);
    static float Clamp01(float v);
    static float Lerp(float a, float b, float t);  // t clamped to 0..1
    static float LerpUnclamped(float a, float b, float t);
    static float LerpAngle(float a, float b, float t);
    static float InverseLerp(float a, float b, float v);  // clamped; 0 when a == b
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target; velocity is carried by the caller.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = kInfinity);
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime, float maxSpeed = kInfinity);
    static float DeltaAngle(float current, float target);  // shortest difference, in (-180, 180]
    static float Repeat(float t, float length);            // t - floor(t / length) * length
    static float PingPong(float t, float length);
    static bool Approximately(float a, float b);  // within max(1e-6 * max(|a|, |b|), 8 * kEpsilon)
    static int RoundToInt(float v);               // halves to even; saturates at the int range; NaN gives 0
    static float Round(float v);                  // halves to even
    static int FloorToInt(float v);               // saturates like RoundToInt
    static int CeilToInt(float v);
    // Towards zero, as a cast does, but saturating at the int range and NaN giving 0: for floats read
    // from a save or a file, which may hold anything.
    static int TruncToInt(float v);
    // a + b held at the int range: sums of stored counts and amounts never wrap.
    static int AddSaturated(int a, long long b);
    static float Sign(float v);  // 1 for v >= 0, else -1
};

// Vector helpers.
struct VecOps {
    static float Angle(Vec3 from, Vec3 to);                   // unsigned, degrees, 0..180
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);  // sign from the axis
    static float Angle(Vec2 from, Vec2 to);
    static float SignedAngle(Vec2 from, Vec2 to);
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                           float maxSpeed = Mathf::kInfinity);
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
    static Vec3 Project(Vec3 v, Vec3 onNormal);
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 Normalized(Vec3 v);             // zero for a (near) zero vector
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped
    static Vec3 Slerp(Vec3 a, Vec3 b, float t);
    static Vec3 Scale(Vec3 a, Vec3 b);
    static Vec3 Cross(Vec3 a, Vec3 b);  // the standard cross product: Cross(right, up) = forward
    static Color LerpColor(Color a, Color b, float t);
};

// Rotation helpers. Euler angles in degrees apply z, then x, then y.
struct QuatOps {
    static Quat Identity();
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 degrees);
    static Vec3 EulerAngles(Quat q);  // each in [0, 360)
    static float EulerAngleX(Quat q);  // EulerAngles(q).x, for a third of the work
    static Quat AngleAxis(float degrees, Vec3 axis);
    static void ToAngleAxis(Quat q, float& degrees, Vec3& axis);
    // Rotation whose +z looks along forward with +y as close to up as possible; identity for zero.
    static Quat LookRotation(Vec3 forward, Vec3 up = kVecUp);
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);  // t clamped
    static Quat Lerp(Quat a, Quat b, float t);   // normalised, t clamped
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Angle(Quat a, Quat b);  // degrees
    static Quat Inverse(Quat q);
    static Quat Normalize(Quat q);  // identity for a zero quaternion
    static Vec3 Rotate(Quat q, Vec3 v) { return q * v; }
    static Vec3 Forward(Quat q) { return q * kVecForward; }
    static Vec3 Right(Quat q) { return q * kVecRight; }
    static Vec3 Up(Quat q) { return q * kVecUp; }
};

// A running 64-bit hash of exact bit patterns, for determinism checks: the same run gives the same
// value on every platform. -0 and 0 (and differing NaNs) hash differently on purpose.
class StateHash {
public:
    void Add(uint64_t bits);
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void Add(float v);
    void Add(double v);
    void Add(Vec3 v);
    void Add(Quat q);
    void Add(std::string_view text);
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;  // FNV-1a offset basis
};

}  // namespace engine
