#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace gecko {

// Remembers, frame by frame, each screen (root canvas or canvas shown inside one) as it comes on
// screen: the order in which a run showed its overlays, panels and cutscenes.
class ScreenLog : public EngineSystem {
public:
    static constexpr size_t MAX_ENTRIES = 2000;  // a long bot run retries often; the start matters most
    struct Entry {
        long long frame = 0;
        std::string screen;
    };
    explicit ScreenLog(Engine& engine);
    ~ScreenLog() override;
    void AfterLateUpdate() override;
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The canvases shown now, roots first, as the state dump names them.
    static std::vector<std::string> ShownScreens(Engine& engine);

private:
    Engine& m_engine;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_shown;
};

}  // namespace gecko
