#pragma once

#include "platform/core/Component.h"

namespace gecko {

struct CutsceneItem;
class Image;
class Label;

// One slide of a cutscene: its picture ("CutsceneImage") and its text ("CutsceneText"), found
// among the slide's own children so that a cloned slide fills itself.
class CutsceneItemController : public Cloneable<CutsceneItemController> {
public:
    static constexpr const char* IMAGE_NAME = "CutsceneImage";
    static constexpr const char* TEXT_NAME = "CutsceneText";

    // Sets the picture when the item has one (else it stays as it was) and always the text.
    void InitCutscene(const CutsceneItem& _item);
    Image* CutsceneImage() const;
    Label* CutsceneText() const;
    const char* TypeName() const override { return "CutsceneItemController"; }
};

}  // namespace gecko
