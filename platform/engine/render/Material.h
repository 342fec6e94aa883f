#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

namespace engine {

// Surface settings: a shader, the main colour and texture, and named floats, colours and textures.
// Material assets are shared: changing one changes every renderer that uses it. A renderer's own copy
// (MeshRenderer::GetMaterial) is a separate Material made from the shared one.
//
// The main colour is the colour property "_Color" and the main texture "_MainTex"; the other names
// the programs read are "_EmissionColor" / "_Emission", "_Intensity", "_Glossiness",
// "_ReflectionGlossiness", "_Metallic", "_OverlayMainTex", "_OverlayColor", "_SpecColor" / "_Spec" and
// "_TintColor" (read as the main colour by the particle shaders when set).
class Material : public Asset {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    Material(const Material& other);  // a copy named after the original plus " (Instance)"
    Material& operator=(const Material&) = delete;
    ~Material() override;

    std::string name;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    // A null shader is refused (the material keeps its shader).
    void SetShader(std::shared_ptr<Shader> shader);

    Color color{1.0f};
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureScale{1.0f};
    Vec2 mainTextureOffset{0.0f};
    // -1 takes the shader's queue.
    int renderQueue = -1;
    int RenderQueue() const { return renderQueue >= 0 ? renderQueue : shader_->RenderQueue(); }

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    void SetColor(const std::string& property, Color value);
    Color GetColor(const std::string& property, Color fallback = Color(0.0f)) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    const std::map<std::string, float>& Floats() const { return floats_; }
    const std::map<std::string, Color>& Colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures_; }
    // Copies shader and every property from another material.
    void CopyPropertiesFrom(const Material& other);

    // Bumped on every change; back ends and tests use it to see edits.
    uint64_t Revision() const { return revision_; }
    // Live materials (renderer copies included), for leak checks.
    static int LiveCount();

private:
    std::shared_ptr<Shader> shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    uint64_t revision_ = 1;
};

}  // namespace engine
