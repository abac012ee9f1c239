#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestEnv.h"

// The sound a player hears, measured from the game's own mixed output
// (--audio-out): the real executable, SDL_mixer on SDL's file-writing driver.

using namespace gecko::test;

namespace {

constexpr int kRate = 44100;

struct Wav {
    std::vector<float> left, right;  // -1..1
    double Seconds() const { return static_cast<double>(left.size()) / kRate; }
};

Wav ReadWav(const std::filesystem::path& p) {
    Wav w;
    const std::string bytes = ReadFile(p);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return w;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, &bytes[i], 2);
        std::memcpy(&r, &bytes[i + 2], 2);
        w.left.push_back(l / 32768.f);
        w.right.push_back(r / 32768.f);
    }
    return w;
}

// RMS in dBFS of [from, to) seconds; of the difference a - b when b is given.
double Rms(const Wav& a, double from, double to, const Wav* b = nullptr) {
    size_t i0 = static_cast<size_t>(from * kRate), i1 = std::min(a.left.size(), static_cast<size_t>(to * kRate));
    double sum = 0;
    for (size_t i = i0; i < i1; ++i) {
        double l = a.left[i] - (b ? b->left[i] : 0.f), r = a.right[i] - (b ? b->right[i] : 0.f);
        sum += l * l + r * r;
    }
    double ms = i1 > i0 ? sum / (2.0 * static_cast<double>(i1 - i0)) : 0;
    return ms > 0 ? 10 * std::log10(ms) : -200;
}

// First moment the two renders differ: where an effect starts over the same music.
double FirstDifference(const Wav& a, const Wav& b, double from) {
    for (size_t i = static_cast<size_t>(from * kRate); i < std::min(a.left.size(), b.left.size()); ++i)
        if (std::fabs(a.left[i] - b.left[i]) > 1e-3f || std::fabs(a.right[i] - b.right[i]) > 1e-3f)
            return static_cast<double>(i) / kRate;
    return -1;
}

// A story run of `frames` frames (headless unless a launcher opens a display) with its sound in dir/name.wav.
Wav RenderRun(const TempDir& dir, const std::string& name, int frames, const std::string& extra = "",
              const std::string& launcher = "") {
    const auto wav = dir.Path() / (name + ".wav");
    std::string cmd = "cd \"" + dir.Path().string() + "\" && " + launcher + "\"" + GECKO_TEST_BINARY_DIR +
                      "/gecko\" " + (launcher.empty() ? "--headless --story " : "") + "--frames " +
                      std::to_string(frames) + " --audio-out \"" + wav.string() + "\" " + extra + " > \"" +
                      (dir.Path() / (name + ".log")).string() + "\" 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.Path() / (name + ".log"));
    return ReadWav(wav);
}

}  // namespace

TEST(SoundRun, TheMusicPlaysFromTheFirstSecondAndEachTapHops) {
    TempDir dir;
    // Two hops, at frames 60 and 150 (1 s and 2.5 s).
    WriteFile(dir.Path() / "taps.json", R"([{"frame": 60, "x": 880, "y": 900}, {"frame": 150, "x": 200, "y": 900}])");
    Wav quiet = RenderRun(dir, "music", 240);
    Wav taps = RenderRun(dir, "taps", 240, "--script taps.json");
    ASSERT_NEAR(quiet.Seconds(), 4.0, 0.02);  // the recording follows the run's clock, not the wall clock
    ASSERT_EQ(taps.left.size(), quiet.left.size());

    EXPECT_GT(Rms(quiet, 0.0, 1.0), -35.0);
    for (double t = 0; t + 0.5 <= 4.0; t += 0.5) EXPECT_GT(Rms(quiet, t, t + 0.5), -35.0) << "music gap at " << t;

    // The same run is the same sound until the first tap; each tap's hop starts within a frame or two of it.
    double first = FirstDifference(quiet, taps, 0.0);
    EXPECT_NEAR(first, 1.0, 0.04);
    EXPECT_GT(Rms(taps, first, first + 0.12, &quiet), -30.0);
    double second = FirstDifference(quiet, taps, 2.2);  // after the first landing has rung out
    EXPECT_NEAR(second, 2.5, 0.04);
    EXPECT_GT(Rms(taps, second, second + 0.12, &quiet), -30.0);
}

TEST(SoundRun, TheSwitchesAndLevelsOfTheSettingsAreHeard) {
    TempDir dir;
    Wav full = RenderRun(dir, "full", 120);
    Wav off = RenderRun(dir, "off", 120, "--pref AudioOn=0");
    Wav lowered = RenderRun(dir, "lowered", 120, "--pref VolumeGroupLevel_ambiance=0.25");
    ASSERT_FALSE(full.left.empty());
    EXPECT_LT(Rms(off, 0.0, 2.0), -120.0);
    // The music group (it carries the ambiance too) at level 0.25 is 12.04 dB down.
    EXPECT_NEAR(Rms(full, 0.0, 2.0) - Rms(lowered, 0.0, 2.0), 12.04, 0.3);
}

TEST(SoundRun, AWindowOpensOnTheMenuAndPlaysItsMusicThroughTheDiskDriver) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // SDL's video drivers keep a few allocations (D-Bus, GL) until SDL_Quit, which a window run
    // never calls: that is not the sound's, so a sanitizer build does not count them here.
    Wav w = RenderRun(dir, "window", 90,
                      "--dump-state window.json --data-dir \"" + (dir.Path() / "data").string() + "\"",
                      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 SDL_AUDIODRIVER=disk xvfb-run -a ");
    EXPECT_NE(ReadFile(dir.Path() / "window.json").find("\"scene\": \"Main_Game_Menu_Screen\""), std::string::npos);
    ASSERT_GT(w.Seconds(), 1.0);
    EXPECT_GT(Rms(w, 0.0, 1.0), -35.0);
    EXPECT_NE(ReadFile(dir.Path() / "window.log").find("SDL_mixer on the \"disk\" driver"), std::string::npos);
}

TEST(SoundRun, AClickOnTheMenuInAWindowPlaysTheButtonsSound) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    // The window opens on the menu. Music and ambiance off, so what is heard is what the click
    // asked for. Where the settings button sits on the 1080x1920 screen: from a headless dump.
    const std::string probe = "\"" GECKO_TEST_BINARY_DIR "/gecko\" --headless --frames 5 --dump-state \"" +
                              (dir.Path() / "menu.json").string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    int cx = -1, cy = -1;
    const nlohmann::json menu = nlohmann::json::parse(ReadFile(dir.Path() / "menu.json"));
    for (const nlohmann::json& b : menu["buttons"])
        if (b["name"] == "SettingsButton") {
            cx = b["x"].get<int>() + b["w"].get<int>() / 2;
            cy = b["y"].get<int>() + b["h"].get<int>() / 2;
        }
    ASSERT_GE(cx, 0) << "no settings button in the menu's dump";
    WriteFile(dir.Path() / "click.sh", R"sh(#!/bin/sh
"$1" --frames 360 --audio-out click.wav --dump-state click.json --data-dir ./data \
  --pref VolumeGroupLevel_ambiance=0.0 > click.log 2>&1 &
GAME=$!
W=$(xdotool search --sync --onlyvisible --name "Gecko Run" | head -1)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$W")"
xdotool mousemove --window "$W" $((WIDTH * $2 / 1080)) $((HEIGHT * $3 / 1920)) click 1
wait $GAME
)sh");
    const std::string cmd = "cd \"" + dir.Path().string() +
                            "\" && chmod +x click.sh && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 SDL_AUDIODRIVER=disk "
                            "timeout 60 xvfb-run -a -s '-screen 0 1280x2000x24' ./click.sh \"" GECKO_TEST_BINARY_DIR "/gecko\" " +
                            std::to_string(cx) + " " + std::to_string(cy);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir.Path() / "click.log");
    Wav w = ReadWav(dir.Path() / "click.wav");
    ASSERT_GT(w.Seconds(), 2.0);
    Wav silence;
    silence.left.assign(w.left.size(), 0.f);
    silence.right.assign(w.right.size(), 0.f);
    double heard = FirstDifference(silence, w, 0.0);
    EXPECT_GT(heard, 1.0) << "sound before the click";
    EXPECT_GT(Rms(w, heard, heard + 0.2), -30.0);
    const std::string dump = ReadFile(dir.Path() / "click.json");
    EXPECT_NE(dump.find("\"SFX_GENERIC_CLICK\""), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("\"SettingsOverlay\""), std::string::npos) << "the click opened the settings";
}

TEST(SoundRun, NoSoundCardIsOneWarningAndARecordingThatCannotBeMadeFailsTheRun) {
    TempDir dir;
    const std::string gecko = std::string("\"") + GECKO_TEST_BINARY_DIR + "/gecko\"";
    const auto log = dir.Path() / "out.log";
    int status = std::system(("cd \"" + dir.Path().string() + "\" && " + gecko +
                              " --headless --story --frames 10 --audio-out no/such/folder/run.wav > out.log 2>&1")
                                 .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("cannot record the sound to no/such/folder/run.wav"), std::string::npos) << ReadFile(log);

    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    status = std::system(("cd \"" + dir.Path().string() +
                          "\" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 SDL_AUDIODRIVER=no-such-driver timeout 60 "
                          "xvfb-run -a " + gecko + " --frames 30 --data-dir data --dump-state dump.json > out.log 2>&1")
                             .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
    const std::string out = ReadFile(log);
    size_t first = out.find("No audio device");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("No audio device", first + 1), std::string::npos) << "warned more than once:\n" << out;
    EXPECT_NE(ReadFile(dir.Path() / "dump.json").find("\"backend\": \"null\""), std::string::npos);
}

TEST(SoundRun, ThePlaySceneLoopsTheStoredTrackAndItsStagesAmbiance) {
    TempDir dir;
    struct Case {
        int stage, music;
        const char* ambiance;
        const char* track;
    };
    for (Case c : {Case{1, 0, "AMBIENT_CREAKY_WOODEN", "MUSIC_DREAMING_AFRICA"},
                   Case{3, 4, "AMBIENT_SOUND_FOREST", "MUSIC_TO_AFRICA"},
                   Case{4, 8, "AMBIENT_SOUND_FOREST", "MUSIC_AFRICA_TRAVEL"}}) {
        SCOPED_TRACE(c.stage);
        const std::string cmd = "cd \"" + dir.Path().string() + "\" && \"" GECKO_TEST_BINARY_DIR "/gecko\" --headless --story "
                                "--frames 30 --dump-state dump.json --pref STAGE_INDEX=" + std::to_string(c.stage) +
                                " --pref SELECTED_MUSIC_INDEX=" + std::to_string(c.music) + " > out.log 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir.Path() / "out.log");
        auto sound = nlohmann::json::parse(ReadFile(dir.Path() / "dump.json"), nullptr, false)["sound"];
        EXPECT_EQ(sound["looping"], nlohmann::json::array({c.ambiance, c.track})) << sound.dump();
        EXPECT_EQ(sound["playing"].size(), 2u) << sound.dump();  // one clip each, nothing else
    }
}
