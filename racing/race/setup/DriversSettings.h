/*
 * Holds the value ranges of one AI skill level as plain data, with defaults that apply until a
 * record or other code overwrites them. Most values come as a Min and Max pair, while the
 * sub-track mode and LookAheadConst are single values. Nothing here checks that Min is at most
 * Max, so whoever fills a level has to keep that order. Fields() lists the members, and the JSON
 * traits at the end build on it.
 */
#pragma once

#include "platform/engine/RecordFields.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"

// One skill level of the AI drivers: for each tunable value of the driver a range [Min, Max] from which
// a car draws its own value (units as on ZUVOCarControllerAI).
struct DriversSettings {
    // A fixed choice for the level, with no range to draw from.
    ZUVOCarControllerAI::SubTrackChooseModes subTrackChoosedMode =
        ZUVOCarControllerAI::SubTrackChooseModes::Fastest;
    float AggressivenessOnBrakeMin = 1.0f, AggressivenessOnBrakeMax = 1.2f;
    float speedSteeringFactorMin = 2.0f, speedSteeringFactorMax = 3.5f;
    // Equal ends leave one possible value, so by default cars do not differ in this factor.
    float LOOKAHEAD_FACTORMin = 1.0f, LOOKAHEAD_FACTORMax = 1.0f;
    float LookAheadConst = 10.0f;  // m, copied unchanged
    float CorneringSpeedFactorMin = 1.5f, CorneringSpeedFactorMax = 1.6f;
    float maxDriftAngleMin = 0.8f, maxDriftAngleMax = 5.0f;
    float driftingThrotleFactorMin = 0.3f, driftingThrotleFactorMax = 0.5f;
    float steeringDriftFactorMin = 0.1f, steeringDriftFactorMax = 0.35f;
    float sideAvoidingFactorMin = 1.0f, sideAvoidingFactorMax = 1.0f;
    float collisionSideFactorMin = 1.0f, collisionSideFactorMax = 1.0f;
    float overtakeFactorMin = 1.0f, overtakeFactorMax = 1.0f;
    // Both ends are zero, so the default level draws no error at all.
    float humanErrorMin = 0.0f, humanErrorMax = 0.0f;
    // The range crosses zero, so a car may draw a negative or a positive difference.
    float overtakeSpeedDiferenceMin = -3.0f, overtakeSpeedDiferenceMax = 1.0f;
    // The first Min or Max belongs to the driver's value, the last one to the range it is drawn
    // from. By default the lower increment lies in 0.015 to 0.03 and the upper in 0.03 to 0.035,
    // so the two can meet but not cross.
    float overtakeOffsetIncrementMinMin = 0.015f, overtakeOffsetIncrementMinMax = 0.03f;
    float overtakeOffsetIncrementMaxMin = 0.03f, overtakeOffsetIncrementMaxMax = 0.035f;
    float backToLineIncrementMin = 0.01f, backToLineIncrementMax = 0.012f;
    float shifFactorMin = 0.35f, shifFactorMax = 0.55f;
    float shiftUpFactorMin = 0.95f, shiftUpFactorMax = 0.95f;
    float tyrechangePorcentageMin = 0.1f, tyrechangePorcentageMax = 0.25f;
    float fuelloadPorcentageMin = 0.1f, fuelloadPorcentageMax = 0.25f;
    float FullAccelMaringMin = 1.0f, FullAccelMaringMax = 2.0f;
    float frontCollDistMin = 50.0f, frontCollDistMax = 100.0f;
    float backCollDistMin = 25.0f, backCollDistMax = 50.0f;
    float sideMarginMin = 0.2f, sideMarginMax = 0.3f;
    float heightMarginMin = 5.0f, heightMarginMax = 10.0f;
    float LENGTH_MARGINMin = 0.5f, LENGTH_MARGINMax = 1.0f;
    float SIDE_MARGINMin = 0.2f, SIDE_MARGINMax = 0.25f;
    float offTrackThrottleMulpilierMin = 1.0f, offTrackThrottleMulpilierMax = 1.0f;
    float jumpThrottleMulpilierMin = 1.0f, jumpThrottleMulpilierMax = 1.0f;
    float jumpThrottleTimeMin = 0.5f, jumpThrottleTimeMax = 0.5f;
    float trgtDistFromPlayerMin = -25.0f, trgtDistFromPlayerMax = 25.0f;
    float trgtDistPlayerThresholdMin = 25.0f, trgtDistPlayerThresholdMax = 50.0f;
    // The DAC limits are drawn as separate values too: the lower from 0.5 to 0.8, the upper from
    // 1.0 to 2.0. Keep such ranges apart, or a car could draw a lower limit above its upper one.
    float minAgressOnBrkDACMin = 0.5f, minAgressOnBrkDACMax = 0.8f;
    float maxAgressOnBrkDACMin = 1.0f, maxAgressOnBrkDACMax = 2.0f;
    float minCornerSpdFctrDACMin = 0.8f, minCornerSpdFctrDACMax = 1.1f;
    float maxCornerSpdFctrDACMin = 1.5f, maxCornerSpdFctrDACMax = 2.0f;

    static const engine::RecordFields<DriversSettings>& Fields();
};

namespace engine {
// Has to be visible before any code converts a DriversSettings to or from JSON, which is why it
// stands in the header beside the struct.
template <>
struct JsonTraits<DriversSettings> : engine::RecordTraits<DriversSettings> {};
}  // namespace engine
