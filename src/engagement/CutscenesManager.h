#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace gecko {

// One slide: a picture (sprite name, may be empty) and its text (a localisation key).
struct CutsceneItem {
    std::string m_cutsceneImage;
    std::string m_cutsceneText;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_cutsceneImage", m_cutsceneImage);
        v.Field("m_cutsceneText", m_cutsceneText);
    }
};

// A cutscene: its slides in order (one file in Cutscenes/).
struct CutsceneSO {
    std::string m_cutsceneName;
    std::vector<CutsceneItem> m_cutsceneItems;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_cutsceneName", m_cutsceneName);
        v.Field("m_cutsceneItems", m_cutsceneItems);
    }
};

// A problem of a cutscene file: the file, the field and what is wrong.
struct CutsceneProblem {
    std::string file;
    std::string field;
    std::string message;
};

// The cutscenes in order: index 0 opens the story, index k follows stage k. The designer list
// (Config/CutscenesManager.json) names one file of Cutscenes/ per index; a file that is missing or
// unusable leaves its index empty, and the flow goes on without it.
class CutscenesManager : public Asset {
public:
    static constexpr const char* kTypeName = "CutscenesManager";
    static constexpr const char* CUTSCENES_FOLDER = "Cutscenes";

    std::vector<std::string> m_cutscenes;  // file names in Cutscenes/, without ".json"
    std::vector<std::shared_ptr<const CutsceneSO>> m_cutscenesSO;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_cutscenes", m_cutscenes);
    }

    // Reads every named cutscene; each problem is logged with its file and field.
    void LoadCutscenes();
    // The cutscene at index, or null (none there, or it could not be read).
    const CutsceneSO* GetCutscene(int index) const;
    int Count() const { return static_cast<int>(m_cutscenesSO.size()); }

    // Reads one cutscene file's text: the slides a player can be shown (a slide without text is
    // dropped; a picture that is no sprite is dropped from its slide), and every problem found.
    // Null when nothing can be shown.
    static std::shared_ptr<const CutsceneSO> ParseCutscene(const std::string& text, const std::string& file,
                                                           std::vector<CutsceneProblem>& problems,
                                                           const std::function<bool(const std::string&)>& spriteExists);
    // Whether Sprites/ of the current resource root holds the sprite.
    static bool SpriteExists(const std::string& name);
    // Problems of the named cutscene file under the current resource root (missing file included).
    static std::shared_ptr<const CutsceneSO> ReadCutscene(const std::string& name, std::vector<CutsceneProblem>& problems);
};

}  // namespace gecko
