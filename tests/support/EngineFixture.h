#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

// A fresh headless engine per test, with the fixtures as assets and a memory-only save.
// The headless screen as a fresh run has it (a test may have started a renderer of another size).
void ResetHeadlessScreen();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Get().Reset();
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        engine::Prefs::Open("");
        ResetHeadlessScreen();
    }
    void TearDown() override {
        engine::Engine::Get().Reset();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds);
    }
    // Runs frames until this much game time has passed.
    static void Seconds(float s) {
        const int n = static_cast<int>(s / engine::Application::kHeadlessFrameSeconds + 0.5f);
        Frames(n);
    }
};
