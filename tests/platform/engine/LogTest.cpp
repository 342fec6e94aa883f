/*
 * Checks that a capture sees only entries logged after it was created, told apart by level, and
 * that the stored log stays bounded.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureSeesOnlyLaterEntriesOfItsLevel) {
    Log::Info("before");
    LogCapture capture;
    Log::Warning("tyre pressure low");
    Log::Error("missing asset Cars/999");
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "before"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cars/999"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "Cars/999"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

TEST(Log, KeepsABoundedTail) {
    LogCapture capture;
    for (int i = 0; i < 25000; ++i) Log::Info("x");
    EXPECT_LE(Log::Entries().size(), 10000u);
    Log::Info("last");
    // By now the log has dropped old entries, and the capture opened before that must still find a
    // new one.
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "last"));
}
