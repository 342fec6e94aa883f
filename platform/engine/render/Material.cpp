/*
 * Stores a surface's shader and properties, and counts the materials alive. The main colour and
 * texture live in their own fields, and the named accessors route "_Color" and "_MainTex" to them;
 * other names go to one map per value type. The setters and CopyPropertiesFrom raise the revision,
 * so a reader can compare numbers instead of contents.
 */
#include "platform/engine/render/Material.h"

#include <atomic>

#include "platform/engine/Log.h"

namespace engine {

namespace {
std::atomic<int> gLiveMaterials{0};
const std::string kMainColor = "_Color";
const std::string kMainTexture = "_MainTex";
}  // namespace

Material::Material(std::shared_ptr<Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::Find("Kestrel/Lit")) {
    ++gLiveMaterials;
}

// The base starts fresh instead of being copied. CopyPropertiesFrom leaves the name alone, so it
// is set here.
Material::Material(const Material& other) : Asset() {
    ++gLiveMaterials;
    CopyPropertiesFrom(other);
    name = other.name + " (Instance)";
}

Material::~Material() { --gLiveMaterials; }

int Material::LiveCount() { return gLiveMaterials; }

// Replaces this material's named properties instead of merging them. Texture pointers are copied,
// so both materials share the same textures.
void Material::CopyPropertiesFrom(const Material& other) {
    shader_ = other.shader_;
    color = other.color;
    mainTexture = other.mainTexture;
    mainTextureScale = other.mainTextureScale;
    mainTextureOffset = other.mainTextureOffset;
    renderQueue = other.renderQueue;
    floats_ = other.floats_;
    colors_ = other.colors_;
    textures_ = other.textures_;
    ++revision_;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    // RenderQueue() and the message below dereference shader_ without a check, so a null must not
    // get in.
    if (!shader) {
        Log::Error("Material \"" + name + "\": refusing a missing shader; keeping \"" + shader_->Name() + "\"");
        return;
    }
    shader_ = std::move(shader);
    ++revision_;
}

void Material::SetFloat(const std::string& property, float value) {
    floats_[property] = value;
    ++revision_;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

void Material::SetColor(const std::string& property, Color value) {
    if (property == kMainColor) {
        color = value;
    } else {
        colors_[property] = value;
    }
    ++revision_;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    if (property == kMainColor) return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

// Passing null does not erase a named entry: the map keeps it with a null pointer, and HasProperty
// still reports it.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    if (property == kMainTexture) {
        mainTexture = std::move(texture);
    } else {
        textures_[property] = std::move(texture);
    }
    ++revision_;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    if (property == kMainTexture) return mainTexture;
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

// The two main names are present even when no main texture is set.
bool Material::HasProperty(const std::string& property) const {
    return property == kMainColor || property == kMainTexture || floats_.count(property) ||
           colors_.count(property) || textures_.count(property);
}

}  // namespace engine
