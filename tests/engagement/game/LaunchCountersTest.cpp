/*
 * Runs one launch per table row against a store that is in good order except for one value. The
 * row's value replaces a valid one under its key, and its prompt picks which launch helper starts
 * and which stored counts and dates are checked afterwards. The helpers pin the day, so the date
 * checks don't depend on the real clock. Every row must also leave a warning in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engagement/game/LaunchTestSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

// The call-to-action popup and the feedback prompts each count launches and boots in the
// preferences; a value there that cannot be read starts that prompt over as on a first launch.
TEST(LaunchCounters, UnreadableStoredCountsOrDatesAreAFirstLaunch) {
    enum class Prompt { CallToAction, Feedback };
    using V = std::variant<int, float, std::string>;
    struct Row {
        Prompt prompt;
        const char* key;
        // The alternative held here picks the setter further down, so a row can store the wrong
        // type under a key. For example, 20260301 goes in as an int where a date string belongs.
        V value;
    };
    // Each date string fails in its own way: "2026-02-30" has the right form but is no calendar
    // day, and "04/01/2026" is the very day the feedback launch runs on, written in another
    // format.
    const Row rows[] = {
        {Prompt::CallToAction, CTAPopupManager::LAST_LAUNCH, std::string("yesterday")},
        {Prompt::CallToAction, CTAPopupManager::LAST_LAUNCH, std::string("2026-02-30")},
        {Prompt::CallToAction, CTAPopupManager::LAST_LAUNCH, std::string("2031-01-01")},  // after today
        {Prompt::CallToAction, CTAPopupManager::LAST_LAUNCH, 20260301},
        {Prompt::CallToAction, CTAPopupManager::NUMBER_OF_BOOT_KEY, std::string("lots")},
        {Prompt::CallToAction, CTAPopupManager::NUMBER_OF_LAUNCH, -4},
        {Prompt::CallToAction, CTAPopupManager::CTA_CONTENT_INDEX, 1.5f},
        {Prompt::Feedback, FeedbackManager::LAST_LAUNCH, std::string("2099-01-01")},
        {Prompt::Feedback, FeedbackManager::LAST_LAUNCH, std::string("04/01/2026")},
        {Prompt::Feedback, FeedbackManager::NUMBER_OF_BOOT_KEY, std::string("three")},
        {Prompt::Feedback, FeedbackManager::ON_RATING_ROTATION_DAYS, 7},
        {Prompt::Feedback, FeedbackManager::RATING_ROTATION_DAYS, -1},
    };
    for (const Row& r : rows) {
        GameTestEnv env;
        PreferenceStore& p = PreferenceStore::Current();
        // A player well past every threshold of both prompts, but with one value that cannot be read.
        p.SetString(CTAPopupManager::LAST_LAUNCH, "2026-03-01");
        p.SetInt(CTAPopupManager::NUMBER_OF_LAUNCH, 40);
        p.SetInt(CTAPopupManager::NUMBER_OF_BOOT_KEY, 99);
        p.SetString(FeedbackManager::LAST_LAUNCH, "2026-03-01");
        p.SetInt(FeedbackManager::NUMBER_OF_BOOT_KEY, 50);
        p.SetInt(FeedbackManager::NUMBER_OF_LAUNCH, 12);
        // This has to follow the valid values, so that it overwrites one of them, and precede the
        // launch helpers, whose constructors already start the managers.
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) p.SetInt(r.key, v);
            else if constexpr (std::is_same_v<T, float>) p.SetFloat(r.key, v);
            else p.SetString(r.key, v);
        }, r.value);
        SCOPED_TRACE(r.key);
        LogCapture log;
        if (r.prompt == Prompt::CallToAction) {
            // Nine days separate the stored 2026-03-01 from this launch, against a setting of 2,
            // and the stored 99 boots compare with a setting of 1.
            CTALaunch launch("2026-03-10", 2, 1);
            launch.m.OnBoot();
            EXPECT_FALSE(launch.m.IsCTAPopupTriggered()) << "no popup on the boot that found the broken value";
            // The count starts over and includes this launch: 1, not 41.
            EXPECT_EQ(p.GetInt(CTAPopupManager::NUMBER_OF_LAUNCH), 1);
            EXPECT_EQ(p.GetString(CTAPopupManager::LAST_LAUNCH), "2026-03-10");
        } else {
            // The constructor counts the boot and completes one stage, so there is no OnBoot call
            // here as in the other branch.
            FeedbackLaunch launch("2026-04-01", 1);
            EXPECT_EQ(launch.rating.raised, 0) << "a broken count brings no prompt";
            EXPECT_EQ(p.GetInt(FeedbackManager::NUMBER_OF_LAUNCH), 1);
            EXPECT_EQ(p.GetInt(FeedbackManager::NUMBER_OF_BOOT_KEY), 1);
            EXPECT_EQ(p.GetInt(FeedbackManager::ON_RATING_ROTATION_DAYS), 0);
            EXPECT_EQ(p.GetString(FeedbackManager::LAST_LAUNCH), "2026-04-01");
        }
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "counted as a first launch"));
    }
}
