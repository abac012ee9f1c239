/*
 * Plays two tracks through the null audio backend and follows their volumes while BackGroundMusic
 * fades between them. Loading a scene starts the first track, PlayMusic by name then asks for the
 * same, another and an unknown track. The steps build on each other, since each one starts from
 * the track the last left playing.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "services/BackGroundMusic.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

TEST(BackGroundMusic, ScenesFadeTheirTracksInOverTheOldOne) {
    GameTestEnv env;
    AudioSystem& audio = env.engine.Audio();
    auto& null = static_cast<NullAudioBackend&>(audio.Backend());
    GameObject& root = env.engine.CreateObject("BackGroundMusic");
    AudioSource* tracks[2];
    const char* names[] = {"Forest Theme", "Menu Theme"};
    for (int i = 0; i < 2; ++i) {
        // The sources are created as children before the component is added. The size check below
        // expects it to have gathered both.
        GameObject& child = env.engine.CreateObject(names[i], &root.transform());
        tracks[i] = &child.AddComponent<AudioSource>();
        tracks[i]->clip = audio.LoadClip(i == 0 ? "Audio/sfx_hop_1.ogg" : "Audio/sfx_hop_2.ogg");
        tracks[i]->loop = true;
    }
    auto& music = root.AddComponent<BackGroundMusic>();
    // Pairs a scene index with its track: scene 1 gets the forest track, scene 0 the menu track.
    music._sceneBackgrounds = {{1, tracks[0]}, {0, tracks[1]}};
    ASSERT_EQ(music._audioSources.size(), 2u);
    LogCapture log;

    music.OnSceneLoaded("GameplayScene", 1);
    EXPECT_TRUE(log.Contains("Found Track Name (Forest Theme) at Index(0)"));
    EXPECT_TRUE(log.Contains("Fading in new music"));
    EXPECT_TRUE(tracks[0]->IsPlaying());
    EXPECT_EQ(tracks[0]->Volume(), 0.f);
    env.Frames(60);  // 1 s: part way up
    EXPECT_GT(tracks[0]->Volume(), 0.f);
    EXPECT_LT(tracks[0]->Volume(), 1.f);
    // 180 frames in all, 3 seconds, by which time the fade must be complete.
    env.Frames(120);
    EXPECT_FLOAT_EQ(tracks[0]->Volume(), 1.f);
    EXPECT_TRUE(music.isPlaying);
    EXPECT_EQ(music.lastTrackName, "Forest Theme");

    log.Clear();
    music.PlayMusic("Forest Theme");
    EXPECT_TRUE(log.Contains("Same Track Selected"));
    EXPECT_FALSE(music.FadingRoutine.IsRunning());

    music.PlayMusic("Menu Theme");
    EXPECT_TRUE(log.Contains("Fading in new music - Fading out old music"));
    env.Frames(60);
    EXPECT_GT(tracks[0]->Volume(), 0.f);  // both are heard during the cross-fade
    EXPECT_GT(tracks[1]->Volume(), 0.f);
    env.Frames(120);
    EXPECT_FLOAT_EQ(tracks[1]->Volume(), 1.f);
    EXPECT_FALSE(tracks[0]->IsPlaying());
    // The old track has to be stopped in the backend, not just turned down to silence.
    EXPECT_EQ(null.Playing().size(), 1u);
    EXPECT_EQ(music.lastTrackIndex, 1);

    // An unknown name must leave the current track alone, both playing and at full volume.
    music.PlayMusic("Credits Theme");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No music track named Credits Theme"));
    env.Frames(60);
    EXPECT_TRUE(tracks[1]->IsPlaying());
    EXPECT_FLOAT_EQ(tracks[1]->Volume(), 1.f);
}
