/*
 * Lets list code fill a slot by part name without knowing its widgets. InitComponents has to run
 * first: it looks up the text and image of each part, and until then the setters find empty
 * references and do nothing.
 */
#include "racing/race/frontend/ZUVOSlotDetail.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/SceneObject.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Graphic.h"

using Part = ZUVOSlotDetail::ZUVOSlotComponentDetail;

KESTREL_REGISTER(ZUVOSlotDetail) {
    KESTREL_FIELDS(ZUVOSlotDetail, components);
    KESTREL_METHODS(ZUVOSlotDetail, InitComponents);
}

const engine::RecordFields<Part>& Part::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(Part, name, UIComponent);
    return fields;
}

namespace {

std::string Lower(std::string s) {
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF, which a plain char may hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void Part::Init() {
    const ui::Graphic* widget = UIComponent.Get();
    engine::SceneObject* object = widget ? widget->gameObject() : nullptr;
    // Both lookups use the object of UIComponent, so a part can have a text, an image, both or
    // neither; the setter for a missing one has no effect.
    myText = object ? object->GetComponent<ui::Text>() : nullptr;
    myImage = object ? object->GetComponent<ui::Image>() : nullptr;
}

void Part::SetText(const std::string& text) {
    if (ui::Text* t = myText.Get()) t->text = text;
}

void Part::SetImage(const std::shared_ptr<engine::Sprite>& sprite) {
    if (ui::Image* i = myImage.Get()) i->sprite = sprite;
}

void Part::SetImage(const std::shared_ptr<engine::Texture>& texture) {
    ui::Image* i = myImage.Get();
    // A null texture keeps the current picture, whereas the sprite overload stores even a null
    // sprite.
    if (!i || !texture) return;
    const engine::Vec2 size{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    i->sprite = std::make_shared<engine::Sprite>(engine::Sprite::Whole(texture, size));
}

void ZUVOSlotDetail::InitComponents() {
    for (Part& part : components) part.Init();
}

// The pointer leads into `components`, so it must not be kept across a change to that vector.
Part* ZUVOSlotDetail::GetSlotComponent(const std::string& name) {
    const std::string wanted = Lower(name);
    for (Part& part : components) {
        if (Lower(part.name) == wanted) return &part;
    }
    return nullptr;
}
