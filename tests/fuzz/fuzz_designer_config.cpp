// Designer values (data/Config): every input goes through each manager's reader.
#include "FuzzSupport.h"

#include <cmath>
#include <set>

#include "app/GeckoMaterials.h"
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
// Feeds the same text to the reader of each type in the pack, so one input exercises them all
// instead of having to select one.
template <class... T>
void ReadAll(std::string_view text) {
    // The pointer argument only carries the type R into the lambda; it is null and is not
    // dereferenced.
    auto one = [&]<class R>(R*) {
        R record = gecko::fuzz::ReadAndRoundTrip<R>(text, std::string("Config/") + R::kTypeName + ".json");
        // Decided at compile time for each R: a record type without KeepSafeValues skips this step
        // instead of failing to build.
        if constexpr (requires { record.KeepSafeValues(); }) gecko::fuzz::KeepSafeValuesOnce(record);
    };
    (one(static_cast<T*>(nullptr)), ...);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    ReadAll<CTAPopupManager, CameraManager, CollectiblesManager, EconomyManager, EndlessModeManager,
            EndlessModeScoreManager, EnemiesManager, EnvironmentArtManager, FeedbackManager, LevelsManager,
            PlayerManager, SkinsManager, UpgradeManager, SoundManager>(fuzz::Text(data, size));
    // The gecko's looks (Config/GeckoMaterials.json): what is kept is usable, one record per name.
    std::vector<GeckoMaterialProblem> problems;
    // Names seen so far; insert reports false in second when a name is already there, which is how
    // a duplicate shows.
    std::set<std::string> names;
    for (const CreatureMaterial& m : ParseGeckoMaterials(fuzz::Text(data, size), problems)) {
        if (m.name.empty() || !names.insert(m.name).second) fuzz::Fail("material name kept twice or empty", m.name);
        // The range test is negated as a whole so that NaN fails too: each comparison with NaN is
        // false, and a plain "below 0 or above 1" would let it through.
        for (Color c : {m.body, m.belly, m.patternColor})
            if (!(c.r >= 0.f && c.r <= 1.f && c.g >= 0.f && c.g <= 1.f && c.b >= 0.f && c.b <= 1.f))
                fuzz::Fail("material colour out of range", m.name);
        if (!(m.coverage >= 0.f && m.coverage <= 1.f)) fuzz::Fail("material coverage out of range", m.name);
    }
    return 0;
}
