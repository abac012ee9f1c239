#pragma once

#include <memory>
#include <string>

namespace gecko {

// Base of scene objects and components. Its life token expires when the
// object is destroyed, so handles held elsewhere can tell it is gone.
class Object {
public:
    Object() : m_life(std::make_shared<char>(0)) {}
    Object(const Object&) : m_life(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<const void> LifeToken() const { return m_life; }
    // True once destruction has been requested (the memory lives until the end of the frame).
    bool IsDestroyed() const { return m_destroyRequested; }

protected:
    friend class Engine;
    void ExpireLife() { m_life.reset(); }
    bool m_destroyRequested = false;

private:
    std::shared_ptr<char> m_life;
};

// A non-owning handle that reads as empty once its target is destroyed
// (destruction takes effect at the end of the frame), the way an engine
// reference compares to null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p) {
        if (p) m_life = static_cast<const Object*>(p)->LifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const {
        if (!m_ptr || m_life.expired()) return nullptr;
        return m_ptr;
    }
    // The raw pointer even when destroyed; only for identity comparisons.
    T* Raw() const { return m_ptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { m_ptr = nullptr; m_life.reset(); }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<const void> m_life;
};

}  // namespace gecko
