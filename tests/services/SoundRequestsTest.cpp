#include <gtest/gtest.h>

#include <string>

#include "services/SoundManager.h"

using namespace gecko;

// A long run asks for thousands of sounds: only the latest are kept, in order.
TEST(SoundManager, RequestQueueKeepsOnlyTheLatest) {
    SoundManager s;
    const size_t cap = SoundManager::MAX_KEPT_REQUESTS;
    for (size_t i = 0; i < cap * 10; ++i) s.PlayOneShot("SFX_" + std::to_string(i));
    ASSERT_EQ(s.m_requests.size(), cap);
    EXPECT_EQ(s.m_requests.front(), "SFX_" + std::to_string(cap * 9));
    EXPECT_EQ(s.m_requests.back(), "SFX_" + std::to_string(cap * 10 - 1));
    EXPECT_EQ(s.CountRequests("SFX_0"), 0);
    s.PlayOneShot("SFX_PLAYER_MOVES");
    EXPECT_EQ(s.CountRequests("SFX_PLAYER_MOVES"), 1);
    EXPECT_EQ(s.m_requests.size(), cap);
}
