#pragma once

// The first circuit loaded from the race runner's kept settings, without the fly-over, for the race
// benchmarks. `adjust` changes the settings before the scene loads. False when the circuit or its
// settings cannot be loaded.
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/RaceRunner.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"

template <class Adjust>
bool LoadBenchCircuit(Adjust&& adjust) {
    engine::Engine::Get().Reset();
    engine::AssetStore::SetRoot(KESTREL_ASSETS);
    engine::Random::Seed(1);
    engine::Log::SetEcho(false);
    auto prefab = engine::AssetStore::LoadPrefab(RaceRunner::kSettingsAsset);
    engine::SceneObject* object = prefab ? engine::Instantiate(*prefab) : nullptr;
    auto* settings = object ? object->GetComponent<ZUVOLevelLoadVariables>() : nullptr;
    if (!settings) return false;
    settings->destroy = false;
    settings->SetDontDestroyOnLoad(false);
    settings->initialPreviewOnRace = false;
    adjust(*settings);
    return engine::SceneManager::LoadSceneNow(RaceRunner::kFirstTrack);
}
