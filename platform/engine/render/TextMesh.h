#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TextAnchor.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// Text as a mesh in the world (signs, floating numbers), drawn with a built-in line font, facing the
// object's -z side like a quad.
class TextMesh : public Component {
    KESTREL_COMPONENT(TextMesh, Component)
public:
    std::string text;
    float characterSize = 0.1f;  // m per font unit
    int fontSize = 0;            // 0: the font's own size
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color{1.0f};

    // Renderer side: the text's mesh in local space (rebuilt when text, size or colour change).
    const Mesh& BuildMesh();
    static std::shared_ptr<Material> DefaultMaterial();

private:
    Mesh mesh_;
    std::string builtText_;
    float builtSize_ = -1.0f;
    Color builtColor_{-1.0f};
    TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
};

}  // namespace engine
