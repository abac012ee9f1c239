/*
 * Runs the sound check on the shipped content, which must give no problems, and then on a small
 * folder with known faults, whose problems are joined into one text and searched for each expected
 * message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/SoundContentCheck.h"
#include "platform/resources/Resources.h"
#include "support/TestEnv.h"

using namespace gecko;

TEST(SoundContentCheck, TheShippedSoundIsCompleteAndEachFaultIsNamed) {
    for (const auto& p : CheckSoundContent(Resources::DefaultRoot())) ADD_FAILURE() << p.Text();

    test::TempDir dir;
    const auto root = dir.Path();
    std::filesystem::create_directories(root / "Audio");
    // A real sound file is copied in because the check looks inside the files, as the text posing
    // as broken.ogg shows.
    std::filesystem::copy_file(Resources::DefaultRoot() / "Audio" / "sfx_click.ogg", root / "Audio" / "click.ogg");
    test::WriteFile(root / "Audio" / "broken.ogg", "not a sound");
    // The list holds one good clip, one missing file, one file that is no Ogg, a repeated id and a
    // path that climbs out of the folder. Required groups are left out as well.
    test::WriteFile(root / "Config" / "SoundManager.json", R"({"m_clipGroups": [
        {"id": "SFX_GENERIC_CLICK", "soundType": 1, "clips": ["Audio/click.ogg"]},
        {"id": "SFX_PLAYER_MOVES", "soundType": 1, "clips": ["Audio/hop.ogg", "Audio/broken.ogg"]},
        {"id": "SFX_GENERIC_CLICK", "soundType": 1, "clips": ["../outside.ogg"]}]})");
    std::string all;
    for (const auto& p : CheckSoundContent(root)) all += p.Text() + "\n";
    for (const char* expected : {"/m_clipGroups/1/clips/0: group \"SFX_PLAYER_MOVES\": Audio/hop.ogg: file not found",
                                 "/m_clipGroups/1/clips/1: group \"SFX_PLAYER_MOVES\": Audio/broken.ogg: not an Ogg file",
                                 "/m_clipGroups/2/id: group \"SFX_GENERIC_CLICK\" is defined twice",
                                 "\"../outside.ogg\" is not a path under the content folder",
                                 "no group SFX_STAGE_COMPLETE", "no group AMBIENT_SOUND_FOREST", "no music group"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in:\n" << all;
    // Problems with a clip put a colon after its path, so this finds any complaint about the good
    // clip.
    EXPECT_EQ(all.find("click.ogg:"), std::string::npos) << all;
}
