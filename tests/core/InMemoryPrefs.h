#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"

// A fixture with an empty preference store in memory, emptied again after each test.
class InMemoryPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Open("");
        engine::Prefs::DeleteAll();
    }
    void TearDown() override { engine::Prefs::DeleteAll(); }
};
