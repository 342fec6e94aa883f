#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Our own GLSL programs. Every shader name a material can carry maps onto one of them.
enum class ShaderProgram {
    Lit,          // diffuse lit by the scene's lights and ambient
    Unlit,        // main colour times texture
    Transparent,  // lit, alpha blended
    Additive,     // unlit, added to what is behind (glows, flares, sparks)
    Emissive,     // lit plus self-illumination ("_EmissionColor", "_Intensity", texture alpha)
    CarPaint,     // lit with gloss, metal and an overlay texture ("_Glossiness", "_Metallic", "_OverlayMainTex")
    Decal,        // unlit, vertex alpha, blended over the surface (skid marks, race lines)
};

// A shader: a name, the program it runs on and whether it blends. Shaders are shared by name: Find
// returns the same object for the same name, so materials compare shaders by identity.
class Shader {
public:
    Shader(std::string name, ShaderProgram program) : name_(std::move(name)), program_(program) {}
    const std::string& Name() const { return name_; }
    ShaderProgram Program() const { return program_; }
    bool IsTransparent() const;
    // The default render queue: 2000 opaque, 3000 blended.
    int RenderQueue() const { return IsTransparent() ? 3000 : 2000; }

    // The shader of this name. An unknown name logs a warning once and runs on the lit program
    // (the shader still carries the name it was asked for).
    static std::shared_ptr<Shader> Find(const std::string& name);
    // True when the name is one of the known ones.
    static bool IsKnown(const std::string& name);
    static const char* ProgramName(ShaderProgram p);
    static std::vector<std::string> KnownNames();

private:
    std::string name_;
    ShaderProgram program_;
};

}  // namespace engine
