#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RecordFields.h"
#include "platform/engine/Ref.h"

namespace engine {
struct Sprite;
class Texture;
}  // namespace engine
namespace ui {
class Graphic;
class Image;
class Text;
}  // namespace ui

// One slot of a list in the widget menus: its named parts (a text, a picture) found by name.
class ZUVOSlotDetail : public engine::Component {
    KESTREL_COMPONENT(ZUVOSlotDetail, engine::Component)
public:
    // One named part and the text and image widgets on its object.
    struct ZUVOSlotComponentDetail {
        std::string name;  // matched without regard to letter case
        engine::Ref<ui::Graphic> UIComponent;
        engine::Ref<ui::Text> myText;
        engine::Ref<ui::Image> myImage;

        void Init();
        void SetText(const std::string& text);
        void SetImage(const std::shared_ptr<engine::Sprite>& sprite);
        // The whole texture as the sprite, pivot in the middle.
        void SetImage(const std::shared_ptr<engine::Texture>& texture);
        static const engine::RecordFields<ZUVOSlotComponentDetail>& Fields();
    };

    std::vector<ZUVOSlotComponentDetail> components;

    void InitComponents();
    // The first part of that name, letter case aside; none when there is none.
    ZUVOSlotComponentDetail* GetSlotComponent(const std::string& name);
};

namespace engine {
template <>
struct JsonTraits<ZUVOSlotDetail::ZUVOSlotComponentDetail>
    : engine::RecordTraits<ZUVOSlotDetail::ZUVOSlotComponentDetail> {};
}  // namespace engine
