#include <gtest/gtest.h>

#include "engagement/CTAPopupManager.h"
#include "foundation/GameStateManager.h"
#include "story/StoryChannels.h"
#include "support/game/GameTestEnv.h"
#include "world/WorldChannels.h"

using namespace gecko;

// The game subscribes its managers to the story's channels when it builds its assets; an
// engine torn down takes its channels and every subscription with it, and the next engine
// starts with the game's subscribers only.
TEST(GameSeams, AnEngineTornDownTakesItsChannelsAndSubscriptionsWithIt) {
    int heard = 0;
    Subscription outlived;
    size_t gameSubscribers = 0;
    {
        test::GameTestEnv env;
        StoryChannels& channels = StoryChannels::Current();
        ASSERT_EQ(&channels, FindSeam<StoryChannels>()) << "the registry's channels, not the neutral ones";
        gameSubscribers = channels.m_onPlayerFailed.SubscriberCount();
        EXPECT_EQ(gameSubscribers, 1u) << "the call-to-action popups count fails";
        EXPECT_EQ(WorldChannels::Current().m_onTargetNodeFoundInactive.SubscriberCount(), 1u);
        outlived = channels.m_onPlayerFailed.Subscribe([&] { ++heard; });
        const int failsBefore = env.registry->m_CTAPopupManager->m_numberOfFail.Get();
        channels.m_onPlayerFailed.Raise();
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(env.registry->m_CTAPopupManager->m_numberOfFail.Get(), failsBefore + 1);
    }
    outlived.Cancel();  // its channel went with the engine (ASan checks nothing freed is touched)

    test::GameTestEnv next;
    StoryChannels& channels = StoryChannels::Current();
    EXPECT_EQ(channels.m_onPlayerFailed.SubscriberCount(), gameSubscribers);
    channels.m_onPlayerFailed.Raise();
    EXPECT_EQ(heard, 1) << "a handler of the last engine is not called by the next one";
}
