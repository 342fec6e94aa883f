// Processes a track scene ahead of the race: computes the per-point arrays of its racing line, limit
// lines, pit line and sub-tracks and writes them into a copy of the scene, which then starts without
// processing its track.
//   kestrel_process_track <in>/Scenes/Name.json <out.json>
// The input's folder above "Scenes" is the asset root the scene's references are read from.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "racing/ai/track/TrackBake.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <assets>/Scenes/Name.json <out.json>\n";
        return 2;
    }
    const std::filesystem::path in = argv[1], out = argv[2];
    std::ifstream source(in);
    if (!source) {
        std::cerr << "cannot read " << in << "\n";
        return 1;
    }
    engine::Json scene = engine::Json::parse(source, nullptr, false);
    if (scene.is_discarded() || !scene.is_object()) {
        std::cerr << in << " is not a scene\n";
        return 1;
    }
    const std::string name = in.stem().string();
    engine::Engine::Get().Reset();
    // The source is not processed yet: what its start logs about that is expected here.
    engine::Log::SetEcho(false);
    engine::AssetStore::SetRoot(in.parent_path().parent_path().string());
    if (!engine::SceneManager::LoadSceneNow(name)) {
        std::cerr << "cannot load scene " << name << " from " << in.parent_path().parent_path() << "\n";
        return 1;
    }
    std::string report;
    const bool ok = track::BakeTrack(scene, report);
    engine::Engine::Get().Reset();
    if (!ok) {
        std::cerr << name << ": " << report << "\n";
        return 1;
    }
    std::filesystem::create_directories(out.parent_path().empty() ? "." : out.parent_path());
    std::ofstream file(out);
    file << scene.dump(1) << "\n";
    if (!file) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::cout << out.string() << ": " << report << "\n";
    return 0;
}
