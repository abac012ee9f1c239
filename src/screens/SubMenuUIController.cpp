/*
 * Switches between the pages of a tabbed menu. Pages and buttons are matched by child order alone,
 * so the child at index 2 of one container belongs to index 2 of the other. OpenTab resets them
 * all, then shows one page and highlights its button.
 */
#include "screens/SubMenuUIController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace gecko {

namespace {
// A page is hidden by its alpha and raycasts while its object stays active. One without a
// CanvasGroup is not affected.
void ShowPage(Transform& page, bool shown) {
    if (CanvasGroup* g = page.gameObject().GetComponent<CanvasGroup>()) {
        g->alpha = shown ? 1.f : 0.f;
        g->blocksRaycasts = shown;
    }
}
}  // namespace

void SubMenuUIController::InitTabs() {
    if (GameObject* pages = m_tabsContainer.Get())
        for (Transform* page : pages->transform().Children()) ShowPage(*page, false);
}

void SubMenuUIController::InitTabsButton() {
    if (GameObject* buttons = m_tabsButtonsContainer.Get())
        for (Transform* b : buttons->transform().Children()) {
            if (Image* img = b->gameObject().GetComponent<Image>()) {
                img->color = m_defaultTabColor;
                if (!m_defaultTabSprite.empty()) img->sprite = m_defaultTabSprite;
            }
            if (Label* l = b->gameObject().GetComponentInChildren<Label>(true)) l->color = m_defaultLabelColor;
        }
}

// Resets the buttons first, so an index out of range leaves none highlighted.
void SubMenuUIController::SetSelectedTabButton(int _index) {
    InitTabsButton();
    GameObject* buttonsObj = m_tabsButtonsContainer.Get();
    Transform* buttons = buttonsObj ? &buttonsObj->transform() : nullptr;
    if (!buttons || _index < 0 || _index >= static_cast<int>(buttons->Children().size())) return;
    if (Image* img = buttons->Children()[_index]->gameObject().GetComponent<Image>()) {
        img->color = m_selectedTabColor;
        // An empty sprite name means the tabs differ by colour only.
        if (!m_selectedTabSprite.empty()) img->sprite = m_selectedTabSprite;
    }
    if (Label* l = buttons->Children()[_index]->gameObject().GetComponentInChildren<Label>(true))
        l->color = m_selectedLabelColor;
}

// An index out of range leaves all the pages hidden.
void SubMenuUIController::OpenTab(int _index) {
    InitTabs();
    SetSelectedTabButton(_index);
    GameObject* pagesObj = m_tabsContainer.Get();
    Transform* pages = pagesObj ? &pagesObj->transform() : nullptr;
    if (!pages || _index < 0 || _index >= static_cast<int>(pages->Children().size())) return;
    ShowPage(*pages->Children()[_index], true);
}

// Reads the answer back from the pages' alpha, as no index is stored; -1 means that none is
// showing.
int SubMenuUIController::OpenedTab() const {
    const GameObject* pagesObj = m_tabsContainer.Get();
    if (!pagesObj) return -1;
    const Transform* pages = &pagesObj->transform();
    for (size_t i = 0; i < pages->Children().size(); ++i)
        if (const CanvasGroup* g = pages->Children()[i]->gameObject().GetComponent<CanvasGroup>(); g && g->alpha > 0.f)
            return static_cast<int>(i);
    return -1;
}

}  // namespace gecko
