/*
 * Keeps the listeners of one notification in a list on the singleton and calls them in the order
 * they subscribed. The id handed out on subscribing is what removes a listener again.
 */
#include "endless/EventManager.h"

#include <algorithm>

namespace gecko {

int EventManager::SubscribeOnEndlessModeUnlocked(std::function<void()> _callback) {
    EventManager* m = Instance();
    if (!m || !_callback) return 0;
    // Ids start at 1, so the 0 returned for a refused subscription matches no listener.
    const int id = m->m_nextId++;
    m->m_onEndlessModeUnlocked.push_back({id, std::move(_callback)});
    return id;
}

void EventManager::UnsubscribeOnEndlessModeUnlocked(int _id) {
    if (!HasInstance()) return;
    EventManager* m = Instance();
    if (!m) return;
    auto& list = m->m_onEndlessModeUnlocked;
    list.erase(std::remove_if(list.begin(), list.end(), [_id](const Subscriber& s) { return s.id == _id; }),
               list.end());
}

void EventManager::TriggerOnEndlessModeUnlocked() {
    // Nobody subscribed yet: nothing to call, and no object made for it.
    if (!HasInstance()) return;
    EventManager* m = Instance();
    if (!m) return;
    // A callback may unsubscribe itself; call a copy.
    std::vector<Subscriber> calls = m->m_onEndlessModeUnlocked;
    // Because of the copy, a listener removed during this round is still called, and one added
    // waits for the next trigger.
    for (const Subscriber& s : calls) s.callback();
}

int EventManager::SubscriberCount() {
    EventManager* m = HasInstance() ? Instance() : nullptr;
    return m ? static_cast<int>(m->m_onEndlessModeUnlocked.size()) : 0;
}

}  // namespace gecko
