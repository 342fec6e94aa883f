/*
 * Turns asset paths without extension into shared, cached objects read from files under one root
 * directory. Load calls Find, which tries .json and then the registered extensions in order, and
 * LoadFile builds and caches what it reads until a result satisfies the caller. The functions
 * share one StoreState, whose cache and failed set are keyed by file name with extension. A JSON
 * kind has to be registered before a file of that kind is first requested, because a failed file
 * is not tried again until UnloadUnused or ClearCache empties the failed set.
 */
#include "platform/engine/AssetStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct StoreState {
    std::string root = KESTREL_SOURCE_ASSETS;
    std::vector<std::pair<std::string, AssetStore::FileLoader>> fileLoaders;  // registration order
    std::map<std::string, AssetStore::JsonLoader> jsonKinds;
    // The extension is part of the key, so "Cars/080.json" and "Cars/080.png" are separate entries
    // for one asset path.
    std::map<std::string, std::shared_ptr<Asset>> cache;  // by file
    std::set<std::string> failed;                          // files that failed to load, by file
};

// Built on the first call, so loaders can be registered during static initialisation without
// depending on the order of source files.
StoreState& State() {
    static StoreState state;
    return state;
}

// Asset paths never leave the asset root.
bool SafePath(const std::string& path) {
    if (path.empty()) return false;
    // A backslash separates folders on Windows, and the split on '/' below would not see it.
    if (path.front() == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes size() for a trailing slash: "Cars/" moves start to 5, where substr still
    // gives an empty part. Parts are compared whole, so "a/../b" is refused at its second part
    // while "a/..b" passes.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// The order is the search priority: .json comes first, then extensions as they were registered.
// Skipping duplicates keeps a file from being tried twice.
std::vector<std::string> Extensions() {
    std::vector<std::string> exts{".json"};
    for (const auto& [ext, loader] : State().fileLoaders) {
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) exts.push_back(ext);
    }
    return exts;
}

// Gives a 1-based line by counting the newlines before byte, which is clamped to the text's
// length.
size_t LineOf(const std::string& text, size_t byte) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(byte, text.size())), '\n')) + 1;
}

std::shared_ptr<Asset> LoadFile(const std::string& path, const std::string& ext) {
    StoreState& s = State();
    const std::string file = path + ext;
    if (auto it = s.cache.find(file); it != s.cache.end()) return it->second;
    // A file that failed has already logged its error, so repeated requests stay quiet and don't
    // read it again.
    if (s.failed.count(file)) return nullptr;
    const std::string full = s.root + "/" + file;
    std::shared_ptr<Asset> asset;
    if (ext == ".json") {
        Json data;
        if (!AssetStore::ReadJson(file, data)) {
            s.failed.insert(file);
            return nullptr;
        }
        // A root that isn't an object, or a missing or non-string "kind", counts as a prefab. The
        // contains test also keeps operator[] from inserting a null "kind" into data.
        const std::string kind = data.is_object() && data.contains("kind") && data["kind"].is_string()
                                     ? data["kind"].get<std::string>()
                                     : "prefab";
        if (kind == "prefab") {
            auto prefab = std::make_shared<Prefab>();
            // Set before Init, so the prefab already knows its path while it is being built; other
            // assets get theirs at the end.
            prefab->SetPath(path);
            if (!prefab->Init(data, file)) {
                Log::Error("Asset \"" + path + "\" (" + file + "): the prefab has no object to build");
                s.failed.insert(file);
                return nullptr;
            }
            asset = prefab;
        } else if (kind == "data") {
            auto d = std::make_shared<DataAsset>();
            d->data = data;
            asset = d;
        } else if (auto it = s.jsonKinds.find(kind); it != s.jsonKinds.end()) {
            asset = it->second(path, data, full);
        } else {
            Log::Error("Asset \"" + path + "\" (" + file + "): unknown kind \"" + kind + "\"");
        }
    } else {
        for (const auto& [e, loader] : s.fileLoaders) {
            if (e == ext) {
                asset = loader(path, full);
                break;
            }
        }
    }
    // Reached with null for an unknown kind or when a loader returned nothing.
    if (!asset) {
        s.failed.insert(file);
        return nullptr;
    }
    asset->SetPath(path);
    s.cache[file] = asset;
    return asset;
}

}  // namespace

void AssetStore::SetRoot(const std::string& directory) {
    State().root = directory;
    // Cache keys are relative to the root, so old entries would otherwise answer for files in the
    // new directory.
    ClearCache();
}

const std::string& AssetStore::Root() { return State().root; }

// The extension needs its dot, since it is appended directly to the path. Registering it again
// swaps the loader in place and keeps its search position.
void AssetStore::RegisterLoader(const std::string& extension, FileLoader loader) {
    for (auto& [ext, l] : State().fileLoaders) {
        if (ext == extension) {
            l = std::move(loader);
            return;
        }
    }
    State().fileLoaders.emplace_back(extension, std::move(loader));
}

// A later registration replaces the earlier one. "prefab" and "data" are matched before this map
// is consulted, so loaders registered under those names are not called.
void AssetStore::RegisterJsonKind(const std::string& kind, JsonLoader loader) {
    State().jsonKinds[kind] = std::move(loader);
}

std::shared_ptr<Asset> AssetStore::Find(const std::string& path, const std::function<bool(const Asset*)>& accept) {
    if (!SafePath(path)) return nullptr;
    // With an error_code the file test returns false on failure instead of throwing.
    std::error_code ec;
    for (const std::string& ext : Extensions()) {
        if (!fs::is_regular_file(State().root + "/" + path + ext, ec)) continue;
        std::shared_ptr<Asset> a = LoadFile(path, ext);
        // An asset that accept refuses stays cached and the search goes on: with both 080.json and
        // 080.png present, a caller wanting the second type loads both and gets the second.
        if (a && (!accept || accept(a.get()))) return a;
    }
    return nullptr;
}

std::shared_ptr<Asset> AssetStore::Load(const std::string& path, const std::function<bool(const Asset*)>& accept) {
    if (!SafePath(path)) {
        Log::Error("Asset \"" + path + "\": not a valid asset path (relative, no \"..\")");
        return nullptr;
    }
    std::shared_ptr<Asset> a = Find(path, accept);
    if (!a) {
        // Looks at the files again only to choose between the "not found" and "wrong kind or
        // broken" messages.
        bool exists = false;
        std::error_code ec;
        for (const std::string& ext : Extensions()) exists |= fs::is_regular_file(State().root + "/" + path + ext, ec);
        if (!exists) Log::Error("Asset \"" + path + "\" not found under " + State().root);
        else Log::Error("Asset \"" + path + "\" is not of the wanted kind or could not be loaded");
    }
    return a;
}

std::shared_ptr<Prefab> AssetStore::LoadPrefab(const std::string& path) {
    return std::dynamic_pointer_cast<Prefab>(
        Load(path, [](const Asset* a) { return dynamic_cast<const Prefab*>(a) != nullptr; }));
}

// Checks only that a file is there without parsing it, so Load can still fail after this returns
// true.
bool AssetStore::Exists(const std::string& path) {
    if (!SafePath(path)) return false;
    std::error_code ec;
    for (const std::string& ext : Extensions()) {
        if (fs::is_regular_file(State().root + "/" + path + ext, ec)) return true;
    }
    return false;
}

std::vector<std::string> AssetStore::List(const std::string& folder) {
    std::vector<std::string> out;
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    // An empty folder means the root itself, which SafePath would refuse.
    if (!f.empty() && !SafePath(f)) return out;
    const std::string dir = f.empty() ? State().root : State().root + "/" + f;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    const std::vector<std::string> exts = Extensions();
    // The set sorts the names and merges files that share a path, so 080.json and 080.png are
    // listed once.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        for (const std::string& ext : exts) {
            // The strict size test leaves out a file named just ".json", whose asset name would be
            // empty.
            if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
                names.insert(name.substr(0, name.size() - ext.size()));
                break;
            }
        }
    }
    for (const std::string& n : names) out.push_back(f.empty() ? n : f + "/" + n);
    return out;
}

int AssetStore::UnloadUnused() {
    StoreState& s = State();
    int dropped = 0;
    // Dropping one asset can free others it held; repeat until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            // A count of 1 means only the cache holds the asset. If "a.json" is held only by
            // "b.json", the first pass keeps a and drops b, the second drops a, the third changes
            // nothing, and the result is 2.
            if (it->second.use_count() == 1) {
                it = s.cache.erase(it);
                ++dropped;
                changed = true;
            } else {
                ++it;
            }
        }
    }
    // Gives files that failed earlier another chance, for instance after they were edited on disk.
    s.failed.clear();
    return dropped;
}

size_t AssetStore::CachedCount() { return State().cache.size(); }

void AssetStore::ClearCache() {
    State().cache.clear();
    State().failed.clear();
}

// Unlike the asset paths above, file includes its extension. On failure out keeps its old value,
// since parse throws before the assignment.
bool AssetStore::ReadJson(const std::string& file, Json& out) {
    const std::string full = State().root + "/" + file;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        Log::Error("Asset file " + full + " cannot be read");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // The parser's byte position is 1-based. For "{\n  x" failing at x it is 5, so index 4 has
        // one newline before it and the line is 2.
        const size_t line = LineOf(text, e.byte > 0 ? e.byte - 1 : 0);
        Log::Error(file + ":" + std::to_string(line) + ": malformed JSON: " + e.what());
        return false;
    } catch (const Json::exception& e) {
        // Well-formed text the parser still cannot hold, such as a number beyond a double's range.
        Log::Error(file + ": malformed JSON: " + e.what());
        return false;
    }
    return true;
}

namespace detail {
std::shared_ptr<Asset> LoadAssetFor(const std::string& path, const std::function<bool(const Asset*)>& accept) {
    return AssetStore::Load(path, accept);
}
}  // namespace detail

}  // namespace engine
