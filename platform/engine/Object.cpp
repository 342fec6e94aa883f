/*
 * Gives each object an id, counted up from 1 and never reused, and keeps a map from id to object
 * that constructor and destructor maintain.
 */
#include "platform/engine/Object.h"

#include <unordered_map>

namespace engine {
namespace {

// Built on first use, so objects made during static initialisation can register.
std::unordered_map<uint64_t, Object*>& Registry() {
    static std::unordered_map<uint64_t, Object*> registry;
    return registry;
}
uint64_t nextInstanceId = 1;

}  // namespace

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<bool>(true)) {
    Registry()[instanceId_] = this;
}

Object::~Object() { Registry().erase(instanceId_); }

Object* Object::FromInstanceId(uint64_t id) {
    const auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace engine
