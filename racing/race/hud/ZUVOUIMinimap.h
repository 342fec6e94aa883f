#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}
namespace ui {
class RectTransform;
}
class ZUVOCarControllerAI;

// A minimap on a panel: the map picture and one icon per racer, on a fixed map, along a horizontal or
// vertical strip by lap progress, or on a map centred on the player's car that turns with it.
class ZUVOUIMinimap : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIMinimap, engine::Component)
public:
    enum class MinimapType : int { Static = 0, Line_Horizontal = 1, Line_Vertical = 2, Player_centered = 3 };

    struct Blip {
        engine::Ref<engine::Transform> target;  // the dummy the icon follows
        bool imMap = false;
        engine::Ref<ui::RectTransform> myRectTransform;
        engine::Ref<ZUVOCarControllerAI> carReference;
        engine::Ref<engine::Transform> originalTargetTransform;
    };

    engine::Ref<engine::Transform> mapTarget;
    float zoomLevel = 8.0f;  // map units per metre
    engine::Ref<ui::RectTransform> mapImage;
    engine::Ref<ui::RectTransform> playerIcon, opponentIcon;
    float mapLimitsOffsetPercentage = 0.95f;
    bool keepInside = true;
    bool lockScale = false;
    bool lockRotation = false;
    float minScale = 5.0f;
    float currentScale = 7.0f;
    MinimapType minimapType = MinimapType::Player_centered;
    engine::Ref<ui::RectTransform> mapRect;
    std::vector<Blip> blips;
    engine::Vec2 XRotation{1.0f, 0.0f}, YRotation{0.0f, 1.0f};

    bool BlipsNull() const { return blips.empty(); }
    int BlipsLength() const { return static_cast<int>(blips.size()); }
    void BuildBlips();
    // The icon position of a racer (1-based blip index) in the panel, for scripts and tests.
    engine::Vec2 BlipPosition(int index) const;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::SceneObject> container_;
    uint64_t restartHook_ = 0;
};

namespace engine {
template <>
struct EnumNames<ZUVOUIMinimap::MinimapType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOUIMinimap::MinimapType, const char*>> Values() {
        using M = ZUVOUIMinimap::MinimapType;
        return {{M::Static, "Static"},
                {M::Line_Horizontal, "Line_Horizontal"},
                {M::Line_Vertical, "Line_Vertical"},
                {M::Player_centered, "Player_centered"}};
    }
};
}  // namespace engine
