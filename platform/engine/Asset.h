#pragma once

#include <string>

namespace engine {

// Base of every loaded asset (prefabs, textures, clips, meshes, materials, data).
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

}  // namespace engine
