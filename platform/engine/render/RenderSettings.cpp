/*
 * Keeps the scene look, the quality level and the screen size as process-wide statics, with no
 * locking. Quality questions are answered from one table of levels, indexed by a number that the
 * setter keeps in range. Screen sizes come from the open window, or from a stored headless size
 * when there is none. The picture's box is worked out from those sizes on each call, so a resize
 * needs no refresh.
 */
#include "platform/engine/render/RenderSettings.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Window.h"

namespace engine {

Color RenderSettings::ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
float RenderSettings::ambientIntensity = 1.0f;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.6f, 0.65f, 0.7f, 1.0f};
float RenderSettings::fogStartDistance = 100.0f;
float RenderSettings::fogEndDistance = 600.0f;
SkyData RenderSettings::sky;
Ref<Light> RenderSettings::sun;

// Repeats the initial values above by hand, so a default changed in one place must be changed in
// the other.
void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.37f, 0.42f, 1.0f};
    ambientIntensity = 1.0f;
    fog = false;
    fogColor = {0.6f, 0.65f, 0.7f, 1.0f};
    fogStartDistance = 100.0f;
    fogEndDistance = 600.0f;
    sky = SkyData{};
    sun = Ref<Light>();
}

namespace {
int gQuality = 3;
int gHeadlessW = 1280, gHeadlessH = 720;
bool gHeadlessFull = false;
}  // namespace

float QualitySettings::shadowDistanceOverride = -1.0f;

const std::vector<QualitySettings::Level>& QualitySettings::Levels() {
    static const std::vector<Level> levels = {
        {"Fastest", false, 0.0f, 150.0f, 0.5f, 0, 512},
        {"Fast", false, 0.0f, 250.0f, 0.75f, 1, 512},
        {"Simple", true, 30.0f, 400.0f, 1.0f, 2, 1024},
        {"Good", true, 50.0f, 600.0f, 1.0f, 4, 1024},
        {"Beautiful", true, 80.0f, 1000.0f, 1.0f, 6, 2048},
        {"Fantastic", true, 120.0f, 2000.0f, 1.0f, 7, 2048},
    };
    return levels;
}

int QualitySettings::GetQualityLevel() { return gQuality; }

void QualitySettings::SetQualityLevel(int level, bool) {
    const int n = static_cast<int>(Levels().size());
    if (level < 0 || level >= n) {
        Log::Warning("QualitySettings: level " + std::to_string(level) + " is outside 0.." + std::to_string(n - 1) +
                     "; clamped");
        // Current() indexes the table unchecked, so gQuality has to stay in range: 9 becomes 5 and
        // -2 becomes 0.
        level = std::clamp(level, 0, n - 1);
    }
    gQuality = level;
}

const QualitySettings::Level& QualitySettings::Current() { return Levels()[gQuality]; }

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> names;
    for (const Level& l : Levels()) names.push_back(l.name);
    return names;
}

float QualitySettings::ShadowDistance() {
    // Zero is a real override; only a negative value falls back to the level.
    return shadowDistanceOverride >= 0.0f ? shadowDistanceOverride : Current().shadowDistance;
}

int Screen::WindowWidth() { return Window::IsOpen() ? Window::Width() : gHeadlessW; }
int Screen::WindowHeight() { return Window::IsOpen() ? Window::Height() : gHeadlessH; }
bool Screen::Letterboxed() { return WindowHeight() > WindowWidth(); }
int Screen::Width() { return WindowWidth(); }
// Adding 8 rounds to the nearest pixel: a 1080 x 1920 window gives (9720 + 8) / 16 = 608.
int Screen::Height() {
    // 16:9 across the width of a portrait window.
    return Letterboxed() ? std::max(1, (WindowWidth() * 9 + 8) / 16) : WindowHeight();
}
int Screen::PictureX() { return 0; }
// That same window leaves (1920 - 608) / 2 = 656 pixels below the picture. An odd leftover pixel
// goes to the top bar.
int Screen::PictureY() { return Letterboxed() ? (WindowHeight() - Height()) / 2 : 0; }
Vec2 Screen::FromWindow(Vec2 windowPoint) {
    return windowPoint - Vec2(static_cast<float>(PictureX()), static_cast<float>(PictureY()));
}
bool Screen::FullScreen() { return Window::IsOpen() ? Window::IsFullScreen() : gHeadlessFull; }

void Screen::SetFullScreen(bool fullScreen) {
    if (Window::IsOpen()) Window::SetFullScreen(fullScreen);
    // Stored with a window open too, so FullScreen() still has an answer once the window closes.
    gHeadlessFull = fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen: refusing a resolution of " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    if (Window::IsOpen()) {
        Window::SetSize(width, height);
        Window::SetFullScreen(fullScreen);
    } else {
        SetHeadlessSize(width, height);
        gHeadlessFull = fullScreen;
    }
}

float Screen::Dpi() { return 96.0f; }

void Screen::SetHeadlessSize(int width, int height) {
    gHeadlessW = std::max(1, width);
    gHeadlessH = std::max(1, height);
}

}  // namespace engine
