#pragma once

#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "platform/core/Asset.h"

namespace gecko {

// One tutorial step; description is the localisation key of the text shown (and what
// analytics receives).
struct TutoContent {
    int level = 0;
    std::string name;
    std::string description;

    template <class V>
    void Reflect(V& v) {
        v.Field("level", level);
        v.Field("name", name);
        v.Field("description", description);
    }
};

// First-time tutorials of stage 1, one per level 1 to 6.
class TutoPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "TutoPopupManager";
    static constexpr const char* CHOOSING_DIRECTION_TUTO_KEY = "CHOOSING_DIRECTION_TUTO";
    static constexpr const char* TAP_TO_MOVE_TUTO_KEY = "TAP_TO_MOVE_TUTO";
    static constexpr int LAST_TUTORIAL_LEVEL = 6;
    static constexpr int FTUE_END_LEVEL = 7;

    std::string m_tutoVersion;
    GameEvent* m_onDisplayTutoPopup = nullptr;
    GameEvent* m_onFTUECompleted = nullptr;
    std::vector<TutoContent> m_tutoContents;
    TutoContent m_currentContent;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_tutoVersion", m_tutoVersion);
        v.Field("m_tutoContents", m_tutoContents);
    }

    // Only in stage 1 and for levels up to 6; a level without content is not announced.
    void DisplayTutoByLevel(int level);
    const TutoContent& GetCurrentContent() const { return m_currentContent; }
    // Raises the completion event at stage 1, level 7.
    void EndFTUE();
    // Drops (and logs with the file and the field) contents that cannot be shown.
    int DropMalformed(const std::string& sourceFile);
};

}  // namespace gecko
