/*
 * Draws the splash and decides when it ends. The logo's opacity and the scene change both read the
 * real time since startup, so they follow one timeline even if this scene came up late.
 */
#include "racing/race/frontend/InitialSceneLoader.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/render/Texture.h"

using engine::GUI;

KESTREL_REGISTER(InitialSceneLoader) {
    KESTREL_FIELDS(InitialSceneLoader, initialLogo, logoDisplayTime, fadeTime, backGroundColor, textureSize,
                   nextSceneName);
}

void InitialSceneLoader::Start() {
    backGround = std::make_shared<engine::Texture2D>(2, 2, engine::Color(1.0f));
    backGround->SetPixel(0, 0, backGroundColor);
    backGround->SetPixel(1, 1, backGroundColor);
    backGround->Apply();
}

// With the default times, t = 0.75 gives 0.5, 1.5 to 9.5 gives `full`, 10.25 gives 0.5 again and
// 11 gives 0. The clamp holds it at 0 afterwards, while the next scene is still loading.
float InitialSceneLoader::LogoAlpha(float t, float full) const {
    if (t < fadeTime) return fadeTime > 0.0f ? t / fadeTime : 1.0f;
    if (t > fadeTime + logoDisplayTime) {
        const float out = fadeTime > 0.0f ? 1.0f - (t - (logoDisplayTime + fadeTime)) / fadeTime : 0.0f;
        return std::clamp(out, 0.0f, 1.0f);
    }
    return full;
}

void InitialSceneLoader::Update() {
    if (loading_ || engine::Time::RealtimeSinceStartup() - (logoDisplayTime + 2.0f * fadeTime) <= 0.0f)
        return;
    // Set before the name is checked, so a missing scene is logged once and not on every frame.
    loading_ = true;
    if (!engine::SceneManager::SceneExists(nextSceneName)) {
        engine::Log::Error("The splash's next scene \"" + nextSceneName + "\" does not exist");
        return;
    }
    engine::SceneManager::LoadScene(nextSceneName);
}

void InitialSceneLoader::OnGUI() {
    const engine::Vec2 screen = engine::Canvas2D::ScreenSize();
    // GUI::color is shared drawing state, so the caller's value is kept and put back at the end.
    const engine::Color kept = GUI::color;
    GUI::color = backGroundColor;
    GUI::DrawTexture(engine::Rect(0.0f, 0.0f, screen.x, screen.y), backGround);
    GUI::color = kept;
    if (initialLogo) {
        engine::Color c = kept;
        c.a = LogoAlpha(engine::Time::RealtimeSinceStartup(), kept.a);
        GUI::color = c;
        GUI::DrawTexture(engine::Rect((screen.x - textureSize.x) * 0.5f, (screen.y - textureSize.y) * 0.5f,
                                      textureSize.x, textureSize.y),
                         initialLogo);
    }
    GUI::color = kept;
}
