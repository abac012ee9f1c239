/*
 * Tests when the game asks for a rating or a review, how long it rests afterwards and where the
 * player's answers lead. FeedbackManager counts boots, rounds and launch days in PreferenceStore,
 * and a Launch stands for one start of the game on a given day, with a number of stages completed
 * in it. Reaching a limit raises a prompt, and a rest holds it back until enough new days have
 * passed. FeedbackController turns answers into opened links, panels, analytics events and counter
 * resets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engagement/FeedbackManager.h"
#include "engagement/LaunchCalendar.h"
#include "foundation/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "screens/FeedbackController.h"
#include "services/AnalyticsManager.h"
#include "engagement/game/LaunchTestSupport.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

using Launch = FeedbackLaunch;

// Reads what is actually stored, not a manager's own copy, so it shows what the next launch will
// find.
int Pref(const char* key) { return PreferenceStore::Current().GetInt(key); }

}  // namespace

TEST(Feedback, RatingAfterBootsThenRestingForLaunchDaysAfterTheStore) {
    GameTestEnv env;
    struct Row {
        const char* day;
        int stages;
        int rating;  // rating prompts raised in this launch
        int review;
        int boots;   // FEEDBACK_NUMBER_OF_BOOT at the end of the launch
        int rounds;
    };
    // The rating is due on the third boot but is raised only when a stage is completed, which is
    // why the second row raises nothing. Raising it puts the boots back to 0, and the round that
    // raised it isn't added, so the rounds stay at 1.
    const Row rows[] = {
        {"2026-04-01", 1, 0, 0, 1, 1},
        {"2026-04-01", 0, 0, 0, 2, 1},
        // Third boot: the stage shows the rating prompt and its round does not count.
        {"2026-04-01", 1, 1, 0, 0, 1},
    };
    for (const Row& r : rows) {
        Launch l(r.day, r.stages);
        SCOPED_TRACE(r.day);
        EXPECT_EQ(l.rating.raised, r.rating);
        EXPECT_EQ(l.review.raised, r.review);
        EXPECT_EQ(Pref(FeedbackManager::NUMBER_OF_BOOT_KEY), r.boots);
        EXPECT_EQ(Pref(FeedbackManager::NUMBER_OF_ROUNDS), r.rounds);
    }
    // The player went to the store: the rating prompt rests two launch days, however many boots.
    { Launch l("2026-04-01"); l.m.EnableRatingRotationDay(); }
    // Five launches on two dates: the three on the 1st fall on the day the rest began and add
    // nothing, and the two on the 2nd add one day between them.
    for (const char* day : {"2026-04-01", "2026-04-01", "2026-04-01", "2026-04-02", "2026-04-02"}) {
        Launch l(day);
        // Set out of reach so that completed rounds can't bring up the review while the rating is
        // being watched.
        l.m.m_displayPopupOnXRounds = 99;
        l.CompleteStage();
        EXPECT_EQ(l.rating.raised, 0) << day;
    }
    EXPECT_EQ(Pref(FeedbackManager::RATING_ROTATION_DAYS), 1) << "one day counted once, however many launches";
    Launch l("2026-04-03");
    EXPECT_EQ(Pref(FeedbackManager::ON_RATING_ROTATION_DAYS), 0) << "the rest ends on the second new launch day";
    // One stage is enough to raise the prompt, because boots made during the rest have been
    // counted.
    l.CompleteStage();
    EXPECT_EQ(l.rating.raised, 1);
    // Distinct dates again: many launches, but only three days.
    EXPECT_EQ(Pref(FeedbackManager::NUMBER_OF_LAUNCH), 3);
}

TEST(Feedback, ReviewAfterRoundsRestsTooAndAResetOfProgressEndsBothRests) {
    GameTestEnv env;
    {
        // Two completed rounds reach the review's limit, which raises it once and clears the
        // rounds.
        Launch l("2026-04-01", 2);
        EXPECT_EQ(l.review.raised, 1);
        EXPECT_EQ(Pref(FeedbackManager::NUMBER_OF_ROUNDS), 0);
        l.m.EnableReviewRotationDay();
        l.m.EnableRatingRotationDay();
    }
    {
        // Rounds keep adding up during the rest: four are stored, twice the limit, and nothing is
        // raised.
        Launch l("2026-04-01", 4);
        EXPECT_EQ(l.review.raised, 0) << "resting";
    }
    Launch l("2026-04-01");
    l.m.m_displayPopupOnXBoot = 99;  // only the review is looked at here
    // Ends both rests at once without touching the counters, so the four stored rounds are still
    // there and the next completed stage raises the review immediately.
    l.m.ResetRotationDays();
    EXPECT_EQ(Pref(FeedbackManager::ON_REVIEW_ROTATION_DAYS), 0);
    EXPECT_EQ(Pref(FeedbackManager::ON_RATING_ROTATION_DAYS), 0);
    EXPECT_EQ(Pref(FeedbackManager::NUMBER_OF_ROUNDS), 4) << "the counters stay";
    l.CompleteStage();
    EXPECT_EQ(l.review.raised, 1);
}

// Blanks are encoded by kind of link: a plus sign for links to the search address passed in, %20
// for the mail link. A link without blanks must come through unchanged.
TEST(Feedback, LinksGoThroughTheOpenerWithTheirBlanksEncoded) {
    const std::string search = "https://www.google.com/search";
    struct Row {
        const char* link;
        const char* sent;
    };
    const Row rows[] = {
        {"mailto:feed back@geckorun.example?subject=Feedback&body=", "mailto:feed%20back@geckorun.example?subject=Feedback&body="},
        {"https://www.google.com/search?q=gecko run", "https://www.google.com/search?q=gecko+run"},
        {"https://geckorun.example/store", "https://geckorun.example/store"},
    };
    for (const Row& r : rows) EXPECT_EQ(FeedbackController::EncodeBlanks(r.link, search), r.sent);

    GameTestEnv env;
    // The controller is given no manager of its own, so the addresses are set on the registry's.
    FeedbackManager& f = *env.registry->m_feedbackManager;
    f.m_feedbackMail = "feedback@geckorun.example";
    f.m_storePageLink = "https://geckorun.example/store";
    auto& c = env.engine.CreateObject("Prompts").AddComponent<FeedbackController>();
    c.OpenFeedbackMail();
    // With the review flag off, opening the panel takes the rating path, which leads to the store
    // page.
    c.SetIsReviewPanel(false);
    c.OpenFeedbackPanel();
    const auto& links = static_cast<const NullDeviceInfo&>(DeviceInfo::Current()).OpenedLinks();
    // Stop unless both links were recorded, since the next checks index into them; they are listed
    // in the order of the calls.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], "mailto:feedback@geckorun.example?subject=Feedback&body=");
    EXPECT_EQ(links[1], "https://geckorun.example/store");
    EXPECT_TRUE(f.m_onRatingRotationDays.Get()) << "going to the store starts the rest";
    const AnalyticsManager::Event* e = env.registry->m_analyticsManager->LastEvent("RATING");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Value("event_type"), "rating_submitted");
    EXPECT_EQ(e->Value("location"), "Results screen");
}

TEST(Feedback, TheDialogsAnswersLeadWhereTheNativeAlertsWould) {
    GameTestEnv env;
    FeedbackManager& f = *env.registry->m_feedbackManager;
    auto& c = env.engine.CreateObject("Prompts").AddComponent<FeedbackController>();
    // Route the manager's two events back to the controller, so that a raised event opens the
    // panel or resets the tracker just as a call on the controller would.
    f.m_onContentPanelShown->OnRaise = std::make_shared<ResponseEvent<Void>>();
    f.m_onContentPanelShown->OnRaise->AddListener([&](const Void&) { c.OpenContentPanel(); });
    f.m_onInitFeedbackTracker->OnRaise = std::make_shared<ResponseEvent<Void>>();
    f.m_onInitFeedbackTracker->OnRaise->AddListener([&](const Void&) { c.InitFeedbackTracker(); });
    GameObject& content = env.engine.CreateObject("Content");
    // Starts hidden, so finding it active later proves that an answer opened it.
    content.SetActive(false);
    c.m_contentPanel = &content;

    c.SetIsReviewPanel(true);
    // A non-zero count makes the reset visible. In review mode a dismissal clears the rounds, and
    // it must not open the content panel.
    f.m_numberOfRounds.Set(5);
    c.ClickedAlert(2);  // "Dismiss!"
    EXPECT_EQ(f.m_numberOfRounds.Get(), 0);
    EXPECT_FALSE(content.ActiveSelf());
    c.ClickedAlert(0);  // "Yes, I love it!"
    EXPECT_TRUE(content.ActiveSelf());
    EXPECT_EQ(env.registry->m_analyticsManager->LastEvent("RATING")->Value("event_type"), "review_shown");
    // Set again because the dismissal above has already cleared it; otherwise the check after
    // closing would pass without a reset.
    f.m_numberOfRounds.Set(3);
    c.ClosePanel();
    EXPECT_EQ(f.m_numberOfRounds.Get(), 0) << "closing the review panel resets the rounds";
    EXPECT_EQ(env.registry->m_analyticsManager->LastEvent("RATING")->Value("event_type"), "review_closed");
    // Answers by id: only numbers count.
    content.SetActive(false);
    LogCapture log;
    // Text that isn't a number is logged and changes nothing. The id "1" does open the panel, the
    // same outcome that index 0 has in ClickedAlert, so the two calls number their answers
    // differently.
    c.UserFeedback("maybe");
    EXPECT_FALSE(content.ActiveSelf());
    EXPECT_TRUE(log.Contains("maybe"));
    c.UserFeedback("1");
    EXPECT_TRUE(content.ActiveSelf());
}
