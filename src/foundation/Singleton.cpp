/*
 * Looks up the current engine on each call, keeping no reference between calls.
 */
#include "foundation/SingletonAsset.h"

#include "platform/core/Engine.h"

namespace gecko {

long long CurrentEngineId() { return Engine::Current().Id(); }
AssetDatabase& CurrentEngineAssets() { return Engine::Current().Assets(); }

}  // namespace gecko
