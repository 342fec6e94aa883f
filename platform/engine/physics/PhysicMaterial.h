#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/JsonTraits.h"

namespace engine {

// How two materials' values give the contact's value. When the two modes differ the later one in this
// list wins: Average, Minimum, Multiply, Maximum.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

template <>
struct EnumNames<PhysicMaterialCombine> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<PhysicMaterialCombine, std::string>> Values() {
        return {{PhysicMaterialCombine::Average, "Average"},
                {PhysicMaterialCombine::Minimum, "Minimum"},
                {PhysicMaterialCombine::Multiply, "Multiply"},
                {PhysicMaterialCombine::Maximum, "Maximum"}};
    }
};

// Surface of a collider. Asset files are JSON of kind "physicMaterial" with the fields below.
class PhysicMaterial : public Asset {
public:
    std::string name;
    float dynamicFriction = 0.6f;  // sliding friction coefficient (the one the solver uses)
    float staticFriction = 0.6f;
    float bounciness = 0.0f;  // 0 no bounce, 1 keeps the approach speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The material of colliders without one.
    static const PhysicMaterial& Default();
    static float Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB);
    // Reads the fields present in data; false (logged with where) when one is of the wrong kind.
    bool FromJson(const Json& data, const std::string& where);
};

}  // namespace engine
