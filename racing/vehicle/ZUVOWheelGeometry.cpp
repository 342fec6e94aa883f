// Suspension geometries that place the visible wheel for a given compression.
#include <cmath>

#include "platform/engine/Trig.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

namespace {
// Places the visible wheel on one of three linkages: a single arm, a strut or double wishbones.
// Init derives arm vectors, lengths and axes from the drawn points, so it must run before
// GetWheelPosition. GetWheelPosition turns compression, 0 extended to 1 compressed, into a hub
// position. The strut and wishbone versions also leave the lean of the upright in mountrot.
constexpr float kRadToDeg = 57.29578f;
float Sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}
float OrZero(float x) {
    return std::isnan(x) ? 0.0f : x;
}
}  // namespace

// Law of cosines: the angle between a and h, opposite o. Neither a nor h may be zero. Sides 0.4,
// 0.4 and 0.04 give acos(0.995), about 0.1 rad.
float ZUVOWheel::angle_from_sides(float a, float h, float o) {
    return engine::Trig::Acos((a * a + h * h - o * o) / (2.0f * a * h));
}

float ZUVOWheel::side_from_angle(float theta, float a, float h) {
    return std::sqrt(a * a + h * h - 2.0f * a * h * std::cos(theta));
}

Vec3 ZUVOWheel::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 eulerDegrees) {
    return QuatOps::Euler(eulerDegrees) * (point - pivot) + pivot;
}

// --- Basic arm

const zuvo::RecordFields<ZUVOWheel::ZUVOBasicSuspension>& ZUVOWheel::ZUVOBasicSuspension::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(ZUVOBasicSuspension, hinge_anchor, wheel_hub);
    return fields;
}

void ZUVOWheel::ZUVOBasicSuspension::Init(Vec3 wheelLocalPosition) {
    hinge_anchor1 = hinge_anchor;
    hinge_arm = wheel_hub - hinge_anchor;
    hinge_radius = glm::length(hinge_arm);
    // Moving the pivot by the same offset as the hub makes pivot plus arm land exactly on
    // wheelLocalPosition at zero compression.
    hinge_anchor1 += wheelLocalPosition - wheel_hub;
}

Vec3 ZUVOWheel::ZUVOBasicSuspension::GetWheelPosition(float compression, float travel) const {
    // Normalising keeps the hub on the circle, so it rises less than the travel: arm (0.5, 0, 0)
    // with 0.2 m of lift ends near (0.464, 0.186, 0).
    const Vec3 v = hinge_arm + kVecUp * compression * travel;
    return hinge_anchor1 + VecOps::Normalized(v) * hinge_radius;
}

// --- Strut

const zuvo::RecordFields<ZUVOWheel::ZUVOMacPhersonSuspension>& ZUVOWheel::ZUVOMacPhersonSuspension::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(ZUVOMacPhersonSuspension, top, end, hinge);
    return fields;
}

void ZUVOWheel::ZUVOMacPhersonSuspension::Init() {
    tempEnd = end;
    hinge_end = end - hinge;
    end_top = top - end;
    hinge_end_magnitude = glm::length(hinge_end);
    rotaxis = VecOps::Normalized(VecOps::Cross(-hinge_end, end_top));
}

Vec3 ZUVOWheel::ZUVOMacPhersonSuspension::GetWheelPosition(float compression, float travel, Vec3 w,
                                                           bool isLeft) {
    const float a = compression * travel - (w.y - hinge.y);
    const float L = hinge_end_magnitude;
    // The arm is two sides of length L and the lift is the chord between them. Squaring loses the
    // direction of a, so Sign restores it; a NaN angle leaves the arm at rest.
    const float beta = OrZero(angle_from_sides(L, L, a) * Sign(a));
    tempEnd = RotatePointAroundPivot(end, hinge, rotaxis * (-beta) * kRadToDeg);
    hinge_end = tempEnd - hinge;
    // The new axis serves the next call as well, so the result depends on the previous one;
    // end_top keeps its value from Init.
    rotaxis = VecOps::Normalized(VecOps::Cross(-hinge_end, end_top));
    const Vec3 d = top - tempEnd;
    const float angle = engine::Trig::Atan2(d.x, d.y);
    const Vec3 p = RotatePointAroundPivot(w, hinge, rotaxis * beta * kRadToDeg);
    localwheelpos = Vec3(p.x, (compression - 1.0f) * travel, p.z);
    mountrot = QuatOps::AngleAxis((isLeft ? -1.0f : 1.0f) * angle * kRadToDeg, rotaxis);
    return localwheelpos;
}

// --- Double wishbone

const zuvo::RecordFields<ZUVOWheel::ZUVOWishboneSuspension>& ZUVOWheel::ZUVOWishboneSuspension::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(ZUVOWishboneSuspension, up_ch0, up_hub, lo_ch0, lo_hub);
    return fields;
}

void ZUVOWheel::ZUVOWishboneSuspension::Init() {
    rel_lc_lh = lo_hub - lo_ch0;
    rel_lc_lh_magnitude = glm::length(rel_lc_lh);
    rel_uc_uh = up_hub - up_ch0;
    rel_uc_uh_magnitude = glm::length(rel_uc_uh);
    rel_lh_uh = up_hub - lo_hub;
    axiswd = VecOps::Normalized(VecOps::Cross(-rel_lc_lh, rel_lh_uh) * 100.0f);
}

Vec3 ZUVOWheel::ZUVOWishboneSuspension::GetWheelPosition(float compression, Vec3 w, float travel,
                                                         bool isLeft) {
    const float a = compression * travel - (w.y - lo_ch0.y);
    const float Lu = rel_uc_uh_magnitude;
    const float Ll = rel_lc_lh_magnitude;
    // Both arms get the same lift but turn by their own angle, as their lengths differ.
    const float betaU = OrZero(angle_from_sides(Lu, Lu, a) * Sign(a));
    const float betaL = OrZero(angle_from_sides(Ll, Ll, a) * Sign(a));
    rot_lo_hub = RotatePointAroundPivot(lo_hub, lo_ch0, axiswd * (-betaL) * kRadToDeg);
    rot_up_hub = RotatePointAroundPivot(up_hub, up_ch0, axiswd * (-betaU) * kRadToDeg);
    const Vec3 d = rot_up_hub - rot_lo_hub;
    const float angle = engine::Trig::Atan2(d.x, d.y);
    const Vec3 p = RotatePointAroundPivot(w, lo_ch0, axiswd * betaL * kRadToDeg);
    // Only x and z follow the arm; height runs from -travel extended to 0 compressed.
    localwheelpos = Vec3(p.x, (compression - 1.0f) * travel, p.z);
    mountrot = QuatOps::AngleAxis((isLeft ? -1.0f : 1.0f) * angle * kRadToDeg, axiswd);
    return localwheelpos;
}
