#pragma once

#include "platform/core/Component.h"

namespace gecko {

// Fades and gates a whole UI subtree: its alpha multiplies the alpha of everything below
// (an alpha of 0 skips drawing the subtree), interactable off makes every control below
// non-interactable, and blocksRaycasts off lets pointer hits pass through the subtree.
// A group at alpha 0 still takes hits while it blocks raycasts, as in the engine the game
// was designed on: screens hide a page by setting both.
class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    const char* TypeName() const override { return "CanvasGroup"; }
};

}  // namespace gecko
