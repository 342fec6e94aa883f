/*
 * Checks a keyframe curve through sampling, editing and JSON. The curve sorts its keys by time, so
 * an index is a position in time order and can shift after an edit. Refused edits and malformed
 * JSON leave the keys as they were and are logged, so a LogCapture has to exist before the calls
 * it counts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Log.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::LogCapture;
using engine::LogLevel;

TEST(AnimationCurve, EvaluatesAtKeysBetweenAndOutside) {
    // Tangents are slopes per unit of time, so a 10-long segment with slope 1 stays a straight line.
    const AnimationCurve wide({{0, 0, 0, 1}, {10, 10, 1, 0}});
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Flat tangents make the middle of a segment the mean of its end values: 1 at time 0.5,
    // between 0 and 2, and 0 at time 2, between 2 and -2.
    const AnimationCurve bumps({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, -2, 0, 0}});
    // Time 2.5 on the wide curve is the telling case: slopes scaled by the segment length of 10
    // give 2.5, unscaled ones about 1.66. At time 5 the equal slopes cancel, so both ways give 5.
    const struct {
        const AnimationCurve* curve;
        float time, expected;
    } cases[] = {
        {&wide, 5, 5},    {&wide, 2.5f, 2.5f}, {&linear, 1, 5},     {&linear, 0.5f, 2.5f},
        {&linear, -3, 0}, {&linear, 9, 10},    {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f},
        {&bumps, 1, 2},   {&bumps, 3, -2},     {&bumps, 2, 0},      {&bumps, 0.5f, 1},
        {&bumps, -1, 0},  {&bumps, 100, -2},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;

    // With no keys the result is 0; a single key gives its value at any time, even before it.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(-5), 7.0f);
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4.0f);
    // An infinite tangent steps instead of giving NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, EditingKeepsTimeOrder) {
    AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}});  // given out of order
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key already sits there
    EXPECT_EQ(curve.AddKey(Keyframe{3, 30, 0, 0}), 3);
    EXPECT_EQ(curve.Length(), 4);

    // The moved key is sorted in again: times 0, 1, 2, 3 become 1, 2, 2.5, 3, so index 0 now names
    // another key.
    curve.MoveKey(0, Keyframe{2.5f, 25, 0, 0});
    ASSERT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[2].time, 2.5f);

    LogCapture capture;
    curve.MoveKey(0, Keyframe{3, 0, 0, 0});  // onto another key's time: refused
    EXPECT_EQ(curve[0].value, 10.0f);
    curve.RemoveKey(7);
    curve.MoveKey(-1, Keyframe{});
    EXPECT_EQ(curve.Length(), 4);
    // The three refused calls since the capture began log two errors and one warning between them.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);

    curve.RemoveKey(0);
    EXPECT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[0].time, 2.0f);
}

TEST(AnimationCurve, SmoothTangentsFromNeighbourSlopes) {
    AnimationCurve curve({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 3, 0, 0}});  // slopes 2 then 0.5
    // Weight 0 averages the two slopes, (2 + 0.5) / 2 = 1.25; -1 takes the left one and 1 the
    // right. Weights beyond that are clamped, so 5 acts as 1.
    const struct { float weight, expected; } cases[] = {{0, 1.25f}, {-1, 2}, {1, 0.5f}, {5, 0.5f}};
    for (const auto& c : cases) {
        curve.SmoothTangents(1, c.weight);
        EXPECT_FLOAT_EQ(curve[1].inTangent, c.expected) << c.weight;
        EXPECT_FLOAT_EQ(curve[1].outTangent, c.expected) << c.weight;
    }
    // The last key has a neighbour on one side only and takes that segment's slope.
    curve.SmoothTangents(2, 0);
    EXPECT_FLOAT_EQ(curve[2].inTangent, 0.5f);
}

TEST(AnimationCurve, ReadsEveryJsonForm) {
    const char* forms[] = {
        R"([[0, 1, 0, 2], [2, 5, 3, 0]])",
        R"({"keys": [[0, 1, 0, 2], [2, 5, 3, 0]]})",
        R"([{"time": 2, "value": 5, "inTangent": 3}, {"time": 0, "value": 1, "outTangent": 2}])",
    };
    for (const char* text : forms) {
        AnimationCurve curve;
        ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse(text), curve)) << text;
        ASSERT_EQ(curve.Length(), 2) << text;
        EXPECT_EQ(curve[0].time, 0.0f);
        EXPECT_EQ(curve[0].outTangent, 2.0f);
        EXPECT_EQ(curve[1].value, 5.0f);
        EXPECT_EQ(curve[1].inTangent, 3.0f);
        AnimationCurve back;
        ASSERT_TRUE(AnimationCurve::FromJson(curve.ToJson(), back));
        EXPECT_EQ(back.ToJson(), curve.ToJson());
    }
    // A key of two numbers gets flat tangents: at 0.25 the ease is 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625.
    AnimationCurve flat;
    ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse("[[0, 0], [1, 1]]"), flat));
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    // An empty list is valid and replaces the keys already there.
    ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse("[]"), flat));
    EXPECT_EQ(flat.Length(), 0);
}

TEST(AnimationCurve, MalformedJsonLeavesTheCurveAndLogs) {
    // These texts parse as JSON but have the wrong shape, so the refusal comes from FromJson. A
    // key of three numbers is refused although two or four are accepted.
    const char* bad[] = {
        R"(5)",
        R"({"key": []})",
        R"({"keys": 3})",
        R"([[0]])",
        R"([[0, 1, 2]])",
        R"([[0, "a"]])",
        R"([{"value": 1}])",
        R"([[0, 1], "x"])",
        R"([{"time": 0, "value": 1, "inTangent": null}])",
    };
    for (const char* text : bad) {
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        LogCapture capture;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(text), curve)) << text;
        // Still the two keys of the linear curve, even where a good key came before the bad one.
        EXPECT_EQ(curve.Length(), 2) << text;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << text;
    }
}
