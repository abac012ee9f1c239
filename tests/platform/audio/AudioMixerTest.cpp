/*
 * Checks how the mixer turns decibel settings into gains, how the Ogg Vorbis reader treats good
 * and bad files, and that two engines keep their sounds apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/audio/OggInfo.h"
#include "platform/resources/Resources.h"
#include "support/TestEnv.h"

using namespace gecko;

TEST(AudioMixer, GroupGainsMultiplyDownFromTheMaster) {
    AudioMixer m;
    // A setting of -6.0206 dB is a gain of 10^(-6.0206/20), about 0.5. Music under a halved master
    // thus comes to 0.25, while SFX, not yet set, comes to the master's 0.5.
    ASSERT_TRUE(m.SetFloat("MusicVolume", -6.0206f));
    ASSERT_TRUE(m.SetFloat("MasterVolume", -6.0206f));
    EXPECT_NEAR(m.GroupGain("Music"), 0.25f, 1e-4);
    EXPECT_NEAR(m.GroupGain("SFX"), 0.5f, 1e-4);
    EXPECT_NEAR(m.GroupGain("no such group"), 0.5f, 1e-4);  // plays as the master
    // By the formula -80 dB would still leave a gain of 0.0001, so the exact zero below shows that
    // this setting is treated as silence.
    ASSERT_TRUE(m.SetFloat("SFXVolume", -80.f));
    EXPECT_EQ(m.GroupGain("SFX"), 0.f);
    EXPECT_FALSE(m.SetFloat("LoudnessVolume", 0.f));
    ASSERT_TRUE(m.SetFloat("VoVolume", std::nanf("")));  // garbage from a slider is silence, not NaN
    EXPECT_EQ(m.GroupGain("VO"), 0.f);
}

TEST(OggInfo, ReadsTheLengthAndRefusesWhatIsNotOggVorbis) {
    float seconds = 0.f;
    std::string error;
    ASSERT_TRUE(ReadOggVorbisLength((Resources::DefaultRoot() / "Audio" / "sfx_landing.ogg").string(), seconds, error));
    EXPECT_NEAR(seconds, 0.18f, 0.005f);
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The zero bytes come from a count, because a string built from a literal ends at its first
    // zero byte.
    for (const Case& c : {Case{"text.ogg", "hello"}, Case{"wave.ogg", std::string("RIFF") + std::string(80, '\0')},
                          Case{"cut.ogg", std::string("OggS") + std::string(60, '\x01')}}) {
        test::WriteFile(dir.Path() / c.name, c.bytes);
        EXPECT_FALSE(ReadOggVorbisLength((dir.Path() / c.name).string(), seconds, error)) << c.name;
    }
    EXPECT_FALSE(ReadOggVorbisLength((dir.Path() / "missing.ogg").string(), seconds, error));
    EXPECT_EQ(error, "file not found");
}

TEST(AudioSystem, EachEngineHearsItsOwnSources) {
    Engine first;
    Engine second;
    auto play = [](Engine& e) {
        GameObject& o = e.CreateObject("Sound");
        auto& s = o.AddComponent<AudioSource>();
        s.clip = e.Audio().LoadClip("Audio/sfx_click.ogg");
        s.Play();
        return &s;
    };
    AudioSource* a = play(first);  // the older engine: not the current one
    // The cast is unchecked and holds only while these engines run on the null backend, whose play
    // counters the test reads.
    auto& firstBackend = static_cast<NullAudioBackend&>(first.Audio().Backend());
    auto& secondBackend = static_cast<NullAudioBackend&>(second.Audio().Backend());
    EXPECT_EQ(firstBackend.TotalPlays(), 1);
    EXPECT_EQ(secondBackend.TotalPlays(), 0);
    EXPECT_EQ(firstBackend.Playing().size(), 1u);
    a->Stop();
    EXPECT_TRUE(firstBackend.Playing().empty());
}
