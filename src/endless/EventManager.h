#pragma once

#include <functional>
#include <vector>

#include "foundation/Singleton.h"

namespace gecko {

// The notification that endless mode became available. Listeners hold the id that
// Subscribe returned to leave again.
class EventManager : public Singleton<EventManager> {
public:
    static constexpr const char* kTypeName = "EventManager";

    static int SubscribeOnEndlessModeUnlocked(std::function<void()> _callback);
    static void UnsubscribeOnEndlessModeUnlocked(int _id);
    static void TriggerOnEndlessModeUnlocked();
    static int SubscriberCount();

    const char* TypeName() const override { return kTypeName; }

private:
    struct Subscriber {
        int id = 0;
        std::function<void()> callback;
    };
    std::vector<Subscriber> m_onEndlessModeUnlocked;
    int m_nextId = 1;
};

}  // namespace gecko
