/*
 * Keeps lists of live components, sorted by dispatch order and grouped by type. Join and Leave go
 * through all constructed lists, and a list takes or drops the component when its type is, or
 * derives from, the list's type. During a walk, a join waits in joined_ and a leave turns its
 * entry into null, so indexes stay put until the outermost walk calls Settle.
 */
#include "platform/engine/ServedList.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace engine {
namespace {

// Every list, for the life of the program (lists are made at start-up and never destroyed).
std::vector<ServedListBase*>& Lists() {
    // Built on first use, so lists constructed during static initialisation can register in any
    // order.
    static auto* lists = new std::vector<ServedListBase*>();
    return *lists;
}

bool Before(const Component* a, const Component* b) {
    return a->DispatchOrder() < b->DispatchOrder();
}

}  // namespace

ServedListBase::ServedListBase(const TypeInfo& type) : type_(&type) {
    Lists().push_back(this);
}

void ServedListBase::Join(Component* c) {
    const TypeInfo& type = c->GetType();
    for (ServedListBase* list : Lists()) {
        if (type.IsA(*list->type_)) list->Add(c);
    }
}

void ServedListBase::Leave(Component* c) {
    const TypeInfo& type = c->GetType();
    for (ServedListBase* list : Lists()) {
        if (type.IsA(*list->type_)) list->Remove(c);
    }
}

void ServedListBase::Add(Component* c) {
    if (walking_ > 0) {
        joined_.push_back(c);
        return;
    }
    // Nearly always the newest component: the end of the list.
    auto it = items_.end();
    // upper_bound puts c after entries of equal order: 3 joins 1, 3, 5 just before the 5.
    if (!items_.empty() && !Before(items_.back(), c))
        it = std::upper_bound(items_.begin(), items_.end(), c, Before);
    items_.insert(it, c);
}

void ServedListBase::Remove(Component* c) {
    // A component that joined during the running walk is still in joined_ and not yet in items_.
    auto j = std::find(joined_.begin(), joined_.end(), c);
    if (j != joined_.end()) {
        joined_.erase(j);
        return;
    }
    auto it = std::find(items_.begin(), items_.end(), c);
    if (it == items_.end()) return;
    if (walking_ > 0) {
        *it = nullptr;
        holes_ = true;
    } else {
        items_.erase(it);
    }
}

void ServedListBase::Settle() {
    // Holes must go before the queued joins are added, as Before dereferences the entries it
    // compares.
    if (holes_) {
        items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
        holes_ = false;
    }
    std::vector<Component*> later;
    later.swap(joined_);
    for (Component* c : later) Add(c);
}

}  // namespace engine
