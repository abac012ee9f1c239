#include <gtest/gtest.h>

#include <cmath>

#include "app/GameApp.h"
#include "app/StateDump.h"
#include "platform/core/EngineFinders.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "story/PlayerController.h"
#include "support/TestEnv.h"

namespace gecko {
namespace {

// The equipped skin's look from the material file reaches the play scene's gecko: the dump names
// it, its stripes colour the back, and the hit flash still lays red over the pattern.
TEST(GeckoLook, TheEquippedSkinsPatternIsOnThePlayersGecko) {
    test::TempDir data;
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.seed = 7;
    o.dataDir = data.Path().string();
    o.prefs = {{"CURRENT_SELECTED_SKIN", 2}, {"SKIN_UNLOCKED2", 1}, {"SKIN_BOUGHT2", 1}};  // the red gecko, owned
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    app.RunFrames(3);
    const nlohmann::ordered_json look = CollectState(app)["player"]["look"];
    EXPECT_EQ(look["materials"], nlohmann::ordered_json::array({"gecko_red"}));
    EXPECT_EQ(look["pattern"], "stripes");
    EXPECT_EQ(look["finish"], "glossy");

    auto* mesh = app.GetEngine().FindObjectOfType<CreatureMeshRenderer>();
    ASSERT_TRUE(mesh && !mesh->materials.empty());
    const Color stripe = mesh->materials.front().patternColor;
    auto stripeCorners = [&] {
        int n = 0;
        for (const auto& t : mesh->BuildWorldTriangles())
            for (Color c : {t.ca, t.cb, t.cc})
                n += std::fabs(c.r - stripe.r) + std::fabs(c.g - stripe.g) + std::fabs(c.b - stripe.b) < 0.05f;
        return n;
    };
    EXPECT_GT(stripeCorners(), 100) << "the stripes show on the back";

    PlayerController* player = PlayerController::FindInScene();
    ASSERT_NE(player, nullptr);
    player->ChangeGeckoColor();
    app.RunFrames(1);
    EXPECT_EQ(CollectState(app)["player"]["look"]["materials"], nlohmann::ordered_json::array({"gecko_red", "gecko_hit_red"}));
    EXPECT_EQ(stripeCorners(), 0) << "the flash covers the stripes too";
    app.Shutdown();
}

}  // namespace
}  // namespace gecko
