#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Texture;
class Texture2D;
}  // namespace engine

// The race front end's splash: the logo fades in over the background, stays, fades out, and then the
// next scene loads. Times count from the start of the application, not of the scene.
class InitialSceneLoader : public engine::Component {
    KESTREL_COMPONENT(InitialSceneLoader, engine::Component)
public:
    std::shared_ptr<engine::Texture> initialLogo;
    float logoDisplayTime = 8.0f;  // s fully shown
    float fadeTime = 1.5f;         // s of the fade-in and of the fade-out
    engine::Color backGroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Vec2 textureSize{250.0f, 250.0f};  // GUI pixels
    std::string nextSceneName = "CarChooseScene";
    std::shared_ptr<engine::Texture2D> backGround;

    // The logo's opacity at t seconds since the application started; `full` while it is fully shown.
    float LogoAlpha(float t, float full) const;

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    bool loading_ = false;
};
