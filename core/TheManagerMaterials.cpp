// The shared car materials: loading, painting from the stored configuration, merging part materials
// into the canonical ones, and the brake-light glow.
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Texture.h"

using engine::Color;
using engine::Material;

namespace {

// These strings are the shader property names that the setters below pass to the materials; they
// have to match the shader's own spelling exactly.
const std::string kGlossiness = "_Glossiness";
const std::string kReflectionGlossiness = "_ReflectionGlossiness";
const std::string kMetallic = "_Metallic";
const std::string kOverlayTexture = "_OverlayMainTex";
const std::string kOverlayColor = "_OverlayColor";
const std::string kEmissionColor = "_EmissionColor";

// A failed load comes back as a null handle and is stored like that by LoadSharedMaterials, which
// is why the painting, merging and glow code tests a handle before using it.
TheManager::MaterialHandle LoadMaterial(const std::string& path) {
    return engine::AssetStore::Load<Material>(path);  // nullptr after a logged error
}

// The key is built from TheManager::currentCar at the moment of the call, so currentCar has to
// name the wanted car before painting starts; otherwise another car's configuration is read.
Color CarColor(const std::string& name) {
    return PrefsCodec::GetColor(CarKey(TheManager::currentCar, name));
}
float CarFloat(const std::string& name) {
    return engine::Prefs::GetFloat(CarKey(TheManager::currentCar, name));
}

// A paintable material and the part word of its keys ("Current" + part + "Color" ...).
struct Paint {
    // Points at the TheManager handle itself, not at the material. The table is built once, while
    // LoadSharedMaterials may replace the handles later; through the pointer the table sees the
    // newly loaded material.
    TheManager::MaterialHandle* material;
    const char* part;
};

// The twelve paintable materials in painting order.
const std::vector<Paint>& Paints() {
    // Built on the first call and kept. It stores addresses of static members, which stay valid
    // for the whole run, so a reload of the materials needs no rebuild.
    static const std::vector<Paint> paints = {{&TheManager::backBumperMat, "RearBumper"},
                                              {&TheManager::frontBumperMat, "FrontBumper"},
                                              {&TheManager::sidePanelMat, "SideSkirts"},
                                              {&TheManager::wideBodyMat, "WideBody"},
                                              {&TheManager::doorMat, "Doors"},
                                              {&TheManager::hoodMat, "Hood"},
                                              {&TheManager::roofMat, "Roof"},
                                              {&TheManager::bagMat, "TrunkLid"},
                                              {&TheManager::spoilerMat, "Spoiler"},
                                              {&TheManager::hoodInletMat, "HoodInlet"},
                                              {&TheManager::roofScoopMat, "RoofScoop"},
                                              {&TheManager::caliperMat, "Caliper"}};
    return paints;
}

// The seven materials that carry the vinyl overlay.
std::vector<Material*> VinylMaterials() {
    // The raw pointers are borrowed from the handles, so the list is made anew for each painting
    // and must not be kept across a reload. Materials that failed to load are left out, which
    // spares the caller a null test.
    std::vector<Material*> out;
    for (const TheManager::MaterialHandle* m :
         {&TheManager::backBumperMat, &TheManager::frontBumperMat, &TheManager::wideBodyMat,
          &TheManager::doorMat, &TheManager::hoodMat, &TheManager::roofMat, &TheManager::bagMat}) {
        if (*m) out.push_back(m->get());
    }
    return out;
}

// Compares the squared distance over all four channels, alpha included, with 1e-10, which is a
// distance of 0.00001. A single channel off by 0.000005 gives 2.5e-11 and counts as equal; one off
// by 0.00002 gives 4e-10 and does not.
bool SameColor(Color a, Color b) {
    const Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

// Puts canonical into every slot of go's active renderers whose material has canonical's shader and
// its current main colour.
void MergeInto(engine::SceneObject* go, const TheManager::MaterialHandle& canonical, const char* operation) {
    if (!go) {
        engine::Log::Warning(std::string(operation) + ": no part to merge");
        return;
    }
    if (!canonical) {
        engine::Log::Warning(std::string(operation) + ": the canonical material is not loaded; " +
                             go->GetName() + " keeps its materials");
        return;
    }
    const std::vector<engine::MeshRenderer*> renderers = go->GetComponentsInChildren<engine::MeshRenderer>();
    // The loop counters are the shared members TheManager::ii and TheManager::i, so a call changes
    // them for the rest of the program, and code called from the loop body must not write them.
    for (TheManager::ii = 0; TheManager::ii < static_cast<int>(renderers.size()); ++TheManager::ii) {
        engine::MeshRenderer* r = renderers[static_cast<size_t>(TheManager::ii)];
        // This is a copy of the renderer's slot list. Changing it has no effect on the renderer
        // until SetSharedMaterials hands it back.
        std::vector<TheManager::MaterialHandle> slots = r->sharedMaterials;
        for (TheManager::i = 0; TheManager::i < static_cast<int>(slots.size()); ++TheManager::i) {
            const TheManager::MaterialHandle& m = slots[static_cast<size_t>(TheManager::i)];
            if (!m) continue;  // empty slots stay empty
            // The canonical colour is read at call time, so the result depends on the paint
            // applied before the merge. A part's material that differs in colour stays separate
            // even with the same shader.
            if (m->GetShader() != canonical->GetShader() || !SameColor(m->color, canonical->color)) continue;
            // From here m, a reference into slots, names the canonical material and no longer the
            // replaced one. The slot now follows later changes to the canonical material.
            slots[static_cast<size_t>(TheManager::i)] = canonical;
            // Written back only after a replacement, so a renderer without a match is left
            // untouched.
            r->SetSharedMaterials(slots);
        }
    }
}

}  // namespace

// Needs currentCarID for the brake-light path. Loading replaces the handles but does not paint;
// SetPartColors has to run afterwards for the stored configuration to show.
void TheManager::LoadSharedMaterials() {
    backBumperMat = LoadMaterial("CarMaterials/carpaint_backbumper");
    frontBumperMat = LoadMaterial("CarMaterials/carpaint_frontbumper");
    sidePanelMat = LoadMaterial("CarMaterials/carpaint_sidepanel");
    wideBodyMat = LoadMaterial("CarMaterials/carpaint_widebody");
    hoodMat = LoadMaterial("CarMaterials/carpaint_hood");
    roofMat = LoadMaterial("CarMaterials/carpaint_roof");
    bagMat = LoadMaterial("CarMaterials/carpaint_bag");
    spoilerMat = LoadMaterial("CarMaterials/carpaint_spoiler");
    doorMat = LoadMaterial("CarMaterials/carpaint_door");
    hoodInletMat = LoadMaterial("CarMaterials/carpaint_hoodinlet");
    roofScoopMat = LoadMaterial("CarMaterials/carpaint_roofscoop");
    backWindowMat = LoadMaterial("CarMaterials/carpaint_windows_back");
    frontWindowMat = LoadMaterial("CarMaterials/carpaint_windows_front");
    sideWindowMat = LoadMaterial("CarMaterials/carpaint_windows_side");
    sideBackWindowMat = LoadMaterial("CarMaterials/carpaint_windows_sideback");
    rimMat = LoadMaterial("CarMaterials/rim");
    tireSideMat = LoadMaterial("CarMaterials/tire_side");
    // The one path here that depends on the car, so a change of car needs this load again or the
    // previous car's brake-light material stays in use.
    brakeLightMat = LoadMaterial("BrakeLightMaterials/" + currentCarID);
    caliperMat = LoadMaterial("CarMaterials/caliper");
    diskMat = LoadMaterial("CarMaterials/disk");
    diskMatDiffuse = LoadMaterial("CarMaterials/diskDiffuse");
    wheelsLOD = LoadMaterial("CarMaterials/WheelsLOD");
    carLedMat = LoadMaterial("CarMaterials/carled");
}

// Writes into the shared materials, so whatever renderer uses one of them changes with it.
// currentCar and the current vinyl type and ID must be set beforehand.
void TheManager::SetPartColors() {
    for (const Paint& p : Paints()) {
        if (*p.material) (*p.material)->color = CarColor(PaintKeyName(p.part, Keys::kColor));
    }

    // Vinyl: no vinyl ("Plain" "000" for a bought car, or nothing stored) is a texture like any other;
    // a name that names no texture leaves the overlay empty.
    std::shared_ptr<engine::Texture> vinyl;
    // Both halves are needed to form the path; with either one empty nothing is loaded and vinyl
    // stays null.
    if (!currentVinylType.empty() && !currentVinylID.empty()) {
        vinyl =
            engine::AssetStore::Load<engine::Texture>("Vinyls/" + currentVinylType + "/" + currentVinylID);
    }
    const Color vinylTint = CarColor("CurrentVinylColor");
    for (Material* m : VinylMaterials()) {
        // Also set when vinyl is null: the materials outlive a change of car, so skipping the call
        // would leave the previous overlay on the new car.
        m->SetTexture(kOverlayTexture, vinyl);
        m->SetColor(kOverlayColor, vinylTint);
    }

    // The rim is not in the Paints table, so its colour, gloss and metallic value are set here by
    // hand.
    if (rimMat) {
        rimMat->color = CarColor(PaintKeyName("Rim", Keys::kColor));
        rimMat->SetFloat(kGlossiness, CarFloat(PaintKeyName("Rim", Keys::kSoftness)));
        rimMat->SetFloat(kMetallic, CarFloat(PaintKeyName("Rim", Keys::kMetallic)));
    }
    for (const Paint& p : Paints()) {
        if (*p.material)
            (*p.material)->SetFloat(kGlossiness, CarFloat(PaintKeyName(p.part, Keys::kSoftness)));
    }
    // Reflection gloss reuses the stored softness that the loop above used for gloss. The caliper
    // is recognised by the address of its handle, so the test holds whichever material is loaded.
    for (const Paint& p : Paints()) {
        // The caliper has no reflection gloss.
        if (*p.material && p.material != &caliperMat) {
            (*p.material)->SetFloat(kReflectionGlossiness, CarFloat(PaintKeyName(p.part, Keys::kSoftness)));
        }
    }
    for (const Paint& p : Paints()) {
        if (*p.material) (*p.material)->SetFloat(kMetallic, CarFloat(PaintKeyName(p.part, Keys::kMetallic)));
    }

    // The back window shows the rear tint; side and side-back windows share one.
    if (frontWindowMat) frontWindowMat->color = CarColor(Keys::kCurrentFrontWindowColor);
    if (backWindowMat) backWindowMat->color = CarColor(Keys::kCurrentRearWindowColor);
    if (sideWindowMat) sideWindowMat->color = CarColor(Keys::kCurrentSideWindowColor);
    if (sideBackWindowMat) sideBackWindowMat->color = CarColor(Keys::kCurrentSideWindowColor);

    // With a stored value other than 1 the LED material keeps the colour it already has.
    if (carLedMat && engine::Prefs::GetInt(CarKey(currentCar, Keys::kCarLedEnabled)) == 1) {
        carLedMat->color = CarColor(Keys::kCurrentCarLedColor);
    }
}

// The canonical material is the wide-body paint, one of those that carry the vinyl overlay, so
// merged slots show the vinyl too.
void TheManager::OptimizeMaterial(engine::SceneObject* go) {
    MergeInto(go, wideBodyMat, "OptimizeMaterial");
}

// Uses the hood-inlet paint, which is not among the vinyl materials, so that merged slots stay
// free of the overlay.
void TheManager::OptimizeMaterialNoVinyl(engine::SceneObject* go) {
    MergeInto(go, hoodInletMat, "OptimizeMaterialNoVinyl");
}

// Uses the front window material; windows whose tint differs from the front one keep their own
// material.
void TheManager::OptimizeMaterialTransparent(engine::SceneObject* go) {
    MergeInto(go, frontWindowMat, "OptimizeMaterialTransparent");
}

// The value goes into the red channel alone, so 0 puts the glow out and larger values make it
// stronger. As the material is shared, the renderers using it light up together.
void TheManager::SetBrakeMaterial(float emmissive) {
    if (!brakeLightMat) {
        engine::Log::Warning("SetBrakeMaterial: the brake-light material of car " + currentCarID +
                             " is not loaded");
        return;
    }
    brakeLightMat->SetColor(kEmissionColor, Color(emmissive, 0.0f, 0.0f, 0.0f));
}
