#pragma once

#include <cstddef>
#include <memory>

namespace gecko {

class GameStateManager;

// The seams through which a lower layer reaches a higher one: link interfaces (questions it
// must ask) and channel sets (happenings it raises). The scene builders register the game's
// objects with the registry, one per type; a new engine starts with a new registry, so none
// of them outlives the engine it served.
namespace seams_detail {
size_t NextId();
void* Find(size_t _id);
void Set(GameStateManager& _registry, size_t _id, std::shared_ptr<void> _seam);
}  // namespace seams_detail

template <class T>
size_t SeamId() {
    static const size_t id = seams_detail::NextId();
    return id;
}

// The running registry's object of type T, or null.
template <class T>
T* FindSeam() {
    return static_cast<T*>(seams_detail::Find(SeamId<T>()));
}

// The registry keeps _seam (an implementation of T) for its lifetime.
template <class T>
void RegisterSeam(GameStateManager& _registry, std::shared_ptr<T> _seam) {
    seams_detail::Set(_registry, SeamId<T>(), std::shared_ptr<void>(std::move(_seam)));
}

// Base of a seam type T: Current() is the one a test installed with SetCurrent, else the
// registry's, else T's own neutral one (no higher layer: nothing happens, answers are neutral).
template <class T>
class RegistrySlot {
public:
    static T& Current() {
        if (s_installed) return *s_installed;
        if (T* registered = FindSeam<T>()) return *registered;
        static T neutral;
        return neutral;
    }
    // Installs one (null removes it). The caller keeps ownership.
    static void SetCurrent(T* _seam) { s_installed = _seam; }

private:
    static inline T* s_installed = nullptr;
};

}  // namespace gecko
