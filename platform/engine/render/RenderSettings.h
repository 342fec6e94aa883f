#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderBackend.h"

namespace engine {

class Light;

// The scene-wide look: ambient light, fog and the sky behind everything. Reset with each scene.
class RenderSettings {
public:
    static Color ambientLight;
    static float ambientIntensity;
    static bool fog;
    static Color fogColor;
    static float fogStartDistance, fogEndDistance;  // m
    static SkyData sky;
    // The light whose direction the sky's sun follows; none: the first directional light.
    static Ref<Light> sun;
    static void Reset();
};

// Quality levels 0..5 ("Fastest" to "Fantastic"): shadows, draw distance and resolution scale.
class QualitySettings {
public:
    struct Level {
        std::string name;
        bool shadows;
        float shadowDistance;  // m
        float drawDistance;    // m, objects further from a camera are not drawn (capped by its far plane)
        float resolutionScale;  // of the window's pixels
        int pixelLightCount;    // point and spot lights per frame
        int shadowResolution;   // texels of the shadow map's side
    };
    static int GetQualityLevel();
    // Clamped to 0..5 (logged when outside).
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const Level& Current();
    static const std::vector<Level>& Levels();
    static std::vector<std::string> Names();
    static float shadowDistanceOverride;  // < 0: the level's
    static float ShadowDistance();
};

// The screen: the game's picture in the window's drawable area (or the headless stand-in size). The
// game is laid out landscape: a portrait window (taller than wide) shows the whole 16:9 picture across
// its width, centred between black bars, and points of the window reach the game through that box.
class Screen {
public:
    // The game's picture, pixels.
    static int Width();
    static int Height();
    // The window's drawable area (or the headless stand-in), pixels.
    static int WindowWidth();
    static int WindowHeight();
    // True when the picture is letterboxed inside a portrait window.
    static bool Letterboxed();
    // The picture's bottom-left corner in the window, pixels from the window's bottom-left.
    static int PictureX();
    static int PictureY();
    // A point of the window (pixels from its bottom-left) as a point of the picture; a point on a bar
    // lies outside 0..Width x 0..Height, so it reaches no control.
    static Vec2 FromWindow(Vec2 windowPoint);
    static bool FullScreen();
    static void SetFullScreen(bool fullScreen);
    static void SetResolution(int width, int height, bool fullScreen);
    static float Dpi();
    // Size used without a window (the null back end); default 1280 x 720.
    static void SetHeadlessSize(int width, int height);
};

}  // namespace engine
