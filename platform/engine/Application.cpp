/*
 * Turns the command line into options and carries a run from setup through the frame loop to
 * shutdown. Back ends register factories by mode in a shared map; Run picks one and falls back to
 * headless when it is absent or does not start. Setup order matters: the asset root, the save and
 * the random seed come before the presenter, and the script and the beforeFirstScene hook come
 * before the first scene. Once setup is done, every exit from Run goes through one closure that
 * undoes it.
 */
#include "platform/engine/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/script/DriveScript.h"

namespace engine {
namespace {

// The map is built on first use, so a factory can be registered even from the constructor of a
// static object, whatever the order in which source files are initialised.
std::map<std::string, Application::PresenterFactory>& Presenters() {
    static std::map<std::string, Application::PresenterFactory> presenters;
    return presenters;
}

// Run sets this twice, first to the options it was passed and again after beforeFirstScene, so
// code running while the presenter starts sees the values from before the hook.
RunOptions currentOptions;

const char* kUsage =
    "usage: kestrel [--headless|--offscreen] [--scene NAME] [--prefs FILE] [--fresh-prefs] [--assets DIR]\n"
    "               [--seed N] [--script FILE] [--frames N] [--racing] [--size WxH] [--frame-time MIN[:MAX]]\n"
    "               [--track NAME] [--mode MODE] [--ai N] [--laps L] [--cops N] [--championship N] [--autopilot]   (with --racing)\n"
    "       kestrel --dump-prefs FILE\n";

std::string DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    // For an executable /opt/k/bin/kestrel this tries /opt/k/bin/../share/kestrel/assets, then
    // /opt/k/bin/assets; if neither is a folder, the path compiled in is used.
    for (const fs::path& candidate : {exe.parent_path() / "../share/kestrel/assets", exe.parent_path() / "assets"}) {
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return KESTREL_SOURCE_ASSETS;
}

int DumpPrefs(const std::string& path) {
    // Only a regular file (or a link to one) is read: a folder, a FIFO (which would wait for a writer
    // for ever) or a link loop is refused.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A missing file can also set the error code; it is let past here so that the next check
    // reports it in its own words.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        std::fprintf(stderr, "%s: cannot be read: %s\n", path.c_str(), ec.message().c_str());
        return 1;
    }
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "%s: no such save\n", path.c_str());
        return 1;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "%s: not a regular file; only a save file is read\n", path.c_str());
        return 1;
    }
    // Only reads: a damaged save is reported and left exactly as it is.
    std::vector<PrefEntry> entries;
    std::string problem;
    const bool readable = Prefs::Inspect(path, entries, problem);
    // A problem text alone does not stop the dump; only a false result does. Messages go to
    // stderr, so stdout carries nothing but the entries, as key, kind and value separated by tabs.
    if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
    if (!readable) return 1;
    for (const PrefEntry& e : entries) {
        std::string value;
        switch (e.kind) {
            case PrefKind::Int: value = std::to_string(e.intValue); break;
            case PrefKind::Float: value = Format::RoundTrip(e.floatValue); break;
            case PrefKind::String: value = e.stringValue; break;
        }
        std::printf("%s\t%s\t%s\n", e.key.c_str(), Prefs::KindName(e.kind), value.c_str());
    }
    return 0;
}

// Each frame's time for --frame-time: its own generator (so the game's numbers do not shift), the
// same sequence for a seed on every platform.
class FrameClock {
public:
    FrameClock(const RunOptions& o) : min_(o.frameTimeMin), max_(o.frameTimeMax), state_(o.seed ^ 0x9E3779B9u) {}
    // ParseArgs accepts only times above 0, so a minimum of 0 can stand for an option that was not
    // given.
    bool Given() const { return min_ > 0.0f; }
    float Next() {
        // xorshift32; the state is never 0 (a zero seed is moved off it).
        if (state_ == 0) state_ = 0x6D2B79F5u;
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the top 24 bits, which a float holds exactly, so unit runs from 0 to just under 1.
        // With times 0.01 and 0.03, a unit of 0.5 gives 0.02; equal times give an even step.
        const float unit = static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
        return min_ + (max_ - min_) * unit;
    }

private:
    float min_;
    float max_;
    uint32_t state_;
};

}  // namespace

void Application::RegisterPresenter(const std::string& mode, PresenterFactory factory) {
    // A second registration for the same mode replaces the first.
    Presenters()[mode] = std::move(factory);
}

bool Application::HasPresenter(const std::string& mode) { return Presenters().count(mode) > 0; }

std::unique_ptr<Presenter> Application::CreatePresenter(const std::string& mode) {
    auto it = Presenters().find(mode);
    return it == Presenters().end() ? nullptr : it->second();
}

bool Application::IsMobilePlatform() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

const RunOptions& Application::Options() { return currentOptions; }

bool Application::ParseArgs(int argc, char** argv, RunOptions& o, int& exitCode) {
    // Stays 2 for each early return on a malformed line; --help and a complete parse set it to 0.
    exitCode = 2;
    o.assetsDir = DefaultAssets(argc > 0 ? argv[0] : "kestrel");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as it stands, even one that begins with dashes, and advances i
        // so that the loop does not read it again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.mode = "headless";
        else if (a == "--offscreen") o.mode = "offscreen";
        else if (a == "--racing") o.racing = true;
        else if (a == "--fresh-prefs") o.freshPrefs = true;
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--prefs") { if (!value(o.prefsPath)) return false; }
        else if (a == "--assets") { if (!value(o.assetsDir)) return false; }
        else if (a == "--script") { if (!value(o.scriptPath)) return false; }
        else if (a == "--dump-prefs") { if (!value(o.dumpPrefsPath)) return false; }
        else if (a == "--seed") {
            int seed = 0;
            if (!value(v) || !Format::ParseInt(v, seed)) {
                std::fprintf(stderr, "--seed needs a whole number\n");
                return false;
            }
            // A negative number wraps round, so -1 becomes 4294967295. seedGiven is kept apart
            // because an explicit 1 looks the same as the default seed.
            o.seed = static_cast<uint32_t>(seed);
            o.seedGiven = true;
        } else if (a == "--frames") {
            int frames = 0;
            if (!value(v) || !Format::ParseInt(v, frames) || frames < 0) {
                std::fprintf(stderr, "--frames needs a whole number of 0 or more\n");
                return false;
            }
            o.frames = frames;
        } else if (a == "--frame-time") {
            // Seconds a frame: one value for an even clock of that step, MIN:MAX for an uneven one.
            float lo = 0.0f, hi = 0.0f;
            bool parsed = value(v);
            if (parsed) {
                const std::string::size_type colon = v.find(':');
                // Without a colon, substr takes the whole text and hi copies lo: 0.02 gives 0.02
                // for both, while 0.01:0.03 gives the two ends.
                parsed = Format::ParseFloat(v.substr(0, colon), lo);
                hi = lo;
                if (parsed && colon != std::string::npos) parsed = Format::ParseFloat(v.substr(colon + 1), hi);
            }
            // The negated comparisons also refuse NaN, for which lo <= 0 or hi < lo would be false
            // and let it through.
            if (!parsed || !(lo > 0.0f) || !(hi >= lo) || hi > 0.25f) {
                std::fprintf(stderr, "--frame-time needs SECONDS or MIN:MAX seconds, above 0 and up to 0.25\n");
                return false;
            }
            o.frameTimeMin = lo;
            o.frameTimeMax = hi;
        } else if (a == "--size") {
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
                std::fprintf(stderr, "--size needs WIDTHxHEIGHT\n");
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return false;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        }
    }
    exitCode = 0;
    return true;
}

int Application::Run(const RunOptions& options) {
    currentOptions = options;
    // Returns before any setup, so a dump neither creates the save's folder nor opens the save
    // through Prefs::Open.
    if (!options.dumpPrefsPath.empty()) return DumpPrefs(options.dumpPrefsPath);

    AssetStore::SetRoot(options.assetsDir);
    const std::string prefsPath = options.prefsPath.empty() ? Prefs::DefaultPath() : options.prefsPath;
    if (options.freshPrefs && !prefsPath.empty()) {
        std::error_code ec;
        // SQLite keeps -wal and -shm files beside a database in write-ahead mode; they are removed
        // with it so that no old log is left next to the new save. This must happen before
        // Prefs::Open, and a file that does not exist is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsPath + suffix, ec);
    }
    if (!prefsPath.empty()) {
        std::error_code ec;
        const auto folder = std::filesystem::path(prefsPath).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    Prefs::Open(prefsPath);
    const bool headless = options.mode == "headless";
    // Headless runs are repeatable: a fixed seed unless one is given. A window plays differently each run.
    Random::Seed(options.seedGiven || headless ? options.seed : static_cast<uint32_t>(std::time(nullptr)));

    std::unique_ptr<Presenter> presenter;
    // headless records what was asked for and decides the seed; runHeadless also becomes true on a
    // fallback and decides the frame limit.
    bool runHeadless = headless;
    if (!headless) {
        auto it = Presenters().find(options.mode);
        if (it == Presenters().end()) {
            Log::Error("There is no " + options.mode + " back end in this build; running headless");
            runHeadless = true;
        } else {
            presenter = it->second();
            if (!presenter->Start(options)) {
                Log::Error("The " + options.mode + " back end could not start; running headless");
                // Dropped here so that finish does not call Shutdown on a presenter that never
                // started.
                presenter.reset();
                runHeadless = true;
            }
        }
    }
    if (runHeadless) {
        // Headless runs keep fixed frames; a "headless" presenter only adds the null renderer, null sound
        // and script input.
        if (auto it = Presenters().find("headless"); it != Presenters().end()) {
            presenter = it->second();
            // Without a presenter the run still goes on: the loop checks for null and uses the
            // fixed frame time.
            if (!presenter->Start(options)) presenter.reset();
        }
    }

    DriveScript script;
    Engine& engine = Engine::Get();
    // Every way out takes the script out of the engine and shuts the presenter down (it registered
    // modules of its own), then saves.
    auto finish = [&](int exitCode) {
        engine.RemoveModule(&script);
        engine.Reset();
        if (presenter) presenter->Shutdown();
        Prefs::Close();
        return exitCode;
    };
    if (!options.scriptPath.empty()) {
        if (!script.LoadFile(options.scriptPath)) return finish(script.ExitCode());
        engine.AddModule(&script, -1000);
        // The script reads what the frames show.
        Canvas2D::SetKeeping(Canvas2D::Current().KeepsGeometry(), true);
    }

    // The hook edits this copy. The scene, frame limit and frame times are read from it
    // afterwards, while the script path and the racing flag are still taken from the options as
    // passed.
    RunOptions started = options;
    if (started.beforeFirstScene) started.beforeFirstScene(started);
    currentOptions = started;
    std::string scene = started.scene;
    if (scene.empty()) {
        const char* candidates[] = {"MainGarage", "Demo"};
        if (options.racing) scene = "RacingSplash";
        for (const char* c : candidates) {
            // The first scene that exists wins, so MainGarage goes before Demo. A scene named by
            // the options or set for racing skips both, and if nothing is found the run starts
            // without loading one.
            if (scene.empty() && SceneManager::SceneExists(c)) scene = c;
        }
    }
    if (!scene.empty() && !SceneManager::LoadSceneNow(scene)) {
        Log::Error("Starting with an empty scene");
    }

    FrameClock frameClock(started);
    if (frameClock.Given()) {
        Log::Info("Frame time " + Format::RoundTrip(started.frameTimeMin) + " to " +
                  Format::RoundTrip(started.frameTimeMax) + " s, drawn from seed " + std::to_string(started.seed));
    }
    int64_t limit = started.frames;
    // Nobody can close a run without a window, so one with no script stops after 600 frames, 10
    // seconds at the fixed step. With a script the limit stays off unless --frames sets it, and
    // --frames 0 runs no frame at all.
    if (limit < 0 && (runHeadless || !presenter) && options.scriptPath.empty()) limit = 600;
    for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        if (presenter && !presenter->PumpEvents()) break;
        // The presenter's clock is read every frame so that it stays current when it is overridden.
        const float presented = presenter ? presenter->FrameSeconds() : kHeadlessFrameSeconds;
        engine.Frame(frameClock.Given() ? frameClock.Next() : presented);
        if (presenter) presenter->Present();
        if (engine.QuitRequested()) break;
    }
    int exitCode = engine.QuitRequested() ? engine.ExitCode() : 0;
    // An unfinished script turns the result into 1 even when the engine quit with another code, so
    // a run that was cut short cannot pass as a success.
    if (!options.scriptPath.empty() && !script.Finished()) {
        std::fprintf(stderr, "%s: the run ended (frame limit or window closed) before the script did\n",
                     options.scriptPath.c_str());
        exitCode = 1;
    }
    return finish(exitCode);
}

}  // namespace engine
