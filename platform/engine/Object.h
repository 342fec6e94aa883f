#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene or an asset: scene objects, transforms and components.
// Each carries a life token; weak handles (Ref<T>) read as none once the object is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) {
        if (name == name_) return;
        name_ = std::move(name);
        ++renames_;
    }
    // Counts renames, so that paths built from names know when to be built again.
    static uint64_t Renames() { return renames_; }
    uint64_t InstanceId() const { return instanceId_; }
    // True once destruction was requested; the object is removed at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    std::weak_ptr<const void> LifeToken() const { return life_; }

    // The live object with this id, or nullptr.
    static Object* FromInstanceId(uint64_t id);

protected:
    friend class Scene;
    friend class SceneObject;
    std::string name_;
    bool destroying_ = false;

private:
    static inline uint64_t renames_ = 0;
    uint64_t instanceId_;
    std::shared_ptr<const bool> life_;
};

}  // namespace engine
