#pragma once

#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

// Collects components of one type from an object tree, depth first, a node before its children.
class ZUVOUtility {
public:
    template <class T>
    static std::vector<T*> GetAllChilds(engine::SceneObject* root) {
        return root ? GetAllChilds<T>(&root->transform()) : std::vector<T*>{};
    }
    template <class T>
    static std::vector<T*> GetAllChilds(engine::Transform* root) {
        std::vector<T*> found;
        if (root) ProcessChild<T>(root, found);
        return found;
    }
    template <class T>
    static void ProcessChild(engine::Transform* node, std::vector<T*>& list) {
        if (T* t = node->gameObject()->template GetComponent<T>()) list.push_back(t);
        for (engine::Transform* child : node->Children()) ProcessChild<T>(child, list);
    }
};
