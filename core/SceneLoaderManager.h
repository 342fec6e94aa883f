#pragma once

#include <string>

#include "platform/engine/Component.h"

// The manager of the transition scene "SceneLoader". When created it paces the adverts; when it starts
// it releases what the previous scene left behind, re-reads the current car into TheManager and loads
// the target scene.
class SceneLoaderManager : public engine::Component {
    KESTREL_COMPONENT(SceneLoaderManager, engine::Component)

public:
    // The scene to load next; set by SceneOpenerButton. Lives for the app run.
    static inline std::string sceneNameToLoad;
    // Advert pacing counter: 1 after a transition that showed the engine's advert, 0 after one that
    // showed the interstitial. Lives for the app run.
    static inline int count = 0;

    void Awake() override;
    void Start() override;

    // Unless "GameStatus" is 2: counts the transition and shows one advert (the engine service's on
    // odd counts, the advertising manager's interstitial on even ones, which resets the count).
    static void PaceAdverts();
    // sceneNameToLoad when it names a game scene that exists; otherwise "MainGarage" with an error.
    static std::string TargetScene();

    static constexpr const char* kFallbackScene = "MainGarage";
};
