#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gecko {

// Keeps one handler on a Signal; dropping it (or Cancel) takes the handler off. It may
// outlive its signal, and the signal may outlive it: whichever goes first, nothing dangles.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> _cancel) : m_cancel(std::move(_cancel)) {}
    Subscription(Subscription&& _other) noexcept : m_cancel(std::exchange(_other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& _other) noexcept {
        if (this != &_other) {
            Cancel();
            m_cancel = std::exchange(_other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (auto cancel = std::exchange(m_cancel, nullptr)) cancel();
    }

private:
    std::function<void()> m_cancel;
};

// A typed channel a lower layer raises and higher layers subscribe to. Handlers run at once,
// on the raising thread, in the order they subscribed, so their side effects fall exactly
// where the raise is, in the raiser's order. A handler added during a raise waits for the next one; one removed
// during a raise is not called by it.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> _handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(_handler), true});
        m_slots->push_back(slot);
        std::weak_ptr<Slots> slots = m_slots;
        std::weak_ptr<Slot> weak = slot;
        return Subscription([slots, weak] {
            std::shared_ptr<Slot> s = weak.lock();
            if (!s) return;
            s->alive = false;
            if (std::shared_ptr<Slots> list = slots.lock()) std::erase(*list, s);
        });
    }

    void Raise(Args... _args) const {
        if (m_slots->empty()) return;
        const Slots snapshot = *m_slots;
        for (const std::shared_ptr<Slot>& s : snapshot)
            if (s->alive) s->handler(_args...);
    }

    size_t SubscriberCount() const { return m_slots->size(); }

private:
    struct Slot {
        std::function<void(Args...)> handler;
        bool alive = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;
    std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
};

}  // namespace gecko
