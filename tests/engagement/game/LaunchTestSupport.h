#pragma once

#include <memory>
#include <string>

#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/LaunchCalendar.h"
#include "foundation/GameEvents.h"

// Launches of the two prompts that count the player's launches and boots, each a fresh manager
// as a new process has it, on a pinned day.
namespace gecko::test {

inline CTAContent Content(const std::string& name) {
    return {name, name + "_TEXT", name + "_BUTTON", "https://geckorun.example/" + name, "cta_" + name};
}

// One launch of the call-to-action popup, started on `day`.
struct CTALaunch {
    CTAPopupManager m;
    CTALaunch(const std::string& day, int daysOnwards, int boots) {
        LaunchCalendar::SetTodayForTests(day);
        m.m_CTAContents = {Content("donate"), Content("website"), Content("games")};
        m.m_displayPopupOnXDaysOnwards = daysOnwards;
        m.m_displayPopupOnXBoot = boots;
        m.Init();
    }
    ~CTALaunch() { LaunchCalendar::SetTodayForTests(std::nullopt); }
};

// Counts the raises of one event.
struct Counter {
    GameEvent event;
    int raised = 0;
    Counter() {
        event.OnRaise = std::make_shared<ResponseEvent<Void>>();
        event.OnRaise->AddListener([this](const Void&) { ++raised; });
    }
};

// One launch of the feedback prompts: started on `day`, its boot counted, then `stages` stages completed
// the way the level progression does it.
struct FeedbackLaunch {
    FeedbackManager m;
    Counter rating, review;
    FeedbackLaunch(const std::string& day, int stages = 0) {
        LaunchCalendar::SetTodayForTests(day);
        m.m_displayPopupOnXBoot = 3;
        m.m_displayPopupOnXRounds = 2;
        m.m_rotationDays = 2;
        m.m_onRatingScreenShown = &rating.event;
        m.m_onReviewScreenShown = &review.event;
        m.InitLastLaunch();
        m.OnBoot();
        for (int i = 0; i < stages; ++i) CompleteStage();
    }
    void CompleteStage() {
        if (m.VerifiedOnXBoot()) return;
        m.IncreaseNumberOfRounds();
        m.VerifiedOnXRounds();
    }
    ~FeedbackLaunch() { LaunchCalendar::SetTodayForTests(std::nullopt); }
};

}  // namespace gecko::test
