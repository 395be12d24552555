/*
 * Keeps object pointers in an ordered map by id; the node overloads reuse extracted map nodes so
 * an object moving between containers costs no allocation.
 */
#include "audio/HandlableContainer.h"

namespace kez {

HandlableContainer::~HandlableContainer() { Clear(); }

Handlable* HandlableContainer::Find(int64_t id) const {
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}

void HandlableContainer::Add(Handlable* object) {
    if (!object) return;
    m_map[object->GetId()] = object;
}

void HandlableContainer::Merge(HandlableContainer* other) {
    if (!other || other == this) return;
    // other keeps its entries, so both now hold the same objects; other must be Reset, not
    // Cleared, or each would be destroyed twice.
    for (auto& [id, object] : other->m_map) Add(object);
}

Handlable* HandlableContainer::Detach(int64_t id) {
    auto it = m_map.find(id);
    if (it == m_map.end()) return nullptr;
    Handlable* object = it->second;
    m_map.erase(it);
    return object;
}

Handlable* HandlableContainer::Detach(int64_t id, Map::node_type& node) {
    Map::node_type n = m_map.extract(id);
    if (n.empty()) return nullptr;
    Handlable* object = n.mapped();
    node = std::move(n);
    return object;
}

void HandlableContainer::Add(Handlable* object, Map::node_type& spare) {
    if (!object) return;
    // Without a spare node, or with the id already present, the plain Add is used and spare stays
    // untouched.
    if (spare.empty() || m_map.count(object->GetId())) {
        Add(object);
        return;
    }
    spare.key() = object->GetId();
    spare.mapped() = object;
    m_map.insert(std::move(spare));
}

void HandlableContainer::MoveFrom(HandlableContainer* other) {
    if (!other || other == this) return;
    // merge splices only keys not here; those left in other then overwrite ours. Example: this
    // {1:A}, other {1:B, 2:C} ends as {1:B, 2:C}, and A is held by neither.
    m_map.merge(other->m_map);
    for (auto& [id, object] : other->m_map) m_map[id] = object;  // ids already here: replaced
    other->m_map.clear();
}

void HandlableContainer::Erase(int64_t id) { KezDelete(Detach(id)); }

void HandlableContainer::Clear() {
    Map objects;
    // Swapping first empties the container before any object is destroyed.
    objects.swap(m_map);
    for (auto& [id, object] : objects) KezDelete(object);
}

}  // namespace kez
