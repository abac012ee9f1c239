/*
 * Turns the configured cutscene names into parsed cutscenes held by index. LoadCutscenes calls
 * ReadCutscene for each name, which fetches the text and passes it to ParseCutscene; problems are
 * gathered in a list along the way and logged at the end of each name. The sprite check is handed
 * in as a function, so parsing itself does not touch the sprite folder.
 */
#include "engagement/CutscenesManager.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"

namespace gecko {

bool CutscenesManager::SpriteExists(const std::string& name) {
    for (const char* ext : {".svg", ".png"}) {
        std::error_code ec;
        std::filesystem::path p = Resources::Resolve("Sprites/" + name + ext);
        // The error_code form makes a failed file query count as "not there" instead of throwing.
        if (!p.empty() && std::filesystem::is_regular_file(p, ec)) return true;
    }
    return false;
}

std::shared_ptr<const CutsceneSO> CutscenesManager::ParseCutscene(
    const std::string& text, const std::string& file, std::vector<CutsceneProblem>& problems,
    const std::function<bool(const std::string&)>& spriteExists) {
    auto add = [&](const std::string& field, const std::string& message) { problems.push_back({file, field, message}); };
    auto cutscene = std::make_shared<CutsceneSO>();
    // The reader logs what it found wrong, with the JSON path.
    if (!ParseRecord(text, *cutscene, file)) {
        add("(file)", "cannot be read: the cutscene is skipped");
        return nullptr;
    }
    std::vector<CutsceneItem> shown;
    for (size_t i = 0; i < cutscene->m_cutsceneItems.size(); ++i) {
        CutsceneItem item = cutscene->m_cutsceneItems[i];
        // Uses the position in the file, not in the kept list, so a reported path still fits after
        // earlier slides were dropped.
        const std::string at = "/m_cutsceneItems/" + std::to_string(i) + "/";
        if (item.m_cutsceneText.empty()) {
            add(at + "m_cutsceneText", "missing: the slide has nothing to tell and is skipped");
            continue;
        }
        if (!item.m_cutsceneImage.empty() && !spriteExists(item.m_cutsceneImage)) {
            add(at + "m_cutsceneImage", "no sprite \"" + item.m_cutsceneImage + "\" in Sprites/; the slide shows no picture");
            item.m_cutsceneImage.clear();
        }
        shown.push_back(std::move(item));
    }
    // Also reached when the file lists no slides at all.
    if (shown.empty()) {
        add("/m_cutsceneItems", "no slide to show: the cutscene is skipped");
        return nullptr;
    }
    cutscene->m_cutsceneItems = std::move(shown);
    return cutscene;
}

std::shared_ptr<const CutsceneSO> CutscenesManager::ReadCutscene(const std::string& name,
                                                                std::vector<CutsceneProblem>& problems) {
    const std::string path = std::string(CUTSCENES_FOLDER) + "/" + name;
    // Resolved only to name the file in messages; the text is loaded through the path without the
    // extension.
    const std::string file = Resources::Resolve(path + ".json").string();
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        problems.push_back({file, "(file)", "missing: the cutscene is skipped"});
        return nullptr;
    }
    return ParseCutscene(*text, file, problems, SpriteExists);
}

void CutscenesManager::LoadCutscenes() {
    m_cutscenesSO.clear();
    for (const std::string& name : m_cutscenes) {
        std::vector<CutsceneProblem> problems;
        // A null result is stored too, to keep positions aligned with the names: if the second of
        // three files fails, index 2 is still the third cutscene.
        m_cutscenesSO.push_back(ReadCutscene(name, problems));
        for (const CutsceneProblem& p : problems) Log::Error(p.file + ": " + p.field + ": " + p.message);
    }
}

const CutsceneSO* CutscenesManager::GetCutscene(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    // The list keeps ownership, so the pointer should not be held across another LoadCutscenes,
    // which clears it.
    return m_cutscenesSO[static_cast<size_t>(index)].get();
}

}  // namespace gecko
