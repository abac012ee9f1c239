#pragma once

#include <mutex>
#include <string>

#include "foundation/SingletonAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"

namespace gecko {

// Base of scene behaviours that exist once per scene: found in the scene or
// created on demand (those survive scene loads). T names itself with
// `static constexpr const char* kTypeName`.
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance() {
        SyncWithEngine();
        if (s_shuttingDown) {
            Log::Warning(std::string("[Singleton] Instance '") + T::kTypeName + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(Lock());
        if (!s_instance) {
            Engine& e = Engine::Current();
            if (T* found = e.FindObjectOfType<T>()) {
                s_instance = Ref<T>(found);
            } else {
                GameObject& obj = e.CreateObject(std::string(T::kTypeName) + " (Singleton)");
                T& created = obj.AddComponent<T>();
                s_instance = Ref<T>(&created);
                e.DontDestroyOnLoad(obj);
            }
        }
        return s_instance.Get();
    }
    // True if an instance exists without creating one.
    static bool HasInstance() {
        SyncWithEngine();
        return static_cast<bool>(s_instance);
    }

    void OnApplicationQuit() override { s_shuttingDown = true; }

private:
    static std::mutex& Lock() {
        static std::mutex m;
        return m;
    }
    // A new engine (a new run, or the next test) starts with a clean slate.
    static void SyncWithEngine() {
        long long id = Engine::Current().Id();
        if (s_engineId != id) {
            s_engineId = id;
            s_shuttingDown = false;
            s_instance.Reset();
        }
    }
    static inline bool s_shuttingDown = false;
    static inline Ref<T> s_instance;
    static inline long long s_engineId = 0;
};

}  // namespace gecko
