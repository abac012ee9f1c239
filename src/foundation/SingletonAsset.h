#pragma once

#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace gecko {

// The current engine's id and assets, out of line so that the users of an asset singleton (the
// registry above all) do not include the engine.
long long CurrentEngineId();
AssetDatabase& CurrentEngineAssets();

// Base of configuration assets of which exactly one exists.
template <class T>
class SingletonAsset : public Asset {
public:
    static T* Instance() {
        long long id = CurrentEngineId();
        if (s_engineId == id && s_instance) return s_instance.Get();
        s_engineId = id;
        s_instance.Reset();
        auto all = CurrentEngineAssets().FindAll<T>();
        if (all.empty()) {
            Log::Error(std::string("SingletonAsset: results length is 0 of ") + T::kTypeName);
            return nullptr;
        }
        if (all.size() > 1) {
            Log::Error(std::string("SingletonAsset: results length is greater than 1 of ") + T::kTypeName);
            return nullptr;
        }
        s_instance = Ref<T>(all.front());
        return all.front();
    }
    // Eager form: keeps the first result even when there are several.
    static void Init() {
        auto all = CurrentEngineAssets().FindAll<T>();
        s_engineId = CurrentEngineId();
        s_instance = all.empty() ? Ref<T>() : Ref<T>(all.front());
    }

private:
    static inline Ref<T> s_instance;
    static inline long long s_engineId = 0;
};

}  // namespace gecko
