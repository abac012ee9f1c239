#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace gecko {

// The empty payload.
struct Void {
    bool operator==(const Void&) const = default;
};

// A designer-configured callback list: callbacks run in list order. A callback
// bound to a target object is skipped once that object is destroyed.
template <class T>
class ResponseEvent {
public:
    using Callback = std::function<void(const T&)>;

    int AddListener(Callback cb) { return Add(std::move(cb), {}, false); }
    int AddListener(const Object& target, Callback cb) { return Add(std::move(cb), target.LifeToken(), true); }
    void RemoveListener(int id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }

    void Invoke(const T& value) const {
        // A callback may change the list: run over a copy.
        auto entries = m_entries;
        for (auto& e : entries) {
            if (e.bound && e.target.expired()) continue;
            if (e.fn) e.fn(value);
        }
    }

private:
    struct Entry {
        int id;
        Callback fn;
        std::weak_ptr<const void> target;
        bool bound;
    };
    int Add(Callback cb, std::weak_ptr<const void> target, bool bound) {
        int id = ++m_nextId;
        m_entries.push_back({id, std::move(cb), std::move(target), bound});
        return id;
    }
    std::vector<Entry> m_entries;
    int m_nextId = 0;
};

// Payload-less form: Invoke() without an argument.
class VoidResponseEvent : public ResponseEvent<Void> {
public:
    using ResponseEvent<Void>::AddListener;
    using ResponseEvent<Void>::Invoke;
    int AddListener(std::function<void()> cb) {
        return ResponseEvent<Void>::AddListener([cb = std::move(cb)](const Void&) { cb(); });
    }
    int AddListener(const Object& target, std::function<void()> cb) {
        return ResponseEvent<Void>::AddListener(target, [cb = std::move(cb)](const Void&) { cb(); });
    }
    void Invoke() const { ResponseEvent<Void>::Invoke(Void{}); }
};

struct Sprite;  // engine image handle, defined by the render facility
using FloatResponseEvent = ResponseEvent<float>;
using IntResponseEvent = ResponseEvent<int>;
using StringResponseEvent = ResponseEvent<std::string>;
using SpriteResponseEvent = ResponseEvent<std::shared_ptr<const Sprite>>;
using IntListResponseEvent = ResponseEvent<std::vector<int>>;

}  // namespace gecko
