/*
 * Feeds raw bytes to the parsers and stores of the engine, one function per kind of input, and
 * aborts when a property that must hold for any input is broken. Input that is merely refused is a
 * normal result and returns 0. The engine, the asset cache, the prefs store and one scratch folder
 * are shared by the whole process, so the functions that use them reset them before taking their
 * input. Targets() pairs each function with the name under which its corpus is kept.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/PrefsCodec.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/canvas/Font.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/script/DriveScript.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// A finding: the fuzzer keeps the input that led here.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    // libFuzzer reports an abort as a crash and saves the input; a plain return would count as a
    // pass.
    std::abort();
}

// Made once, on the first call. The process id in the name keeps fuzzers running side by side
// apart, and anything left under the same id by an earlier process is removed first. /dev/shm is
// held in memory on Linux, which spares the disk a write for each input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path f = base / ("kestrel-fuzz-" + std::to_string(getpid()));
        fs::remove_all(f, ec);
        fs::create_directories(f / "assets" / "Scenes", ec);
        return f;
    }();
    return folder;
}

// Truncating matters because the same path is written again for each input: a shorter one must not
// keep the tail of a longer one.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The view copies nothing and is valid only as long as the fuzzer's buffer. The explicit size
// keeps zero bytes inside the text.
std::string_view AsText(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A fresh engine with an empty scene and an in-memory store.
void FreshEngine() {
    engine::Engine::Get().Reset();
    // Inputs reuse the same asset name, so without this the asset of an earlier input could be
    // returned instead of the new file.
    engine::AssetStore::ClearCache();
    Prefs::Open("");
}

// An input may ask the engine to quit, which ends the run early. The fixed frame time keeps a run
// independent of the clock, so a finding can be repeated.
void RunFrames(int frames) {
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < frames && !e.QuitRequested(); ++i)
        e.Frame(engine::Application::kHeadlessFrameSeconds);
}

// Every input ends with what it allocated freed (the log included), so that the fuzzer's leak check
// only runs on inputs that leak.
void Done() {
    Prefs::Close();
    engine::Log::Clear();
}

}  // namespace

// Called by the fuzzer's start-up and again by every target, so a target also works when called by
// itself; calls after the first return at once.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetEcho(std::getenv("KESTREL_LOG_ECHO") != nullptr);
    Folder();
}

int SaveCodec(const uint8_t* data, size_t size) {
    Prepare();
    Prefs::Open("");
    const std::string text(AsText(data, size));
    // Whatever is stored reads as something (or nothing) without harm.
    Prefs::SetString("K", text);
    // The colour is dropped: arbitrary text has no expected value, so only the reading itself is
    // exercised.
    PrefsCodec::GetColor("K");
    const std::vector<std::string> read = PrefsCodec::GetStringArray("K");
    // Strings cut from the input at its zero bytes round-trip, whatever their characters.
    std::vector<std::string> list;
    // The bytes a, 0, b give the list {"a", "b"}. A zero at the end adds an empty last string, and
    // empty input gives a list of one empty string.
    std::string current;
    for (char c : text) {
        if (c == '\0') {
            list.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    list.push_back(current);
    // Storing may refuse a list by returning false; only a list that was accepted has to read back
    // equal.
    if (PrefsCodec::SetStringArray("L", list) && PrefsCodec::GetStringArray("L") != list) {
        Broken("a string list did not round-trip");
    }
    // What was read back writes and reads the same.
    if (PrefsCodec::SetStringArray("R", read) && PrefsCodec::GetStringArray("R") != read) {
        Broken("a string list read from storage did not round-trip");
    }
    Done();
    return 0;
}

int SceneJson(const uint8_t* data, size_t size) {
    Prepare();
    FreshEngine();
    const fs::path root = Folder() / "assets";
    engine::AssetStore::SetRoot(root.string());
    const std::string_view text = AsText(data, size);
    // The same bytes are written twice, since scenes are loaded from the Scenes folder and assets
    // from the root.
    WriteBytes(root / "Scenes" / "Fuzz.json", text);
    WriteBytes(root / "Fuzz.json", text);
    // As an asset of whatever kind it says it is; a prefab is also instantiated.
    if (auto asset = engine::AssetStore::Load("Fuzz")) {
        if (auto* prefab = dynamic_cast<engine::Prefab*>(asset.get())) engine::Instantiate(*prefab);
    }
    RunFrames(1);
    // As a scene.
    if (engine::SceneManager::LoadSceneNow("Fuzz")) RunFrames(2);
    // The objects and the cached assets are released before returning, so they do not look like
    // leaks of this input.
    engine::Engine::Get().Reset();
    engine::AssetStore::ClearCache();
    Done();
    return 0;
}

int DriveScriptText(const uint8_t* data, size_t size) {
    Prepare();
    FreshEngine();
    engine::AssetStore::SetRoot(KESTREL_FIXTURES);
    const std::string text(AsText(data, size));
    // Screenshots write files wherever they are told: not from made-up scripts.
    if (text.find("screenshot") != std::string::npos) return 0;
    engine::DriveScript script;
    if (script.LoadText(text, "fuzz.ks")) {
        engine::Engine& e = engine::Engine::Get();
        e.AddModule(&script, -1000);
        // The limit of 12 frames ends scripts that would wait or loop for ever.
        for (int i = 0; i < 12 && !e.QuitRequested() && !script.Finished(); ++i) {
            e.Frame(engine::Application::kHeadlessFrameSeconds);
        }
        // The script is a local variable, so the engine must drop its pointer before the function
        // returns.
        e.RemoveModule(&script);
    }
    engine::Engine::Get().Reset();
    engine::AssetStore::ClearCache();
    Done();
    return 0;
}

int SaveFile(const uint8_t* data, size_t size) {
    Prepare();
    // The store is closed before its folder is deleted, so that no open database still refers to
    // the old files.
    Prefs::Close();
    const fs::path dir = Folder() / "save";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = (dir / "prefs.db").string();
    // The first byte says whether the rest is a file alone or a file and the log beside it (halves).
    std::string_view rest = AsText(data, size);
    // The lowest bit of the first byte decides. With 8 bytes and an odd first one, the other 7 are
    // split into a file of 3 and a log of 4. Empty input gives an empty file and no log.
    const bool withLog = !rest.empty() && (rest[0] & 1);
    if (!rest.empty()) rest.remove_prefix(1);
    const std::string_view file = withLog ? rest.substr(0, rest.size() / 2) : rest;
    WriteBytes(path, file);
    // SQLite looks for its write-ahead log under the database's name with -wal added, so this half
    // is taken as that log.
    if (withLog) WriteBytes(path + "-wal", rest.substr(rest.size() / 2));

    const bool opened = Prefs::Open(path);
    // If the store moves a damaged file aside, the copy must hold the input's bytes unchanged.
    if (fs::exists(path + ".corrupt-1") && ReadBytes(path + ".corrupt-1") != file) {
        Broken("the file moved aside is not the file that was found");
    }
    if (!opened) Broken("a regular file in a writable folder was not taken into use");
    Prefs::SetInt("FuzzCheck", 12345);
    Prefs::SetString("FuzzText", std::string(AsText(data, std::min<size_t>(size, 64))));
    Prefs::Flush();
    // The count is taken before closing, so the reopening below can show that no entry was lost or
    // added.
    const size_t count = Prefs::All().size();
    Prefs::Close();

    // What is at the path now is sound and holds what was written.
    sqlite3* db = nullptr;
    // This stays empty if opening, preparing or stepping fails, so each of those failures is also
    // reported as broken. SQLite is asked directly and read-only, because Prefs::Open could
    // replace a bad file and hide it.
    std::string check;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            check = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite wants the handle closed even when opening failed, and accepts null both here and in
    // finalize.
    sqlite3_close(db);
    if (check != "ok") Broken("the save left at the path fails its check: " + check);
    if (!Prefs::Open(path) || Prefs::GetInt("FuzzCheck") != 12345 || Prefs::All().size() != count) {
        Broken("the save written did not read back whole");
    }
    Done();
    return 0;
}

int FontFile(const uint8_t* data, size_t size) {
    Prepare();
    engine::Font font(std::vector<uint8_t>(data, data + size), "fuzz.ttf");
    // The list mixes plain letters with a code point above 16 bits, zero and 0xFFFF, which is no
    // character. The loop stops one short, so the last A serves only as the right half of the
    // final kerning pair.
    const uint32_t text[] = {'A', 'B', ' ', 'g', 0xE9, 0x20AC, 0x1F697, 0, 0xFFFF, 'A'};
    // Sizes from the smallest to a large title's; each glyph is rasterized once a size.
    for (int pixels : {1, 12, 90}) {
        for (size_t i = 0; i + 1 < std::size(text); ++i) {
            font.GetGlyph(text[i], pixels);
            font.Kerning(text[i], text[i + 1], pixels);
        }
        font.LineHeight(pixels);
    }
    Done();
    return 0;
}

int ImageFile(const uint8_t* data, size_t size) {
    Prepare();
    engine::Image image;
    // Four bytes a pixel: a 3 by 2 picture must hold 24. The factors are widened first so that the
    // product is not computed in int.
    if (engine::Image::LoadMemory(data, size, image, "fuzz.png") &&
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        Broken("a decoded picture's pixels do not match its size");
    }
    Done();
    return 0;
}

int SoundFile(const uint8_t* data, size_t size) {
    Prepare();
    // The clip is dropped, as nothing is known about what arbitrary bytes should decode to.
    engine::AudioClip::FromWav(std::vector<uint8_t>(data, data + size), "fuzz.wav");
    Done();
    return 0;
}

int MeshFile(const uint8_t* data, size_t size) {
    Prepare();
    // Refused text gives null; an accepted mesh also has its bounds computed, which runs over the
    // geometry just parsed.
    if (auto mesh = engine::Mesh::FromObj(std::string(AsText(data, size)), "fuzz.obj")) mesh->RecalculateBounds();
    Done();
    return 0;
}

// The corpus replay looks up a folder by each name, so a new row needs a folder of the same name
// with at least one input.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"save_codec", &SaveCodec},
        {"scene_json", &SceneJson},
        {"drive_script", &DriveScriptText},
        {"save_file", &SaveFile},
        {"font_file", &FontFile},
        {"image_file", &ImageFile},
        {"sound_file", &SoundFile},
        {"mesh_file", &MeshFile},
    };
    return targets;
}

}  // namespace fuzz
