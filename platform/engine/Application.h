#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct RunOptions {
    std::string mode = "window";  // "window", "offscreen" or "headless"
    std::string scene;            // empty: the default start scene
    std::string prefsPath;        // empty: the user's data folder
    bool freshPrefs = false;      // start from an empty save (tests)
    std::string assetsDir;        // empty: the source or installed assets
    std::string scriptPath;
    std::string dumpPrefsPath;
    uint32_t seed = 1;
    bool seedGiven = false;
    int64_t frames = -1;  // stop after this many frames; -1: no limit (headless without a script: 600)
    bool racing = false;  // start in the racing front end
    int width = 1280;
    int height = 720;
    // An uneven clock for tests of frame-rate independence: each frame's time drawn evenly from
    // [frameTimeMin, frameTimeMax] seconds by a generator of its own seeded from the seed, so a run
    // repeats for a seed and the game's random numbers are the same as on the fixed step. 0: the
    // presenter's clock (fixed 1/60 s headless and offscreen, the real one in a window).
    float frameTimeMin = 0.0f;
    float frameTimeMax = 0.0f;
    // Runs once the assets, the save and the generator are set up, before the first scene loads; it may
    // change the scene to start with (the racing runner uses it to set up a race).
    std::function<void(RunOptions&)> beforeFirstScene;
};

// How frames reach a screen: the window and offscreen back ends come from the render layer; headless
// has none and runs frames of a fixed length as fast as it can.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual bool Start(const RunOptions& options) = 0;
    // False once the window was closed.
    virtual bool PumpEvents() = 0;
    // The real time of the frame about to run.
    virtual float FrameSeconds() = 0;
    virtual void Present() {}
    virtual void Shutdown() {}
};

class Application {
public:
    using PresenterFactory = std::function<std::unique_ptr<Presenter>()>;
    static void RegisterPresenter(const std::string& mode, PresenterFactory factory);
    static bool HasPresenter(const std::string& mode);
    // A new presenter of the mode, not started; null when the build has none (benchmarks, tools).
    static std::unique_ptr<Presenter> CreatePresenter(const std::string& mode);
    // Parses the command line; false (with a message) on a malformed one. exitCode is set for --help.
    static bool ParseArgs(int argc, char** argv, RunOptions& options, int& exitCode);
    static int Run(const RunOptions& options);
    static const RunOptions& Options();
    // A phone or tablet build (touch and a tilt sensor), not a desktop one.
    static bool IsMobilePlatform();
    // The fixed frame time of headless runs.
    static constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
};

}  // namespace engine
