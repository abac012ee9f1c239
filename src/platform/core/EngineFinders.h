#pragma once

// The engine's finds by type. Kept out of platform/core/Engine.h so that only the files that
// search the object world compile them.

#include <typeinfo>
#include <vector>

#include "platform/core/Engine.h"

namespace gecko {

template <class T>
bool Engine::IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    std::vector<Component*> found;
    CollectOfType(typeid(T), &IsA<T>, includeInactive, true, found);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<Component*> found;
    CollectOfType(typeid(T), &IsA<T>, includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace gecko
