/*
 * Looks the link up afresh on each call, so one passed to SetCurrent must be removed with null
 * before it is destroyed.
 */
#include "story/StoryLink.h"

#include "foundation/GameStateManager.h"

namespace gecko {

namespace {
StoryLink* g_installed = nullptr;
}

StoryLink& StoryLink::Current() {
    static StoryLink neutral;
    if (g_installed) return *g_installed;
    GameStateManager* g = GameStateManager::Instance();
    return g && g->m_storyLink ? *g->m_storyLink : neutral;
}

void StoryLink::SetCurrent(StoryLink* link) { g_installed = link; }

}  // namespace gecko
