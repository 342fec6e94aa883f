/*
 * Builds the table of members through which a skill level is handled as a record, as the JSON
 * traits in the header do.
 */
#include "racing/race/setup/DriversSettings.h"

using D = DriversSettings;

// The table describes the type and not one object, so it is static and shared by all skill levels.
const engine::RecordFields<DriversSettings>& DriversSettings::Fields() {
    // Built on the first call and kept for the rest of the run, which makes the returned reference
    // valid for callers to hold. The list is written by hand in the order of the struct: a member
    // added there has to be added here as well, or the record does not know it, and a renamed
    // member has to be renamed in both places.
    static const auto fields = KESTREL_RECORD_FIELDS(
        D, subTrackChoosedMode, AggressivenessOnBrakeMin, AggressivenessOnBrakeMax, speedSteeringFactorMin,
        speedSteeringFactorMax, LOOKAHEAD_FACTORMin, LOOKAHEAD_FACTORMax, LookAheadConst,
        CorneringSpeedFactorMin, CorneringSpeedFactorMax, maxDriftAngleMin, maxDriftAngleMax,
        driftingThrotleFactorMin, driftingThrotleFactorMax, steeringDriftFactorMin, steeringDriftFactorMax,
        sideAvoidingFactorMin, sideAvoidingFactorMax, collisionSideFactorMin, collisionSideFactorMax,
        overtakeFactorMin, overtakeFactorMax, humanErrorMin, humanErrorMax, overtakeSpeedDiferenceMin,
        overtakeSpeedDiferenceMax, overtakeOffsetIncrementMinMin, overtakeOffsetIncrementMinMax,
        overtakeOffsetIncrementMaxMin, overtakeOffsetIncrementMaxMax, backToLineIncrementMin,
        backToLineIncrementMax, shifFactorMin, shifFactorMax, shiftUpFactorMin, shiftUpFactorMax,
        tyrechangePorcentageMin, tyrechangePorcentageMax, fuelloadPorcentageMin, fuelloadPorcentageMax,
        FullAccelMaringMin, FullAccelMaringMax, frontCollDistMin, frontCollDistMax, backCollDistMin,
        backCollDistMax, sideMarginMin, sideMarginMax, heightMarginMin, heightMarginMax, LENGTH_MARGINMin,
        LENGTH_MARGINMax, SIDE_MARGINMin, SIDE_MARGINMax, offTrackThrottleMulpilierMin,
        offTrackThrottleMulpilierMax, jumpThrottleMulpilierMin, jumpThrottleMulpilierMax, jumpThrottleTimeMin,
        jumpThrottleTimeMax, trgtDistFromPlayerMin, trgtDistFromPlayerMax, trgtDistPlayerThresholdMin,
        trgtDistPlayerThresholdMax, minAgressOnBrkDACMin, minAgressOnBrkDACMax, maxAgressOnBrkDACMin,
        maxAgressOnBrkDACMax, minCornerSpdFctrDACMin, minCornerSpdFctrDACMax, maxCornerSpdFctrDACMin,
        maxCornerSpdFctrDACMax);
    return fields;
}
