#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

// A run that stops at once on a malformed script still shuts its presenter down: nothing of it (its
// input module) stays in the engine to be called after it is gone.
TEST_F(EngineTest, ARunStoppedByAMalformedScriptLeavesNothingOfItsPresenterBehind) {
    const fs::path dir = fs::temp_directory_path() / ("kestrel-run-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string script = (dir / "bad.ks").string();
    std::ofstream(script) << "frames 1\nno-such-command\n";
    engine::RunOptions options;
    options.mode = "headless";
    options.assetsDir = KESTREL_FIXTURES;
    options.prefsPath = (dir / "prefs.db").string();
    options.scriptPath = script;
    EXPECT_EQ(engine::Application::Run(options), 2);
    engine::Engine::Get().Reset();
    Frames(2);  // would call the freed input module
    engine::Prefs::Open("");
    fs::remove_all(dir);
}
