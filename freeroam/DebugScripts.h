#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Font;
class Material;
class Mesh;
class ParticleSystem;
class SceneObject;
class Texture2D;
class Transform;
}  // namespace engine
namespace widgets {
class Widget;
}

// Tools for trying scenes out on a desktop, and components that old scene data still carries. The
// game's own scenes need none of them; scenes that carry them keep working.

// A free-flying camera: the mouse looks, the movement axes fly, shift is fast, control slow, E and Q
// climb and sink.
class Camera_Flyby : public engine::Component {
    KESTREL_COMPONENT(Camera_Flyby, engine::Component)

public:
    float cameraSensitivity = 400.0f;
    float climbSpeed = 100.0f;       // m/s
    float normalMoveSpeed = 100.0f;  // m/s
    float slowMoveFactor = 0.25f;
    float fastMoveFactor = 4.0f;
    float rotationX = 0.0f, rotationY = 0.0f;  // degrees

    void Start() override;
    void Update() override;
};

// Orbits a target with the mouse, easing towards the goal.
class CFMMouseOrbit : public engine::Component {
    KESTREL_COMPONENT(CFMMouseOrbit, engine::Component)

public:
    engine::Ref<engine::Transform> target;
    float distance = 10.0f;  // m
    engine::Vec3 targetOffset{0.0f};
    float xSpeed = 250.0f, ySpeed = 120.0f;
    int yMinLimit = -20, yMaxLimit = 80;  // degrees
    float x = 0.0f, y = 0.0f;             // degrees

    // An angle brought back by one turn when it is beyond ±360, then clamped.
    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;
};

// A pause menu on the escape key, drawn by the immediate-mode GUI.
class PauseMenu : public engine::Component {
    KESTREL_COMPONENT(PauseMenu, engine::Component)

public:
    std::string mainMenuSceneName;
    std::shared_ptr<engine::Font> pauseMenuFont;
    int fontSize = 16;
    bool pauseEnabled = false;
    bool showGraphicsDropDown = false;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

// The f9 key saves a numbered screenshot into the working folder, never over an earlier one.
class TakeScreenshot : public engine::Component {
    KESTREL_COMPONENT(TakeScreenshot, engine::Component)

public:
    int screenshotCount = 0;

    // The next free name ("screenshot" + n + ".png"), counting on from screenshotCount.
    std::string NextName();
    void Update() override;
};

// Builds a terrain mesh from a height map (its red channel), at start and after RebuildTerrain is set.
class MeshFromHeightMap : public engine::Component {
    KESTREL_COMPONENT(MeshFromHeightMap, engine::Component)

public:
    std::shared_ptr<engine::Texture2D> HeightMap;
    std::shared_ptr<engine::Mesh> thisMesh;
    float MaxHeight = 30.0f;  // m
    std::vector<engine::Vec3> verts;
    std::vector<int> tris;
    std::vector<engine::Vec2> uvs;
    int VertCount = 0;
    bool RebuildTerrain = false;

    void Build();
    void Start() override;
    void Update() override;
};

// Colours a material with the colour shown by a picker's swatch.
class testcolorsetter : public engine::Component {
    KESTREL_COMPONENT(testcolorsetter, engine::Component)

public:
    std::shared_ptr<engine::Material> mat;
    engine::Ref<widgets::Widget> colorPicker;

    void SetColor();
};

// A range annotation for a float field, kept for the data that names it.
struct MinMaxRangeAttribute {
    float minLimit, maxLimit;
    MinMaxRangeAttribute(float min, float max) : minLimit(min), maxLimit(max) {}
};

// Components without behaviour that scene data may carry.
class FrontController : public engine::Component {
    KESTREL_COMPONENT(FrontController, engine::Component)

public:
    std::vector<engine::Ref<engine::SceneObject>> fronts;
};

class UIRootPartKeeper : public engine::Component {
    KESTREL_COMPONENT(UIRootPartKeeper, engine::Component)

public:
    engine::Ref<engine::SceneObject> gamePlayParent, pauseParent, shopEnterParent, controllerArrows,
        controllerSteering, controllerAccelerometer;
};

class ParticleSimulator : public engine::Component {
    KESTREL_COMPONENT(ParticleSimulator, engine::Component)

public:
    std::vector<engine::Ref<engine::ParticleSystem>> ps;
};

class DestroyObjectButton : public engine::Component {
    KESTREL_COMPONENT(DestroyObjectButton, engine::Component)
};

class qb_Object : public engine::Component {
    KESTREL_COMPONENT(qb_Object, engine::Component)
};

class LoadNSave1 : public engine::Component {
    KESTREL_COMPONENT(LoadNSave1, engine::Component)

public:
    std::map<std::string, std::string> events;
};
