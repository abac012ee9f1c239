#pragma once

#include <string>

#include "foundation/Seams.h"
#include "foundation/Signal.h"

namespace gecko {

// A moment of the match for analytics; the stage is 1-based.
struct MatchMoment {
    std::string m_endReason;  // "win", "loss", "disconnect"
    int m_stage = 1;
    int m_level = 1;
    int m_node = 0;
};

// A bug paid: its value, the skin's coin multiplier and the coins it gave.
struct BugPayment {
    float m_value = 0.f;
    float m_multiplier = 1.f;
    int m_coins = 0;
};

// What the story announces to the layers above it (endless mode, progression, engagement,
// services, the HUD). The scene builders subscribe the game's managers; they act at the
// raise, so the order of side effects within a frame is the story's order.
class StoryChannels : public RegistrySlot<StoryChannels> {
public:
    // --- endless mode
    Signal<> m_onEndlessRunStarted;        // a new run: distances and score from zero
    Signal<int> m_onEndlessScoreBanked;    // a forward landing banks the countdown's value
    Signal<int> m_onEndlessCountdownTick;  // the countdown's new value
    Signal<int> m_onStoryStageFinished;    // a 1-based story stage finished, not the last one
    Signal<> m_onNewNodeReached;           // the gecko landed on a node it had not stood on
    Signal<> m_onGeckoHit;                 // an enemy touched the gecko: the perfect run ends
    Signal<> m_onScoreStarArrived;         // the score star reached the HUD's score box
    Signal<> m_onCourseEndNear;            // the gecko nears the end of the generated course
    Signal<> m_onChunkEntered;             // the gecko landed on the node leading into a new chunk

    // --- progression
    Signal<int> m_onEndlessLanding;        // an endless landing in that 1-based stage (distance skins)
    Signal<int> m_onStageCleared;          // the last node of that 1-based stage (story skins)
    Signal<int> m_onShieldsChanged;        // shields gained (+) or spent (-)
    Signal<> m_onPowerChargeUsed;
    Signal<const BugPayment&> m_onBugPaid;
    Signal<double> m_onCoinsEarned;

    // --- engagement
    Signal<int> m_onTutorialLevelShown;    // a level with a tutorial starts
    Signal<> m_onDirectionTutorialDone;    // the first choice of direction was made
    Signal<int> m_onTutorialLevelDone;     // the gecko leaves that level's tutorial behind
    Signal<> m_onStageCompleted;
    Signal<> m_onPlayerFailed;             // a fatal hit

    // --- services
    Signal<const MatchMoment&> m_onMatchProgress;  // a landing ("win" so far)
    Signal<const MatchMoment&> m_onMatchEnded;     // a level, stage or run ends
    Signal<> m_onEndlessRunLost;
    Signal<> m_onStageLoading;             // the next stage is being built: its ambiance starts

    // --- HUD
    Signal<> m_onGameOverEntered;          // the level controller entered game over
};

}  // namespace gecko
