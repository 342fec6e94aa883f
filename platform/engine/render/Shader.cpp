/*
 * Maps shader names to the renderer's programs and hands out one shared Shader per name. Find
 * looks in its own cache first, then in the name table, and falls back to the lit program, so
 * callers get a shader for unknown names too. The table does not change once built, while the
 * cache grows with each new name and is guarded by a mutex.
 */
#include "platform/engine/render/Shader.h"

#include <map>
#include <mutex>

#include "platform/engine/Log.h"

namespace engine {

namespace {

// The shader names our materials and the game's code use, and the program each runs on.
const std::map<std::string, ShaderProgram>& NameTable() {
    // Built on first use, so it is ready even when another file's static initialiser asks for a
    // shader.
    static const std::map<std::string, ShaderProgram> table = {
        {"Kestrel/Lit", ShaderProgram::Lit},
        {"Kestrel/Unlit", ShaderProgram::Unlit},
        {"Kestrel/Transparent", ShaderProgram::Transparent},
        {"Kestrel/Additive", ShaderProgram::Additive},
        {"Kestrel/Emissive", ShaderProgram::Emissive},
        {"Kestrel/CarPaint", ShaderProgram::CarPaint},
        {"Kestrel/Decal", ShaderProgram::Decal},
        {"Standard", ShaderProgram::Lit},
        {"Diffuse", ShaderProgram::Lit},
        {"Legacy Shaders/Diffuse", ShaderProgram::Lit},
        {"Mobile/Diffuse", ShaderProgram::Lit},
        {"Mobile/DiffuseCustom", ShaderProgram::Lit},
        {"Legacy Shaders/Self-Illumin/Diffuse", ShaderProgram::Emissive},
        {"Car/LightsEmmissive", ShaderProgram::Emissive},
        {"Car/CarPaint", ShaderProgram::CarPaint},
        {"Unlit/Texture", ShaderProgram::Unlit},
        {"Unlit/Color", ShaderProgram::Unlit},
        {"Unlit/Transparent", ShaderProgram::Transparent},
        {"Transparent/Diffuse", ShaderProgram::Transparent},
        {"Legacy Shaders/Transparent/Diffuse", ShaderProgram::Transparent},
        {"Particles/Alpha Blended", ShaderProgram::Transparent},
        {"Mobile/Particles/Alpha Blended", ShaderProgram::Transparent},
        {"Particles/Additive", ShaderProgram::Additive},
        {"Mobile/Particles/Additive", ShaderProgram::Additive},
        {"Legacy Shaders/Particles/Additive", ShaderProgram::Additive},
        {"Decal/VertexAlpha", ShaderProgram::Decal},
        {"Projector/Light", ShaderProgram::Additive},
        {"Projector/Multiply", ShaderProgram::Decal},
    };
    return table;
}

}  // namespace

// Decided by the program and not by the name, so "Projector/Multiply", which runs on Decal, counts
// as transparent.
bool Shader::IsTransparent() const {
    return program_ == ShaderProgram::Transparent || program_ == ShaderProgram::Additive ||
           program_ == ShaderProgram::Decal;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Shader>> shaders;
    static std::mutex lock;
    // Held from lookup to insertion, so two threads asking for the same new name get the same
    // object.
    std::lock_guard<std::mutex> guard(lock);
    auto it = shaders.find(name);
    if (it != shaders.end()) return it->second;
    const auto& table = NameTable();
    auto known = table.find(name);
    ShaderProgram program = ShaderProgram::Lit;
    if (known == table.end()) {
        // Logged once per name, because the fallback shader is cached below like any other and
        // keeps the name that was asked for.
        Log::Warning("Shader \"" + name + "\" is unknown; drawing it with the lit program");
    } else {
        program = known->second;
    }
    auto shader = std::make_shared<Shader>(name, program);
    shaders.emplace(name, shader);
    return shader;
}

// Looks only in the table: a name that Find served with the fallback is still unknown here.
bool Shader::IsKnown(const std::string& name) { return NameTable().count(name) != 0; }

std::vector<std::string> Shader::KnownNames() {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, program] : NameTable()) names.push_back(name);
    return names;
}

const char* Shader::ProgramName(ShaderProgram p) {
    switch (p) {
        case ShaderProgram::Lit: return "lit";
        case ShaderProgram::Unlit: return "unlit";
        case ShaderProgram::Transparent: return "transparent";
        case ShaderProgram::Additive: return "additive";
        case ShaderProgram::Emissive: return "emissive";
        case ShaderProgram::CarPaint: return "carpaint";
        case ShaderProgram::Decal: return "decal";
    }
    // Reached only by a value that matches no case, such as one cast from an integer.
    return "?";
}

}  // namespace engine
