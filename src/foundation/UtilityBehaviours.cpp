#include "foundation/UtilityBehaviours.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace gecko {

void DelayedEvent::Invoke() {
    TimerScheduler::Options o;
    o.realTime = true;  // runs while the game is paused
    o.cancelOnSceneChange = true;
    // Each call schedules its own callback; the list is copied so a destroyed
    // behaviour cannot leave the timer pointing at freed memory.
    VoidResponseEvent list = _event;
    Engine::Current().Timers().Register(_delay, [list] { list.Invoke(); }, o);
}

void TimedObjectDestructor::Start() {
    if (whenToCountdown == WhenToCountdown::onWake) Schedule(onWakeTimeOut);
}

void TimedObjectDestructor::Destroy(float timeOut) {
    if (whenToCountdown == WhenToCountdown::onWake) {
        Log::Warning("whenToCountdown is set to OnWake. Calling this method only works if set to onTriggering");
        return;
    }
    Schedule(timeOut);
}

void TimedObjectDestructor::Schedule(float seconds) {
    TimerScheduler::Options o;
    o.owner = LifeToken();
    o.hasOwner = true;
    Engine::Current().Timers().Register(seconds, [this] { DestroyNow(); }, o);
}

void TimedObjectDestructor::DestroyNow() { Engine::Current().Destroy(&gameObject()); }

void ButtonClickEvent::Awake() { m_button = gameObject().GetComponent<Button>(); }

void ButtonClickEvent::Click() {
    if (!m_button) m_button = gameObject().GetComponent<Button>();
    if (!m_button) {
        Log::Warning("ButtonClickEvent on '" + gameObject().Name() + "' has no button");
        return;
    }
    m_button->Press();
}

void LevelProgressionFloatEvent::Invoke(float f) {
    float value = multiplier * f;  // single precision on purpose
    InvokeEvent.Invoke(FormatFloatShortest(value));
}

}  // namespace gecko
