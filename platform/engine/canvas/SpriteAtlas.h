#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/canvas/DrawList.h"

namespace engine {

// Named sprites cut from one texture. Asset data (kind "atlas"):
//   {"kind": "atlas", "texture": "UI/Menu", "size": [1024, 1024],
//    "sprites": [{"name": "Button", "rect": [0, 0, 64, 64], "border": [8, 8, 8, 8], "pivot": [0.5, 0.5]}]}
// Rectangles are in texture pixels from the top-left; borders are left, bottom, right, top.
class SpriteAtlas : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Vec2 textureSize{1.0f, 1.0f};
    std::vector<Sprite> sprites;

    // None (and a warning, once per name) when the atlas has no sprite of that name.
    const Sprite* Find(const std::string& name) const;
    // Reads the sprite list of atlas data; false with a message in `error`.
    bool ReadSprites(const Json& data, std::string& error);

private:
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
