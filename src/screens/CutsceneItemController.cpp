/*
 * Fills one slide from a CutsceneItem by looking up its picture and label by object name below its
 * own object, on each call rather than through stored references.
 */
#include "screens/CutsceneItemController.h"

#include "engagement/CutscenesManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/OverlayKit.h"

namespace gecko {

namespace {
// Objects are compared by exact name and the first match wins; null when there is none.
template <class T>
T* Named(const GameObject& root, const char* name) {
    for (T* c : root.GetComponentsInChildren<T>(true))
        if (c->gameObject().Name() == name) return c;
    return nullptr;
}
}  // namespace

Image* CutsceneItemController::CutsceneImage() const { return Named<Image>(gameObject(), IMAGE_NAME); }
Label* CutsceneItemController::CutsceneText() const { return Named<Label>(gameObject(), TEXT_NAME); }

void CutsceneItemController::InitCutscene(const CutsceneItem& _item) {
    // CutsceneUIController clones later slides from the first one after filling it, so an item
    // without a picture leaves whatever the clone came with.
    if (Image* img = CutsceneImage(); img && !_item.m_cutsceneImage.empty()) img->sprite = _item.m_cutsceneImage;
    // The text is a key: the label follows the language, now and after a change.
    OverlayKit::SetTextKey(CutsceneText(), _item.m_cutsceneText);
}

}  // namespace gecko
