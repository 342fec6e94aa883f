// The wheel's tyre: load-dependent force curves for slip ratio and slip angle, their combination, the
// peak slips by load, temperature and wear, and the surface under the wheel.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

namespace {

// Computes tyre forces from slip and load, and keeps the limits that scale them. InitSlipMaxima
// fills tables of peak slips by load, UpdateMaxSlips reads them for the current load, and
// CombinedForce divides the actual slips by those peaks before it evaluates the two force curves.
// Wear lowers the curve coefficients and the peaks together, so it has to run after
// UpdateMaxSlips, which overwrites the scaled peaks. The surface lookup sets the friction that
// both curves multiply in.
constexpr int kSlipTableSize = 100;
constexpr float kRadToDeg = 57.29578f;
// The peak searches stop here when the force never turns down (no load, no grip).
constexpr int kMaxLateralSearchSteps = 1571;       // 0.001 rad steps up to 90 degrees
constexpr int kMaxLongitudinalSearchSteps = 1000;  // 0.001 steps up to a slip ratio of 1

float Lerp(float a, float b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

// The peak-slip tables already searched, by everything the search reads (bit for bit): the wheels of
// a field share a few tyre sets, so a scene searches each set once.
struct SlipTables {
    std::vector<float> slipR, slipA;
};
constexpr size_t kMaxKeptSlipTables = 64;
std::map<std::vector<uint32_t>, SlipTables>& KeptSlipTables() {
    static std::map<std::vector<uint32_t>, SlipTables> kept;
    return kept;
}

}  // namespace

// The curve works in kN and percent slip, hence the two conversions. With the default
// coefficients, a load of 2500 N and surface friction 1, D is 2.5 * 1688 = 4220 N, the highest
// force the sine can reach.
float ZUVOWheel::CalcLongitudinalForce(float Fz, float slip) {
    Fz *= 0.001f;
    const float C = b[0];
    const float peak = b[1] * Fz + b[2];
    const float D = materialFriction * Fz * peak;
    const float B = (b[3] * Fz + b[4]) * std::exp(-b[5] * Fz) / (C * peak);
    const float x = 100.0f * slip + b[9] * Fz + b[10];
    const float E = b[6] * Fz * Fz + b[7] * Fz + b[8];
    const float Bx = B * x;
    const float F = D * std::sin(C * Trig::Atan(Bx - E * (Bx - Trig::Atan(Bx))));
    const float Fnk = Fn * 0.001f;
    // Uses the static load Fn, not the load passed in, so it does not vary with Fz. It is the peak
    // force divided by 1.3 times that load; Fn must not be zero.
    friction1 = materialFriction * Fnk * (b[1] * Fnk + b[2]) / (1.3f * Fn);
    return F;
}

float ZUVOWheel::CalcLateralForce(float Fz, float slipAngleDeg, float camber) {
    Fz *= 0.001f;
    const float C = a[0];
    const float D = materialFriction * (a[1] * Fz * Fz + a[2] * Fz);
    // Stiffness grows with load up to Fz = a[4] and falls beyond it; camber reduces it through
    // a[5].
    const float BCD = a[3] * std::sin(2.0f * Trig::Atan(Fz / a[4])) * (1.0f - a[5] * std::fabs(camber));
    const float B = BCD / (C * D);
    const float E = a[6] * Fz + a[7];
    // Fades the camber term out for a wheel at rest: it reaches full strength at a tread speed of
    // 0.01 m/s.
    const float k = Mathf::Clamp(std::fabs(angularVelocity * radius) * 100.0f, 0.0f, 1.0f);
    float x, Sv;
    // The geometric suspensions use signed camber and shift the slip angle by a[8] to a[10]. The
    // old one leaves the angle unshifted and takes off a camber term that ignores the sign.
    if (suspensionType != SuspensionType::Old) {
        x = slipAngleDeg + a[8] * camber + a[9] * Fz + a[10];
        Sv = Fz * (a[11] * Fz * k * camber + a[12]) + a[13];
    } else {
        x = slipAngleDeg;
        Sv = a[12] * Fz - a[11] * Fz * std::fabs(k * camber) + a[13];
    }
    const float Bx = B * x;
    const float F = D * std::sin(C * Trig::Atan(Bx - E * (Bx - Trig::Atan(Bx)))) + Sv;
    const float Fnk = Fn * 0.001f;
    friction = materialFriction * Fnk * (a[1] * Fnk + a[2]) / (1.3f * Fn);
    return F;
}

Vec3 ZUVOWheel::CombinedForce(float Fz, float slip, float slipAngleDeg) {
    // In these units 1 is the peak of the curve: a slip of 0.05 with a peak at 0.1 becomes 0.5.
    // The clamps limit how far past the peak the curves are read.
    unitSlip = Mathf::Clamp(slip / maxSlip, -slipRatioClamp, slipRatioClamp);
    unitAngle = Mathf::Clamp(slipAngleDeg / maxAngle, -slipAngleClamp, slipAngleClamp);
    const float rho = std::sqrt(unitAngle * unitAngle + unitSlip * unitSlip);
    // Written as a negated comparison so that a NaN rho also ends here. This and the other zero
    // returns leave Fx and Fy at their previous values.
    if (!(rho > std::numeric_limits<float>::epsilon())) return kVecZero;
    const float len = glm::length(LVelocity);
    if (!(len > 0.0f)) return kVecZero;
    // The force points against the slip of the tread.
    const Vec3 dir = -LVelocity / len;
    Vec3 result;
    if (tyreMode != 0) {
        const Vec3 F(multiplierFY * CalcLateralForce(Fz, unitAngle * maxAngle, calcCamberAngle), 0.0f,
                     multiplierFX * CalcLongitudinalForce(Fz, unitSlip * maxSlip));
        result = dir * glm::length(F);
    } else {
        // Both curves are read at the combined slip, and the direction shares out the result. Unit
        // slips of 0.6 and 0.8 give rho 1, so each curve is read at its peak. The absolute values
        // leave the sign to dir alone.
        const Vec3 F(
            multiplierFY *
                CalcLateralForce(Fz, Mathf::Clamp(rho, 0.0f, slipAngleClamp) * maxAngle, calcCamberAngle),
            0.0f,
            multiplierFX * CalcLongitudinalForce(Fz, Mathf::Clamp(rho, 0.0f, slipRatioClamp) * maxSlip));
        result = Vec3(dir.x * std::fabs(F.x), 0.0f, dir.z * std::fabs(F.z));
    }
    // A zero load makes the lateral curve divide zero by zero; the NaN must not reach the car
    // body.
    if (std::isnan(result.x) || std::isnan(result.z)) return kVecZero;
    Fx = result.z;
    Fy = result.x;
    return result;
}

Vec2 ZUVOWheel::CalcMaxLongitudinalLateralSlips(float load) {
    // Lateral: the first angle after which the force stops rising, once it has become positive.
    float prev = CalcLateralForce(load, 0.001f * kRadToDeg, CamberAngle);
    int i = 1;
    for (; i < kMaxLateralSearchSteps; ++i) {
        const float f = CalcLateralForce(load, 0.001f * static_cast<float>(i + 1) * kRadToDeg, CamberAngle);
        // A start at or below zero, which the vertical shift can cause, is not mistaken for a
        // peak. A NaN after a positive force ends the search.
        if (prev > 0.0f && !(f > prev)) break;
        prev = f;
    }
    // On a break, i is the step of prev, the highest force found: step 100 is 0.1 rad, or 5.73
    // degrees.
    const float peakAngle = 0.001f * static_cast<float>(i) * kRadToDeg;

    // Longitudinal: the last slip whose force still rose.
    float peakSlip = 0.0f;
    float f = CalcLongitudinalForce(load, 0.001f);
    // A force that is not positive at the first step gives a peak slip of 0.
    if (f > 0.0f) {
        peakSlip = 0.001f;
        for (int j = 2; j <= kMaxLongitudinalSearchSteps; ++j) {
            const float s = 0.001f * static_cast<float>(j);
            const float next = CalcLongitudinalForce(load, s);
            if (!(next > f)) break;
            f = next;
            peakSlip = s;
        }
    }
    return Vec2(peakAngle, peakSlip);
}

// Any new input to the two force curves that moves their peaks must join this key, or a wheel
// could receive the peaks of a different tyre. Fn is left out because it only affects the friction
// estimates.
void ZUVOWheel::InitSlipMaxima() {
    std::vector<uint32_t> key;
    key.reserve(a.size() + b.size() + 8);
    const auto add = [&key](float v) { key.push_back(std::bit_cast<uint32_t>(v)); };
    // The lengths keep two sets apart whose values would otherwise run together into the same
    // sequence.
    key.push_back(static_cast<uint32_t>(a.size()));
    for (const float v : a) add(v);
    key.push_back(static_cast<uint32_t>(b.size()));
    for (const float v : b) add(v);
    add(materialFriction);
    add(CamberAngle);
    add(fullCompressionSpringForce);
    add(std::fabs(angularVelocity * radius));  // the lateral curve's rolling factor
    key.push_back(static_cast<uint32_t>(suspensionType));
    auto& kept = KeptSlipTables();
    if (const auto it = kept.find(key); it != kept.end()) {
        slipR = it->second.slipR;
        slipA = it->second.slipA;
        // The searches also leave the friction estimates behind, which depend on the wheel's own load.
        CalcLateralForce(fullCompressionSpringForce, 0.0f, CamberAngle);
        CalcLongitudinalForce(fullCompressionSpringForce, 0.0f);
        return;
    }
    SearchSlipMaxima();
    // A full store is emptied as a whole, which bounds its size at the cost of searching the sets
    // again when they are next needed.
    if (kept.size() >= kMaxKeptSlipTables) kept.clear();
    kept.emplace(std::move(key), SlipTables{slipR, slipA});
}

// Row i holds the peaks for i + 1 hundredths of the full spring force: with 5000 N the rows stand
// for 50, 100 and so on up to 5000 N. A row can take over 2500 curve evaluations, which is why the
// results are kept.
void ZUVOWheel::SearchSlipMaxima() {
    slipR.assign(kSlipTableSize, 0.0f);
    slipA.assign(kSlipTableSize, 0.0f);
    for (int i = 0; i < kSlipTableSize; ++i) {
        const float load =
            static_cast<float>(i + 1) * fullCompressionSpringForce / static_cast<float>(kSlipTableSize);
        const Vec2 peaks = CalcMaxLongitudinalLateralSlips(load);
        slipA[static_cast<size_t>(i)] = peaks.x;
        slipR[static_cast<size_t>(i)] = peaks.y;
    }
}

void ZUVOWheel::UpdateMaxSlips() {
    if (slipR.size() < kSlipTableSize || slipA.size() < kSlipTableSize) return;
    const int n = kSlipTableSize;
    const float step = fullCompressionSpringForce / static_cast<float>(n);
    // The table row for the load, kept within the table before it becomes an index; a spring without
    // force or a load that is not a number reads the first row.
    const float row = fullCompressionSpringForce > 0.0f && std::isfinite(normalForce)
                          ? normalForce * static_cast<float>(n) / fullCompressionSpringForce
                          : 0.0f;
    const int j = static_cast<int>(std::clamp(row, -1.0f, static_cast<float>(n)));
    // With 5000 N over 100 rows, loads below 50 N use the first row and loads from 4950 N the
    // last, so k + 1 below stays inside the table.
    if (j <= 0) {
        maxSlip = slipR[0];
        maxAngle = slipA[0];
    } else if (j > n - 2) {
        maxSlip = slipR[static_cast<size_t>(n - 1)];
        maxAngle = slipA[static_cast<size_t>(n - 1)];
    } else {
        const float t = (normalForce - static_cast<float>(j) * step) / (static_cast<float>(j + 1) * step);
        const size_t k = static_cast<size_t>(j);
        maxSlip = Lerp(slipR[k], slipR[k + 1], t);
        maxAngle = Lerp(slipA[k], slipA[k + 1], t);
    }
    // Wear scales these unscaled copies, so its reduction does not compound from step to step.
    maxSlipLower = maxSlip;
    maxAngleLower = maxAngle;
}

float ZUVOWheel::SlipRatio(float speed) const {
    if (velLocal.z == 0.0f) return 0.0f;
    // Fades the ratio at low speed, where dividing by a small speed would make it jump. With a
    // step scale of 1, a velLocal.z of 4 halves it and 8 or more leaves it whole.
    const float k = Mathf::Clamp(std::fabs(velLocal.z) / (8.0f / zuvo::StepScale()), 0.0f, 1.0f);
    return k * (-LVelocity.z / std::max(speed, Mathf::kEpsilon));
}

float ZUVOWheel::SlipAngle(float speed) const {
    // The fade is squared below: with a step scale of 1, a speed of 1 leaves a quarter of the
    // angle, and 2 or more the full angle.
    const float k = Mathf::Clamp(speed / (2.0f / zuvo::StepScale()), 0.0f, 1.0f);
    float d = LVelocity.z - angularVelocity * radius;
    if (d == 0.0f) d = Mathf::kEpsilon;
    return k * k * Trig::Atan(LVelocity.x / d) * kRadToDeg;
}

// Rational approximation of the arctangent: odd in x and tending to pi/2 for large x. At 1 it
// gives about 0.772 against the exact 0.785.
float ZUVOWheel::PseudoAtan(float x) {
    const float ax = std::fabs(x);
    return (1.0f + 1.1f * ax) * x / (1.0f + 2.0f * (1.1f * x * x + 1.6f * ax) / Mathf::kPi);
}

// Aligning torque from the c set, which must hold 18 values. It uses the slip angle, load and
// camber already stored in the wheel, and scales with grip instead of the surface friction.
float ZUVOWheel::CalcMz() {
    const bool grounded =
        oldSuspension ? (wheelCollider && wheelCollider->isGrounded()) : compression != 0.0f;
    if (!grounded) return 0.0f;
    const float Fz = normalForce * 0.001f;
    const float g = calcCamberAngle;
    const auto& c = cCoefficients;
    const float C = c[0];
    const float D = grip * (c[1] * Fz * Fz + c[2] * Fz);
    const float B =
        (c[3] * Fz * Fz + c[4] * Fz) * (1.0f - c[6] * std::fabs(g)) * std::exp(-c[5] * Fz) / (C * D);
    const float x = slipAngle + c[11] * g + c[12] * Fz + c[13];
    const float E = (c[7] * Fz * Fz + c[8] * Fz + c[9]) * (1.0f - c[10] * std::fabs(g));
    const float Bx = B * x;
    const float Mz = g * (c[14] * Fz * Fz + c[15] * Fz) + c[16] * Fz + c[17] +
                     D * std::sin(C * PseudoAtan((1.0f - E) * Bx + E * PseudoAtan(Bx)));
    // Zero load also ends here, since B is then zero divided by zero.
    if (std::isnan(Mz)) return 0.0f;
    return Mz * (-LVelocity.x >= 0.0f ? 1.0f : -1.0f);
}

// --- Coefficients

namespace {
const std::vector<float>& DefaultB() {
    static const std::vector<float> v{1.65f, 0.0f,   1688.0f, 0.0f, 229.0f, 0.0f, 0.0f,
                                      0.0f,  -10.0f, 0.0f,    0.0f, 0.0f,   0.0f, 0.0f};
    return v;
}
const std::vector<float>& DefaultA() {
    static const std::vector<float> v{1.799f, 0.0f,       1688.0f,   4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f,
                                      0.0f,   -0.006111f, -0.03244f, 0.0f,    0.0f,   0.0f, 0.0f};
    return v;
}
const std::vector<float>& DefaultC() {
    static const std::vector<float> v{2.2f,     -3.9f,  -3.9f,  -1.26f,  -8.2f,  0.025f,
                                      0.0f,     0.044f, -0.58f, 0.18f,   0.043f, 0.048f,
                                      -0.0035f, -0.18f, 0.14f,  -1.029f, 0.27f,  -1.1f};
    return v;
}
}  // namespace

void ZUVOWheel::GetCCoefficientsDefault() {
    cCoefficients = DefaultC();
}

void ZUVOWheel::SetBCoefficients(const std::vector<float>& values) {
    if (b.size() < 14) b.assign(14, 0.0f);
    // A shorter list replaces just the leading entries and keeps the rest; a longer one is
    // ignored.
    if (values.size() > 14) return;
    // The new b[2] becomes the reference for wear, and is stored before the wheel is set up again.
    if (IsAwake() && values.size() > 2) originalB2 = values[2];
    std::copy(values.begin(), values.end(), b.begin());
    if (IsAwake()) Reinitialise();
}

void ZUVOWheel::SetACoefficients(const std::vector<float>& values) {
    if (a.size() < 15) a.assign(15, 0.0f);
    // Unlike the b set, a partial list is refused.
    if (values.size() != 15) return;
    if (IsAwake()) originala2 = values[2];
    a = values;
    if (IsAwake()) Reinitialise();
}

void ZUVOWheel::SetCCoefficients(const std::vector<float>& values) {
    // No new setup is needed, because the peak-slip search does not read these values.
    if (values.size() == 18) cCoefficients = values;
}

namespace {
// Coefficient sets read from scene data may be short; the missing entries take the defaults.
void PadCoefficients(std::vector<float>& values, const std::vector<float>& defaults, const char* name,
                     const std::string& owner) {
    if (values.size() >= defaults.size()) return;
    Log::Error("ZUVOWheel on \"" + owner + "\": " + name + " has " + std::to_string(values.size()) +
               " values, " + std::to_string(defaults.size()) +
               " expected; the missing ones take the defaults");
    for (size_t i = values.size(); i < defaults.size(); ++i) values.push_back(defaults[i]);
}
}  // namespace

void ZUVOWheel::InstallCoefficientDefaults() {
    a = DefaultA();
    b = DefaultB();
}

void ZUVOWheel::CheckCoefficients() {
    const std::string owner = gameObject() ? gameObject()->GetName() : std::string("?");
    PadCoefficients(a, DefaultA(), "a", owner);
    PadCoefficients(b, DefaultB(), "b", owner);
    // A short c set is replaced as a whole, not padded.
    if (cCoefficients.size() < 18) GetCCoefficientsDefault();
}

// --- Temperature and wear

void ZUVOWheel::TyreTemperatureAndWear() {
    // Tyres warm and wear only on surfaces with a friction of at least 1.
    if (!(materialFriction >= 1.0f) || !wear) return;
    tyreTemp = Mathf::Clamp(tyreTemp + std::fabs(slipVelo * 0.25f) / (tyreHardness * 100.0f), 0.0f, 1.0f);
    // Warm-up runs until b[2] reaches its original value. As the wear branch leaves tyreHot alone,
    // the tyre then stays in that branch while originalB2 is unchanged.
    if (tyreHot >= originalB2) {
        tyreWear = std::fabs(slipVelo * 0.5f) / tyreHardness;
        // Here tyreWear is the loss of one step: a slip of 2 m/s at hardness 10000 takes off
        // 0.0001. The floor is a tenth of the original, 168.8 for 1688.
        b[2] = Mathf::Clamp(b[2] - tyreWear, 0.1f * originalB2, originalB2);
        maxSlip = maxSlipLower * b[2] / originalB2;
        a[2] = Mathf::Clamp(a[2] - tyreWear, 0.1f * originala2, originala2);
        maxAngle = maxAngleLower * a[2] / originala2;
    } else {
        // A cold tyre starts at 90 percent, 1519.2 for an original of 1688, and gains with
        // temperature.
        b[2] = 0.9f * originalB2 + tyreWarm * tyreTemp;
        tyreHot = b[2];
        maxSlip = maxSlipLower * b[2] / originalB2;
        a[2] = tyreWarma2 * tyreTemp + 0.9f * originala2;
        maxAngle = maxAngleLower * a[2] / originala2;
    }
}

// --- Surface under the wheel

namespace {
void ApplySurface(ZUVOWheel& w, const ZUVOSkidmarks::ZUVOPhysicsMaterials& record) {
    w.materialBumpFactor = record.bumpFactor;
    w.rollingFriction = record.rollingResistCoef;
    w.materialSinkFactor = record.sinkFactor;
    // A record without a material keeps the friction already set.
    if (record.physicsMaterials) w.materialFriction = record.physicsMaterials->dynamicFriction;
}
}  // namespace

void ZUVOWheel::ApplyNoMaterialDefaults() {
    const ZUVOSkidmarks* s = skidmarks.Get();
    if (!s) return;
    const auto& r = s->defaulNoPhysicMaterial;
    materialBumpFactor = r.bumpFactor;
    rollingFriction = r.rollingResistCoef;
    materialSinkFactor = r.sinkFactor;
    materialFriction = r.noMaterialFriction;
}

// Needs skidmarks to be set. materialIndex becomes the list position, or -1 to -4 for track,
// grass, sand and grass-sand, or -5 when nothing matches. The list takes precedence over the named
// surfaces.
bool ZUVOWheel::LookUpSurface() {
    const ZUVOSkidmarks& s = *skidmarks;
    materialIndex = -5;
    // Remembering the material lets the callers skip the search until it changes.
    lastMaterial = currentMaterial;
    for (size_t i = 0; i < s.physicsMaterials.size(); ++i) {
        if (s.physicsMaterials[i].physicsMaterials == currentMaterial) {
            materialIndex = static_cast<int>(i);
            ApplySurface(*this, s.physicsMaterials[i]);
            return true;
        }
    }
    const ZUVOSkidmarks::ZUVOPhysicsMaterials* named[4] = {&s.trackPhysicMaterial, &s.grassPhysicMaterial,
                                                           &s.sandPhysicMaterial, &s.grassSandPhysicMaterial};
    for (int k = 0; k < 4; ++k) {
        if (named[k]->physicsMaterials == currentMaterial) {
            materialIndex = -1 - k;
            ApplySurface(*this, *named[k]);
        }
    }
    return materialIndex != -5;
}

void ZUVOWheel::UpdatePhysicsMaterialFactors(const WheelHit& groundHit) {
    currentMaterial = groundHit.collider ? groundHit.collider->sharedMaterial : nullptr;
    if (skidmarks && groundHit.collider && currentMaterial && currentMaterial != lastMaterial) {
        if (!LookUpSurface()) {
            // Forgetting an unlisted material makes the next call search again.
            lastMaterial.reset();
            ApplyNoMaterialDefaults();
        }
    } else if (!currentMaterial) {
        NoSurfaceMaterial();
    }
}

void ZUVOWheel::UpdatePhysicsMaterialFactors(const RaycastHit& rayHit) {
    currentMaterial = rayHit.collider ? rayHit.collider->sharedMaterial : nullptr;
    if (skidmarks && rayHit.collider && currentMaterial && currentMaterial != lastMaterial) {
        // In ray mode an unlisted material keeps the previous factors instead of taking the
        // defaults.
        if (!LookUpSurface() && currentMaterial->dynamicFriction != 1.0f) lastMaterial.reset();
    } else if (!currentMaterial) {
        NoSurfaceMaterial();
    }
}

void ZUVOWheel::NoSurfaceMaterial() {
    // Returning to the earlier surface then counts as a change and loads its factors again.
    lastMaterial.reset();
    if (!skidmarks) {
        materialFriction = 1.0f;
        materialBumpFactor = 0.0f;
        materialSinkFactor = 0.0f;
        rollingFriction = 0.0f;
    } else {
        materialIndex = -5;
        ApplyNoMaterialDefaults();
    }
}
