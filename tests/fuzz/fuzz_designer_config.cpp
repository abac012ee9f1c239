// Designer values (data/Config): every input goes through each manager's reader.
#include "FuzzSupport.h"

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "foundation/CameraManager.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "services/SoundManager.h"
#include "story/LevelsManager.h"
#include "story/PlayerManager.h"
#include "world/EnvironmentArtManager.h"

namespace {
template <class... T>
void ReadAll(std::string_view text) {
    (gecko::fuzz::ReadAndRoundTrip<T>(text, std::string("Config/") + T::kTypeName + ".json"), ...);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    ReadAll<CTAPopupManager, CameraManager, CollectiblesManager, EconomyManager, EndlessModeManager,
            EndlessModeScoreManager, EnemiesManager, EnvironmentArtManager, FeedbackManager, LevelsManager,
            PlayerManager, SkinsManager, UpgradeManager, SoundManager>(fuzz::Text(data, size));
    return 0;
}
