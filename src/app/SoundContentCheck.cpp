/*
 * Reads the sound configuration, checks each clip group and its files, then checks that the names
 * the game plays are covered. The ids gathered in the first loop are what the later name checks
 * look in. Problems are collected rather than stopping the check, so one call lists them together.
 */
#include "app/SoundContentCheck.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/audio/OggInfo.h"
#include "platform/resources/JsonRecord.h"
#include "services/SoundManager.h"

namespace gecko {

namespace fs = std::filesystem;

namespace {
struct SoundConfig {
    std::vector<SoundManager::ClipGroup> m_clipGroups;
    template <class V>
    void Reflect(V& v) {
        v.Field("m_clipGroups", m_clipGroups);
    }
};

std::string Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

std::vector<ContentProblem> CheckSoundContent(const fs::path& root) {
    std::vector<ContentProblem> problems;
    const fs::path file = root / "Config" / "SoundManager.json";
    auto add = [&](std::string field, std::string message) {
        problems.push_back({file.string(), std::move(field), std::move(message)});
    };
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return problems;  // a content tree without sound (test fixtures)
    SoundConfig config;
    // The check goes on after a failed parse with whatever config holds, so missing groups may be
    // reported as well.
    if (!ParseRecord(Text(file), config, file.string())) add("(file)", "cannot be read (see the errors above)");

    std::set<std::string> ids;
    bool music = false;
    for (size_t i = 0; i < config.m_clipGroups.size(); ++i) {
        const auto& g = config.m_clipGroups[i];
        const std::string at = "/m_clipGroups/" + std::to_string(i);
        // insert leaves the set unchanged and returns false in second when the id is already
        // there.
        if (!ids.insert(g.id).second) add(at + "/id", "group \"" + g.id + "\" is defined twice; only the first plays");
        music = music || g.soundType == SoundManager::SOUND_TYPE::MUSIC;
        if (g.clips.empty()) add(at + "/clips", "group \"" + g.id + "\" has no clips");
        for (size_t c = 0; c < g.clips.size(); ++c) {
            const std::string& clip = g.clips[c];
            const fs::path rel(clip);
            float seconds = 0.f;
            std::string error;
            // The absolute test matters because joining root with an absolute path would drop
            // root. The ".." test is on the text, so a name like "a..b.ogg" is refused too.
            if (clip.empty() || rel.is_absolute() || clip.find("..") != std::string::npos)
                add(at + "/clips/" + std::to_string(c), "\"" + clip + "\" is not a path under the content folder");
            else if (!ReadOggVorbisLength((root / rel).string(), seconds, error))
                add(at + "/clips/" + std::to_string(c), "group \"" + g.id + "\": " + clip + ": " + error);
        }
    }
    // Walks the enum by number from 0 up to and including SFX_COLLECT_COLLECTIBLE; an effect
    // numbered above it would not be checked.
    for (int s = 0; s <= static_cast<int>(SFX::SFX_COLLECT_COLLECTIBLE); ++s)
        if (!ids.count(SfxName(static_cast<SFX>(s)))) add("/m_clipGroups", std::string("no group ") + SfxName(static_cast<SFX>(s)));
    for (AMBIANCE a : {AMBIANCE::AMBIENT_SOUND_FOREST, AMBIANCE::AMBIENT_CREAKY_WOODEN})
        if (!ids.count(AmbianceName(a))) add("/m_clipGroups", std::string("no group ") + AmbianceName(a));
    if (!music) add("/m_clipGroups", "no music group");
    return problems;
}

}  // namespace gecko
