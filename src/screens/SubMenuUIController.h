#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class GameObject;

// A tabbed sub-menu: the children of m_tabsButtonsContainer are the tab buttons (each with an
// image), the children of m_tabsContainer the pages (each with a canvas group).
class SubMenuUIController : public Behaviour {
public:
    Ref<GameObject> m_tabsButtonsContainer;  // its children are the tab buttons
    Ref<GameObject> m_tabsContainer;         // its children are the pages
    Color m_selectedTabColor = Color::White();
    Color m_defaultTabColor{0.75f, 0.75f, 0.75f, 1.f};
    // The tab sprites of the UI kit: the raised tab is the open one (empty: colour only).
    std::string m_selectedTabSprite = "ui_tab_on";
    std::string m_defaultTabSprite = "ui_tab_off";
    // The tab's label: leaf green on the open tab, bark on the others, so the open one reads first.
    Color m_selectedLabelColor{0.13f, 0.38f, 0.08f, 1.f};
    Color m_defaultLabelColor{0.27f, 0.18f, 0.10f, 1.f};

    // Hides every page, then shows page _index and highlights its button; an index past the
    // last page leaves every page hidden and no button highlighted.
    void OpenTab(int _index);
    void InitTabs();
    void InitTabsButton();
    void SetSelectedTabButton(int _index);
    // The page shown, or -1.
    int OpenedTab() const;

    void Start() override { OpenTab(0); }
    const char* TypeName() const override { return "SubMenuUIController"; }
};

}  // namespace gecko
