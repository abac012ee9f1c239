/*
 * Tests SoundManager, its volume manager and SoundEffectSO against a null audio backend that
 * records plays, voices and gains. Most tests call Init on the registry's sound manager, which
 * loads clips, applies stored volumes and starts the selected music, then ask for sounds and step
 * frames to let clips end. Results are read in three places: the manager's lists of loops and
 * played ids, the backend's voices, and the audio objects in the scene. Some tests replace the
 * clip groups, which has to happen before Init.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/GameStateManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "services/SoundEffectSO.h"
#include "services/SoundManager.h"
#include "support/game/GameTestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

using Type = SoundManager::SOUND_TYPE;

// The label is built from the id, so group "A" is shown as "A label". The chooser test relies on
// that to recognise the track by its shown name.
SoundManager::ClipGroup Group(std::string id, Type type, std::string mixer, std::vector<std::string> clips) {
    SoundManager::ClipGroup g;
    g.id = id;
    g.label = id + " label";
    g.soundType = type;
    g.mixer = std::move(mixer);
    g.clips = std::move(clips);
    return g;
}

// A run's registry with the shipped sound configuration, heard by a recording backend.
class SoundTest : public ::testing::Test {
protected:
    // The cast is unchecked and holds because the test engine runs on the null backend. With
    // another backend it would be undefined behaviour.
    NullAudioBackend& Backend() { return static_cast<NullAudioBackend&>(audio.Backend()); }
    SoundManager& Sound() { return *GameStateManager::SoundManager(); }
    // Clips the backend is playing now.
    std::multiset<std::string> Playing() {
        // A multiset, so that two voices on the same clip count as two.
        std::multiset<std::string> out;
        for (const auto& [voice, gain] : Backend().Playing()) out.insert(Backend().ClipOf(voice));
        return out;
    }
    // Gives the gain of the first voice found on the clip, or -1 when none plays it. That keeps a
    // silent voice, whose gain is 0, apart from an absent one.
    float GainOf(const std::string& clip) {
        for (const auto& [voice, gain] : Backend().Playing())
            if (Backend().ClipOf(voice) == clip) return gain;
        return -1.f;
    }
    int ObjectsNamed(const std::string& prefix) {
        int n = 0;
        // Inactive sources are counted too. rfind with position 0 can match only at the start of
        // the name, and each match adds 1.
        for (AudioSource* s : env.engine.FindObjectsOfType<AudioSource>(true))
            n += s->gameObject().Name().rfind(prefix, 0) == 0;
        return n;
    }

    GameTestEnv env;
    // Refers into env, so it must stay declared after it.
    AudioSystem& audio = env.engine.Audio();  // the engine's own, on the null backend
};

}  // namespace

TEST_F(SoundTest, StartUpPlaysTheStoredTrackAndASceneReloadLetsItRunOn) {
    // Stored before Init, which reads the selection to decide which track to start.
    PreferenceStore::Current().SetInt("SELECTED_MUSIC_INDEX", 3);
    Sound().Init();
    EXPECT_EQ(Sound().CurrentMusicId(), "MUSIC_AFRICA");
    EXPECT_EQ(Playing(), std::multiset<std::string>{"MUSIC_AFRICA"});
    AudioSource* first = Sound().m_loopingGroups["MUSIC_AFRICA"].Get();
    env.Frames(30);
    Sound().Init();  // the registry's start-up runs again at every scene load
    // The very same source must still be there. Comparing the playing clips alone would not notice
    // a track that was stopped and started again from the top.
    EXPECT_EQ(Sound().m_loopingGroups["MUSIC_AFRICA"].Get(), first);
    EXPECT_EQ(Backend().PlayCount("MUSIC_AFRICA"), 1);
    EXPECT_EQ(Sound().m_playedSounds, std::vector<std::string>{"MUSIC_AFRICA"});
}

TEST_F(SoundTest, TheMusicChooserWrapsBothWaysAndSwitchesTheTrack) {
    // The chooser counts the MUSIC groups only, so A, B and C are tracks 0, 1 and 2. FX sits
    // between them to show that it is skipped and does not shift the index.
    Sound().m_clipGroups = {Group("A", Type::MUSIC, "Music", {"Audio/sfx_click.ogg"}),
                            Group("FX", Type::SFX, "SFX", {"Audio/sfx_hop_1.ogg"}),
                            Group("B", Type::MUSIC, "Music", {"Audio/sfx_hop_2.ogg"}),
                            Group("C", Type::MUSIC, "Music", {"Audio/sfx_hop_3.ogg"})};
    struct Case {
        int from;
        bool next;
        int to;
    };
    for (Case c : {Case{2, true, 0}, Case{0, false, 2}, Case{0, true, 1}, Case{1, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " prev"));
        PreferenceStore::Current().SetInt("SELECTED_MUSIC_INDEX", c.from);
        // Built anew because the preference was written behind the manager's back; this way it
        // starts from c.from whatever it held before.
        Sound().m_selectedMusicIndex = PersistentInt("SELECTED_MUSIC_INDEX", 0);
        Sound().Init();
        // With three tracks, next from 2 wraps to 0 and previous from 0 wraps to 2.
        c.next ? Sound().NextMusic() : Sound().PrevMusic();
        EXPECT_EQ(PreferenceStore::Current().GetInt("SELECTED_MUSIC_INDEX"), c.to);
        // Turns the index back into the one-letter id: 2 gives "C".
        const std::string id = std::string(1, static_cast<char>('A' + c.to));
        EXPECT_EQ(Sound().GetCurrentMusic(), id + " label");
        EXPECT_TRUE(Sound().IsLooping(id));
        EXPECT_EQ(std::count(Sound().m_playedSounds.begin(), Sound().m_playedSounds.end(), id), 1);
        for (const char* other : {"A", "B", "C"}) {
            if (other == id) continue;
            EXPECT_FALSE(Sound().IsLooping(other)) << other;
        }
        // Init leaves a running track alone, so the music is stopped here to let the next case
        // start its own.
        Sound().StopMusic();
    }
}

TEST_F(SoundTest, AmbianceFollowsTheStageTable) {
    Sound().Init();
    struct Case {
        int stage;
        const char* group;  // null: silent
    };
    for (Case c : {Case{1, "AMBIENT_CREAKY_WOODEN"}, Case{2, "AMBIENT_CREAKY_WOODEN"}, Case{3, "AMBIENT_SOUND_FOREST"},
                   Case{4, "AMBIENT_SOUND_FOREST"}, Case{5, nullptr}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.stage);
        Sound().StartAmbiance(3);  // something to stop first
        Sound().StartAmbiance(c.stage);
        env.Frames(1);
        for (const char* g : {"AMBIENT_CREAKY_WOODEN", "AMBIENT_SOUND_FOREST"})
            EXPECT_EQ(Sound().IsLooping(g), c.group && std::string(c.group) == g) << g;
        // Counts what the backend really plays, not what the manager believes. One ambiance at
        // most may sound, and the stages outside the table must leave none.
        int ambiances = static_cast<int>(Playing().count("ambiance_forest") + Playing().count("ambiance_creaky_wood"));
        EXPECT_EQ(ambiances, c.group ? 1 : 0);
    }
    // Asking again for the ambiance that plays changes nothing.
    Sound().StartAmbiance(4);
    // The source is remembered to show that the repeated request neither replaces it nor adds a
    // second entry to the played list.
    AudioSource* playing = Sound().m_loopingGroups["AMBIENT_SOUND_FOREST"].Get();
    Sound().PlayAmbianceSound(AMBIANCE::AMBIENT_SOUND_FOREST);
    EXPECT_EQ(Sound().m_loopingGroups["AMBIENT_SOUND_FOREST"].Get(), playing);
    EXPECT_EQ(std::count(Sound().m_playedSounds.begin(), Sound().m_playedSounds.end(), "AMBIENT_SOUND_FOREST"), 1);
}

TEST_F(SoundTest, ALoopPlaysFreshClipsOfItsGroupUntilStopped) {
    Sound().m_clipGroups = {Group("HOPS", Type::AMBIANCE, "Ambiance",
                                  {"Audio/sfx_hop_1.ogg", "Audio/sfx_hop_2.ogg", "Audio/sfx_hop_3.ogg"})};
    Sound().Init();
    Sound().PlayLooping("HOPS", true);
    env.Frames(120);  // 2 s of 0.16 s clips
    // Summed before stopping. The group holds no other clips and there is no music in this setup,
    // so the same total later on means that nothing started after the stop.
    long long plays = Backend().PlayCount("sfx_hop_1") + Backend().PlayCount("sfx_hop_2") + Backend().PlayCount("sfx_hop_3");
    // At 60 frames a second a clip of 0.16 s takes about 10 frames, which gives some 12 plays in
    // 120 frames. Asking for 10 leaves room for rounding to whole frames.
    EXPECT_GE(plays, 10);
    EXPECT_GT(Backend().PlayCount("sfx_hop_1"), 0);
    EXPECT_GT(Backend().PlayCount("sfx_hop_3"), 0);
    EXPECT_EQ(Playing().size(), 1u);  // one clip at a time
    env.Frames(1);
    // More than ten clips have played, but one loop object remains, so those of finished clips do
    // not pile up.
    EXPECT_EQ(ObjectsNamed("AudioLooping: "), 1);

    Sound().StopLooping("HOPS", true);
    env.Frames(60);
    EXPECT_EQ(Backend().TotalPlays(), plays);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(ObjectsNamed("AudioLooping: "), 0);
    // Stopping this way also forgets the loop, unlike the type switch tested further down, which
    // remembers it so it can restart.
    EXPECT_TRUE(Sound().m_playedSounds.empty());
}

TEST_F(SoundTest, AOneShotLivesAsLongAsItsClipOnItsMixerGroup) {
    Sound().Init();
    PreferenceStore::Current().SetFloat("VolumeGroupLevel_sfx", 0.5f);
    // The stored level and the mixer's level are set alike, so the result is 0.5 whichever of them
    // the play path reads.
    Sound().m_volumeManager.SetVolumeLevel("sfx", 0.5f);
    PlaySfx("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE");
    // The object is named after the clip that was picked, not after the group that was asked for.
    EXPECT_EQ(ObjectsNamed("AudioOneShot: sfx_landing"), 1);
    EXPECT_FLOAT_EQ(GainOf("sfx_landing"), 0.5f);  // the effects group's level, not the music's
    EXPECT_FLOAT_EQ(GainOf("MUSIC_DREAMING_AFRICA"), 1.f);
    // 15 frames are 0.25 s, enough for the clip to end and its object to be removed.
    env.Frames(15);  // the landing clip is 0.18 s
    EXPECT_EQ(ObjectsNamed("AudioOneShot: "), 0);
    EXPECT_EQ(Playing().count("sfx_landing"), 0u);
    // The count of requests outlives the sound itself.
    EXPECT_EQ(Sound().CountRequests("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE"), 1);
}

TEST_F(SoundTest, TheButtonClickHonoursAnEffectLevelOfExactlyZero) {
    Sound().Init();
    PreferenceStore::Current().SetFloat("VolumeGroupLevel_sfx", 0.f);
    Sound().PlayButtonClickSFX();
    EXPECT_EQ(Backend().PlayCount("sfx_click"), 0);
    // Just above zero the click plays again: the rule is a stored level of exactly 0, not a
    // threshold. The level is read at each click, since only the preference changed in between.
    PreferenceStore::Current().SetFloat("VolumeGroupLevel_sfx", 0.01f);
    Sound().PlayButtonClickSFX();
    EXPECT_EQ(Backend().PlayCount("sfx_click"), 1);
}

TEST_F(SoundTest, UnknownGroupsAndBadFilesStaySilentAndSayWhich) {
    TempDir content;
    std::filesystem::create_directories(content.Path() / "Audio");
    std::filesystem::copy_file(Resources::DefaultRoot() / "Audio" / "sfx_click.ogg", content.Path() / "Audio" / "good.ogg");
    // Starts with the Ogg signature but has no valid stream behind it, so the failure comes from
    // decoding and not from a missing file.
    WriteFile(content.Path() / "Audio" / "broken.ogg", "OggS but not really a sound file at all, just text");
    const auto root = Resources::Root();
    Resources::SetRoot(env.engine, content.Path());
    LogCapture log;
    Sound().m_clipGroups = {Group("GOOD", Type::SFX, "SFX", {"Audio/good.ogg"}),
                            Group("BROKEN", Type::SFX, "SFX", {"Audio/broken.ogg"}),
                            Group("MISSING", Type::SFX, "SFX", {"Audio/missing.ogg"})};
    Sound().Init();
    // The root can go back already, because Init has loaded the clips: the good one still plays
    // below without its folder.
    Resources::SetRoot(env.engine, root);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.ogg"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing.ogg"));
    for (const char* g : {"BROKEN", "MISSING", "GOOD", "NO_SUCH_GROUP"}) Sound().PlayOneShot(g);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to get an AudioClip from unspecified group: NO_SUCH_GROUP"));
    // Four requests and one play. With no MUSIC group in the list, Init itself has started nothing
    // that would add to the count.
    EXPECT_EQ(Backend().TotalPlays(), 1);
    EXPECT_EQ(Backend().PlayCount("good"), 1);
    // Two frames are far too short for the good clip to end, so its object must still be there.
    env.Frames(2);
    EXPECT_EQ(ObjectsNamed("AudioOneShot: "), 1);  // the good one only
}

TEST_F(SoundTest, TheTypeSwitchStopsAndRestartsRememberedLoops) {
    Sound().Init();
    Sound().StartAmbiance(1);
    // Switching a type off stops its loops but keeps their ids in m_playedSounds, which is how
    // switching it on again knows what to restart.
    Sound().InitSoundSettings(Type::AMBIANCE, false);
    EXPECT_FALSE(Sound().IsLooping("AMBIENT_CREAKY_WOODEN"));
    EXPECT_TRUE(Sound().IsLooping("MUSIC_DREAMING_AFRICA"));
    Sound().InitSoundSettings(Type::AMBIANCE, true);
    EXPECT_TRUE(Sound().IsLooping("AMBIENT_CREAKY_WOODEN"));
    // The restart must neither drop the entry nor add it a second time.
    EXPECT_EQ(Sound().m_playedSounds, (std::vector<std::string>{"MUSIC_DREAMING_AFRICA", "AMBIENT_CREAKY_WOODEN"}));
}

TEST_F(SoundTest, VolumeLevelsAreDecibelsOnTheMixerAndStored) {
    struct Case {
        float level, decibels;
    };
    // Decibels are 20 times log10 of the level, so 0.5 gives about -6.02. Zero has no logarithm,
    // so it and negative levels take the floor of -80.
    for (Case c : {Case{0.f, -80.f}, Case{1.f, 0.f}, Case{0.5f, -6.0206f}, Case{-1.f, -80.f}})
        EXPECT_NEAR(VolumeManager::ToDecibels(c.level), c.decibels, 1e-3) << c.level;

    PreferenceStore::Current().SetFloat("VolumeGroupLevel_ambiance", 0.25f);
    Sound().Init();
    // Starts at a value that none of the checks expects, so a call that leaves it alone is
    // noticed.
    float db = 1.f;
    // The one stored "ambiance" level reaches both the music and the ambiance parameter: 0.25
    // gives about -12.04 dB on each.
    ASSERT_TRUE(audio.Mixer().GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, -12.041f, 1e-3);
    ASSERT_TRUE(audio.Mixer().GetFloat("AmbianceVolume", db));
    EXPECT_NEAR(db, -12.041f, 1e-3);
    ASSERT_TRUE(audio.Mixer().GetFloat("SFXVolume", db));
    EXPECT_EQ(db, 0.f);  // never stored: level 1
    // The level went to decibels and back to a gain, hence the tolerance.
    EXPECT_NEAR(GainOf("MUSIC_DREAMING_AFRICA"), 0.25f, 1e-5);

    VolumeManager& v = Sound().m_volumeManager;
    v.MuteMusic();
    EXPECT_EQ(PreferenceStore::Current().GetFloat("VolumeGroupLevel_ambiance", 9.f), 0.f);
    EXPECT_EQ(PreferenceStore::Current().GetFloat("VolumeGroupLevel_vo", 9.f), 0.f);
    EXPECT_EQ(GainOf("MUSIC_DREAMING_AFRICA"), 0.f);
    v.UnmuteMusic();  // back to full, not to the earlier 0.25
    EXPECT_EQ(PreferenceStore::Current().GetFloat("VolumeGroupLevel_ambiance", 9.f), 1.f);
    EXPECT_FLOAT_EQ(GainOf("MUSIC_DREAMING_AFRICA"), 1.f);
    v.MuteSFX();
    EXPECT_EQ(PreferenceStore::Current().GetFloat("VolumeGroupLevel_sfx", 9.f), 0.f);

    LogCapture log;
    // "music" is not one of the groups, although the mixer has a MusicVolume. The call must log an
    // error and store nothing under the made-up name.
    v.SetVolumeLevel("music", 0.3f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid Volume Group: music"));
    EXPECT_FALSE(PreferenceStore::Current().HasKey("VolumeGroupLevel_music"));
}

TEST_F(SoundTest, TheMasterSwitchSilencesEverySource) {
    Sound().Init();
    PlaySfx("SFX_PLAYER_MOVES");
    Sound().SetAudioOn(false);
    EXPECT_EQ(PreferenceStore::Current().GetInt("AudioOn", 9), 0);
    for (const auto& [voice, gain] : Backend().Playing()) EXPECT_EQ(gain, 0.f) << Backend().ClipOf(voice);
    // The music and the one effect are still playing at zero gain: the master switch silences
    // sources and does not stop them. The count also keeps the loop above from passing on an empty
    // list.
    EXPECT_EQ(Backend().Playing().size(), 2u);
    Sound().SetAudioOn(true);
    EXPECT_FLOAT_EQ(GainOf("MUSIC_DREAMING_AFRICA"), 1.f);
}

TEST_F(SoundTest, AnEffectAssetPlaysItsListInItsOrderAndStartsOverAfterAPause) {
    using Order = SoundEffectSO::SoundClipPlayOrder;
    // Each call makes a new effect, so the order starts from its beginning. The last character of
    // a clip name is its number, which turns the plays into a string such as "1231".
    auto clipsPlayed = [&](Order order, int plays) {
        SoundEffectSO fx;
        for (const char* c : {"Audio/sfx_hop_1.ogg", "Audio/sfx_hop_2.ogg", "Audio/sfx_hop_3.ogg"})
            fx.clips.push_back(audio.LoadClip(c));
        fx.playOrder = order;
        std::string out;
        for (int i = 0; i < plays; ++i) out += fx.Play()->clip->name.back();
        return out;
    };
    EXPECT_EQ(clipsPlayed(Order::in_order, 4), "1231");
    // Reverse also begins with the first clip and then wraps downwards: 1, 3, 2 and 1 again.
    EXPECT_EQ(clipsPlayed(Order::reverse, 4), "1321");

    SoundEffectSO fx;
    for (const char* c : {"Audio/sfx_hop_1.ogg", "Audio/sfx_hop_2.ogg", "Audio/sfx_hop_3.ogg"})
        fx.clips.push_back(audio.LoadClip(c));
    fx.playOrder = Order::in_order;
    // A range from which a play takes its volume, so the checks below test the bounds and not one
    // exact value.
    fx.volume = {0.2f, 0.4f};
    AudioSource* first = fx.Play();
    EXPECT_GE(first->Volume(), 0.2f);
    EXPECT_LE(first->Volume(), 0.4f);
    fx.Play();
    env.Frames(60 * 7);  // 7 s: still the sequence
    // The two plays before were clips 1 and 2, and a pause of 7 s stays under the limit of 8, so
    // the third follows.
    EXPECT_EQ(fx.Play()->clip->name, "sfx_hop_3");
    EXPECT_EQ(fx.Play()->clip->name, "sfx_hop_1");
    env.Frames(60 * 9);  // more than 8 s of quiet: from the top, not on to the second
    // The last play was clip 1, so carrying on would give clip 2. Getting clip 1 again shows that
    // the long pause restarted the list.
    EXPECT_EQ(fx.Play()->clip->name, "sfx_hop_1");
    env.Frames(30);
    EXPECT_EQ(ObjectsNamed("Sound"), 0);  // each "Sound" object goes when its clip ends
}
