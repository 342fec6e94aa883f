/*
 * Loads sprite atlases described in JSON and finds their sprites by name. Registration at static
 * initialisation hands LoadAtlas to the asset store; it loads the texture first, since ReadSprites
 * copies the texture and its size into each sprite. Find then searches the finished list.
 */
#include "platform/engine/canvas/SpriteAtlas.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Texture.h"

namespace engine {

// Searches in file order, so the first of two equal names wins. The pointer refers into sprites
// and is invalid once that list changes. A missing name is warned about once per atlas, an empty
// one not at all.
const Sprite* SpriteAtlas::Find(const std::string& name) const {
    for (const Sprite& s : sprites) {
        if (s.name == name) return &s;
    }
    if (!name.empty() && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        Log::Warning("Atlas " + Path() + " has no sprite \"" + name + "\"");
    }
    return nullptr;
}

// Returns false with the reason in error. Sprites read before the bad entry stay in the list, so a
// caller should drop the atlas, as LoadAtlas does.
bool SpriteAtlas::ReadSprites(const Json& data, std::string& error) {
    auto numbers = [&](const Json& j, size_t n, const char* what, float* out) {
        if (!j.is_array() || j.size() != n) {
            error = std::string(what) + " needs " + std::to_string(n) + " numbers";
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                error = std::string(what) + " needs numbers";
                return false;
            }
            out[i] = j[i].get<float>();
        }
        return true;
    };
    // A given size replaces the one taken from the texture, and must be read before the sprites
    // that copy it.
    if (data.contains("size")) {
        float size[2];
        if (!numbers(data["size"], 2, "\"size\"", size)) return false;
        textureSize = {size[0], size[1]};
    }
    if (!data.contains("sprites") || !data["sprites"].is_array()) {
        error = "an atlas needs a \"sprites\" array";
        return false;
    }
    sprites.clear();
    for (const Json& s : data["sprites"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "every sprite needs a \"name\"";
            return false;
        }
        Sprite sprite;
        sprite.name = s["name"].get<std::string>();
        sprite.texture = texture;
        sprite.textureSize = textureSize;
        // Without a "rect" the sprite covers the whole texture.
        sprite.rect = Rect(0, 0, textureSize.x, textureSize.y);
        float v[4];
        if (s.contains("rect")) {
            if (!numbers(s["rect"], 4, "\"rect\"", v)) return false;
            sprite.rect = Rect(v[0], v[1], v[2], v[3]);
        }
        if (s.contains("border")) {
            if (!numbers(s["border"], 4, "\"border\"", v)) return false;
            sprite.border = {v[0], v[1], v[2], v[3]};
        }
        if (s.contains("pivot")) {
            if (!numbers(s["pivot"], 2, "\"pivot\"", v)) return false;
            sprite.pivot = {v[0], v[1]};
        }
        sprites.push_back(std::move(sprite));
    }
    return true;
}

}  // namespace engine

namespace engine {
namespace {

// A missing texture is logged but the atlas still loads, whereas bad sprite data gives null.
std::shared_ptr<Asset> LoadAtlas(const std::string& path, const Json& data, const std::string& file) {
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->SetPath(path);
    if (data.contains("texture") && data["texture"].is_string()) {
        const std::string texturePath = data["texture"].get<std::string>();
        atlas->texture = AssetStore::Load<Texture>(texturePath);
        if (atlas->texture) {
            atlas->textureSize = {static_cast<float>(atlas->texture->Width()), static_cast<float>(atlas->texture->Height())};
        } else {
            Log::Error(file + ": the atlas texture \"" + texturePath + "\" is missing; its sprites draw as plain colour");
        }
    }
    std::string error;
    if (!atlas->ReadSprites(data, error)) {
        Log::Error(file + ": " + error);
        return nullptr;
    }
    return atlas;
}

// The comma expression exists for its side effect: initialising the constant performs the
// registration.
[[maybe_unused]] const bool kRegistered = (AssetStore::RegisterJsonKind("atlas", LoadAtlas), true);

}  // namespace
}  // namespace engine
