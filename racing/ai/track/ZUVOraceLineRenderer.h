#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}  // namespace engine

// The race-line display: a thin ribbon laid along the racing line when the race scene starts, cut into
// one piece per racing-line point. Each piece carries a ZUVOraceLineRendererUpdate that tints it by the
// current car's speed against the corner speed there.
class ZUVOraceLineRenderer : public engine::Component {
    KESTREL_COMPONENT(ZUVOraceLineRenderer, engine::Component)

public:
    // One cross-section of the ribbon.
    struct MarkSection {
        engine::Vec3 pos{0.0f};               // centre
        engine::Vec3 normal{0.0f};            // up direction of the ribbon
        engine::Vec4 tangent{0.0f};           // (sideways direction, 1)
        engine::Vec3 posl{0.0f}, posr{0.0f};  // left and right edges
        float intensity = 0.0f;               // not consulted
        int lastIndex = -1;                   // the section before it in its strip; -1 starts a strip
    };

    int maxMarks = 1024;                                     // capacity of the section ring
    float markWidth = 0.275f;                                // m
    float groundOffset = 0.02f;                              // m above each point, along its up direction
    float minDistance = 0.1f;                                // not consulted
    std::vector<engine::Ref<engine::SceneObject>> raceLine;  // the pieces, one per racing-line point
    std::string shade = "Kestrel/Decal";                     // shader of the pieces' materials (scene data)
    int indexShift = 0;                                      // not consulted
    int numMarks = 0;                                        // sections added so far
    std::vector<MarkSection> skidmarks;                      // the section ring
    bool updated = false;                                    // a section was added since the last mesh build

    // Builds the pieces and lays the ribbon.
    void Start() override;
    // Adds a section at pos (lifted along normal) after the section lastIndex; returns its index.
    int AddRaceLine(engine::Vec3 pos, engine::Vec3 normal, int lastIndex);
    // Rebuilds the mesh of piece w from the sections in the ring.
    void drawMesh(int w);
};
