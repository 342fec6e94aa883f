/*
 * Gathers small scene tools that work independently of one another: two mouse-driven cameras, a
 * pause menu, a screenshot key, a terrain builder and a colour setter, beside components that are
 * only registered. The cameras, the menu and the screenshot key poll input every frame, while the
 * terrain is rebuilt only on request and the colour is set only when called. PauseMenu reaches
 * beyond its own object, because it changes the engine's time scale and listener volume.
 */
#include "freeroam/DebugScripts.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/canvas/Font.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Texture.h"
#include "platform/widgets/Widget.h"

using engine::Input;
using engine::Mathf;
using engine::QuatOps;
using engine::Vec3;

KESTREL_REGISTER(Camera_Flyby) {
    KESTREL_FIELDS(Camera_Flyby, cameraSensitivity, climbSpeed, normalMoveSpeed, slowMoveFactor,
                   fastMoveFactor, rotationX, rotationY);
}
KESTREL_REGISTER(CFMMouseOrbit) {
    KESTREL_FIELDS(CFMMouseOrbit, target, distance, targetOffset, xSpeed, ySpeed, yMinLimit, yMaxLimit, x, y);
    KESTREL_METHODS(CFMMouseOrbit, ClampAngle);
}
KESTREL_REGISTER(PauseMenu) {
    KESTREL_FIELDS(PauseMenu, mainMenuSceneName, pauseMenuFont, fontSize, pauseEnabled, showGraphicsDropDown);
}
KESTREL_REGISTER(TakeScreenshot) {
    KESTREL_FIELDS(TakeScreenshot, screenshotCount);
    KESTREL_METHODS(TakeScreenshot, NextName);
}
KESTREL_REGISTER(MeshFromHeightMap) {
    KESTREL_FIELDS(MeshFromHeightMap, HeightMap, thisMesh, MaxHeight, verts, tris, uvs, VertCount,
                   RebuildTerrain);
    KESTREL_METHODS(MeshFromHeightMap, Build);
}
KESTREL_REGISTER(testcolorsetter) {
    KESTREL_FIELDS(testcolorsetter, mat, colorPicker);
    KESTREL_METHODS(testcolorsetter, SetColor);
}
KESTREL_REGISTER(FrontController) {
    KESTREL_FIELDS(FrontController, fronts);
}
KESTREL_REGISTER(UIRootPartKeeper) {
    KESTREL_FIELDS(UIRootPartKeeper, gamePlayParent, pauseParent, shopEnterParent, controllerArrows,
                   controllerSteering, controllerAccelerometer);
}
KESTREL_REGISTER(ParticleSimulator) {
    KESTREL_FIELDS(ParticleSimulator, ps);
}
KESTREL_REGISTER(DestroyObjectButton) {}
KESTREL_REGISTER(qb_Object) {}
KESTREL_REGISTER(LoadNSave1) {}  // its table of events is never read

// ---- Free-flying camera -----------------------------------------------------------------------------

void Camera_Flyby::Start() {
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
}

void Camera_Flyby::Update() {
    const float dt = engine::Time::DeltaTime();
    // The angles accumulate here and the rotation is rebuilt from them, so nothing is read back
    // from the transform. An axis value of 0.5 at sensitivity 400 over 0.02 s adds 4 degrees.
    rotationX += Input::GetAxis("Mouse X") * cameraSensitivity * dt;
    rotationY += Input::GetAxis("Mouse Y") * cameraSensitivity * dt;
    // Stopping at straight up and straight down keeps the view from tipping over backwards; the
    // yaw may run on without a limit.
    rotationY = Mathf::Clamp(rotationY, -90.0f, 90.0f);
    engine::Transform* t = transform();
    // The order matters: pitch is applied first, about the camera's own side axis, then yaw about
    // the world's up axis. Swapped, looking around while pitched would roll the horizon.
    t->SetLocalRotation(QuatOps::AngleAxis(rotationX, engine::kVecUp) *
                        QuatOps::AngleAxis(rotationY, Vec3(-1.0f, 0.0f, 0.0f)));

    float speed = normalMoveSpeed;
    // Shift wins when both keys are held. From 100 m/s the defaults give 400 with shift and 25
    // with control; climbing with E and Q uses climbSpeed and is not scaled.
    if (Input::GetKey("left shift") || Input::GetKey("right shift")) {
        speed *= fastMoveFactor;
    } else if (Input::GetKey("left ctrl") || Input::GetKey("right ctrl")) {
        speed *= slowMoveFactor;
    }
    // The moves come after the new rotation is set, so flight follows this frame's view. The
    // contributions simply add up, so flying diagonally is faster than along one axis.
    Vec3 at = t->GetPosition();
    at += t->Forward() * speed * Input::GetAxis("Vertical") * dt;
    at += t->Right() * speed * Input::GetAxis("Horizontal") * dt;
    if (Input::GetKey("e")) at += t->Up() * climbSpeed * dt;
    if (Input::GetKey("q")) at -= t->Up() * climbSpeed * dt;
    t->SetPosition(at);
}

// ---- Mouse orbit ------------------------------------------------------------------------------------

float CFMMouseOrbit::ClampAngle(float angle, float min, float max) {
    // Only one turn is taken off, so -370 becomes -10. An angle of 300 lies within a turn and is
    // not read as -60: with limits -20 and 80 it ends at 80.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void CFMMouseOrbit::Start() {
    const Vec3 angles = transform()->GetEulerAngles();
    // x holds the yaw and y the pitch, after the mouse axes that drive them, hence the crossed
    // assignment. Taking them from the transform starts the orbit from the view the scene gave it.
    x = angles.y;
    y = angles.x;
    // Physics would otherwise turn the body against the rotation that LateUpdate sets.
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>())
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
}

void CFMMouseOrbit::LateUpdate() {
    const engine::Transform* t = target.Get();
    if (!t) return;
    // The step is a fixed 0.02 rather than the frame time: an axis value of 1 turns by 5 degrees
    // sideways or 2.4 degrees in pitch at the default speeds.
    x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const engine::Quat goal = QuatOps::Euler(y, x, 0.0f);
    // The goal lies distance behind the target along the goal's own line of view. targetOffset is
    // added unrotated, in world axes. With both angles 0, distance 10 and no offset, it is the
    // target's position plus (0, 0, -10).
    const Vec3 goalPosition = goal * Vec3(0.0f, 0.0f, -distance) + t->GetPosition() + targetOffset;
    // Each frame covers a share of what remains, 0.04 of it at 0.02 s, so the camera trails the
    // goal and slows as it nears it.
    const float blend = 2.0f * engine::Time::DeltaTime();
    transform()->SetRotation(QuatOps::Slerp(transform()->GetRotation(), goal, blend));
    transform()->SetPosition(engine::VecOps::Slerp(transform()->GetPosition(), goalPosition, blend));
}

// ---- Escape-key pause menu --------------------------------------------------------------------------

void PauseMenu::Start() {
    pauseEnabled = false;
    // Time scale and volume belong to the engine, not the scene. The Main Menu button loads a
    // scene while both are 0, so they are put back here when a scene with this component starts.
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
}

void PauseMenu::Update() {
    if (!Input::GetKeyDown("escape")) return;
    pauseEnabled = !pauseEnabled;
    engine::Time::SetTimeScale(pauseEnabled ? 0.0f : 1.0f);
    engine::AudioListener::SetVolume(pauseEnabled ? 0.0f : 1.0f);
}

void PauseMenu::OnGUI() {
    if (!pauseEnabled) return;
    using engine::GUI;
    using engine::Rect;
    const int w = engine::Screen::Width() / 2, h = engine::Screen::Height() / 2;
    const auto at = [](int px, int py, int width, int height) {
        return Rect(static_cast<float>(px), static_cast<float>(py), static_cast<float>(width),
                    static_cast<float>(height));
    };
    // These are copies, so the font and size below apply to this menu and leave the shared skin
    // alone.
    engine::GUIStyle box = GUI::Skin().box, button = GUI::Skin().button;
    box.font = button.font = pauseMenuFont;
    button.fontSize = fontSize;
    // On a 1280 x 720 screen the box spans (540, 260) to (790, 460). The three buttons start at
    // 310, 360 and 410 and fill it below the title.
    GUI::Box(at(w - 100, h - 100, 250, 200), engine::GUIContent("Pause Menu"), box);
    if (GUI::Button(at(w - 100, h - 50, 250, 50), engine::GUIContent("Main Menu"), button))
        engine::SceneManager::LoadScene(mainMenuSceneName);
    if (GUI::Button(at(w - 100, h, 250, 50), engine::GUIContent("Change Graphics Quality"), button))
        showGraphicsDropDown = !showGraphicsDropDown;
    if (showGraphicsDropDown) {
        // The position in this list is the level handed to the engine, so the names must stay in
        // level order and the loop bound must match their number.
        static const char* kLevels[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        for (int level = 0; level < 6; ++level) {
            if (GUI::Button(at(w + 150, h + 50 * level, 250, 50), engine::GUIContent(kLevels[level]), button))
                engine::QualitySettings::SetQualityLevel(level);
        }
        if (Input::GetKeyDown("escape")) showGraphicsDropDown = false;
    }
    if (GUI::Button(at(w - 100, h + 50, 250, 50), engine::GUIContent("Quit Game"), button))
        engine::Engine::Get().RequestQuit(0);
}

// ---- Screenshot key ---------------------------------------------------------------------------------

std::string TakeScreenshot::NextName() {
    std::string name;
    do {
        // Counting before the test makes the first name screenshot1.png, and gives two calls
        // different names even if the first file is not written yet. With 1 and 2 already in the
        // folder, the result is screenshot3.png.
        ++screenshotCount;
        name = "screenshot" + std::to_string(screenshotCount) + ".png";
    } while (std::filesystem::exists(name));
    return name;
}

void TakeScreenshot::Update() {
    if (!Input::GetKeyDown("f9")) return;
    const std::string name = NextName();
    if (engine::RenderSystem* renderer = engine::RenderSystem::Get()) {
        renderer->RequestScreenshot(name);
    } else {
        engine::Log::Warning("TakeScreenshot: no renderer runs; \"" + name + "\" was not saved");
    }
}

// ---- Height-map terrain -----------------------------------------------------------------------------

void MeshFromHeightMap::Start() {
    Build();
}

void MeshFromHeightMap::Update() {
    if (!RebuildTerrain) return;
    // Clearing the flag first gives one build per request, even when Build returns early.
    RebuildTerrain = false;
    Build();
}

void MeshFromHeightMap::Build() {
    const engine::Texture2D* map = HeightMap.get();
    if (!map) return;
    const int w = map->Width(), h = map->Height();
    // A cell needs two pixels each way; a smaller map leaves the previous mesh in place.
    if (w < 2 || h < 2) return;
    VertCount = w * h;
    verts.assign(static_cast<size_t>(VertCount), Vec3(0.0f));
    uvs.assign(static_cast<size_t>(VertCount), engine::Vec2(0.0f));
    // Each cell between four neighbouring pixels takes two triangles: a 4 x 3 map has 12 vertices,
    // 6 cells and 36 indices.
    tris.assign(static_cast<size_t>((w - 1) * (h - 1) * 6), 0);
    const Vec3 own = transform()->GetPosition();
    const Vec3 origin(own.x - static_cast<float>(w / 2), 0.0f, own.z - static_cast<float>(h / 2));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // Pixels are numbered row by row, so k % w gives x back and k / w gives y.
            const int k = y * w + x;
            // Pixel k counts rows up from the bottom, as the vertices do.
            const float height = Mathf::Lerp(0.0f, MaxHeight, map->GetPixel(k % w, k / w).r);
            // The pixel's row runs along X and its column along Z, and the winding below relies on
            // that. With MaxHeight 30, a red of 0.5 stands 15 high.
            verts[static_cast<size_t>(k)] =
                origin + Vec3(static_cast<float>(y), height, static_cast<float>(x));
            uvs[static_cast<size_t>(k)] = engine::Vec2(static_cast<float>(x) / static_cast<float>(w),
                                                       static_cast<float>(y) / static_cast<float>(w));
        }
    }
    for (int c = 0; c < w - 1; ++c) {
        for (int row = 0; row < h - 1; ++row) {
            const int b = row * w + c;
            // A row has w - 1 cells but w vertices, so the two indices advance differently. For w
            // = 4, row 1 and column 2, b is 6 and the cell fills slots 30 to 35.
            const size_t at = static_cast<size_t>(6 * (row * (w - 1) + c));
            // That cell gives 10, 6, 11 and 6, 7, 11. Both triangles wind the same way, so their
            // normals agree; reordering one would flip it.
            const int six[6] = {b + w, b, b + w + 1, b, b + 1, b + w + 1};
            for (int n = 0; n < 6; ++n) tris[at + static_cast<size_t>(n)] = six[n];
        }
    }
    // Each build makes a new mesh, so a holder of the earlier one keeps it unchanged.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = verts;
    mesh->uv = uvs;
    mesh->SetTriangles(std::vector<uint32_t>(tris.begin(), tris.end()));
    mesh->RecalculateBounds();
    // Normals derive from vertices and triangles, so both must be set by now.
    mesh->RecalculateNormals();
    thisMesh = mesh;
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(mesh);
}

// ---- Colour test ------------------------------------------------------------------------------------

void testcolorsetter::SetColor() {
    const widgets::Widget* swatch = colorPicker.Get();
    // Copies the colour as it is now; a later change of the swatch needs another call.
    if (mat && swatch) mat->color = swatch->color;
}
