#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace gecko {

void Dropdown::Set(int v, bool notify) {
    // With three options 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp must not get an upper bound of -1 below its lower bound of 0.
    int nv = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (nv == m_value) {
        // The index is the same, but the options may have been edited since, so the caption is
        // still rewritten.
        RefreshShownValue();
        return;
    }
    m_value = nv;
    // The caption is written before the listeners run, so they find it matching the new value.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(m_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    m_value = 0;
    RefreshShownValue();
}

Label* Dropdown::Caption() const {
    if (!HasGameObject()) return nullptr;
    Label* l = captionText.Get();
    // A label outside this object's own subtree is passed over, so the dropdown does not write
    // into another element's text.
    if (l && l->HasGameObject() && IsSelfOrDescendant(l->gameObject(), gameObject())) return l;
    return gameObject().GetComponentInChildren<Label>(true);
}

void Dropdown::RefreshShownValue() {
    Label* caption = Caption();
    if (!caption) return;
    bool valid = m_value >= 0 && m_value < static_cast<int>(options.size());
    caption->SetText(valid ? options[static_cast<size_t>(m_value)].text : std::string());
}

void Dropdown::OnPointerClick() {
    if (!IsInteractable() || options.empty()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty() || !HasGameObject()) return;
    Engine& engine = gameObject().GetEngine();
    GameObject& list = UISystem::CreateCanvas(engine, gameObject().Name() + " List", listSortingOrder);
    m_list = &list;
    // The items are placed from the dropdown's own screen rectangle, already inside the safe area.
    list.GetComponent<Canvas>()->fitChildrenToSafeArea = false;
    // Beside the list: a clear blocker that closes it, so the tap reaches nothing below.
    GameObject& blocker = UISystem::CreateElement(engine, "Blocker", &list.transform());
    blocker.GetComponent<RectTransform>()->Stretch();
    blocker.AddComponent<Image>().color = Color::Clear();
    Ref<Dropdown> self(this);
    blocker.AddComponent<Button>().onClick.AddListener(list, [self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    // The items hang below the dropdown, in the list canvas's units.
    const UILayout root = RectTransform::RootLayout(list);
    const UIRect at = RectTransform::LayoutOf(gameObject()).ScreenRectYUp();
    const float sx = root.scale.x != 0.f ? root.scale.x : 1.f, sy = root.scale.y != 0.f ? root.scale.y : 1.f;
    const float width = at.width / sx;
    const float rowHeight = itemHeight > 0.f ? itemHeight : at.height / sy;
    const Vector2 topLeft{(at.x - root.origin.x) / sx, (at.y - root.origin.y) / sy};
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item = UISystem::CreateElement(engine, "Item " + std::to_string(i) + ": " + options[i].text, &list.transform());
        item.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 1.f},
                                                   {topLeft.x, topLeft.y - rowHeight * static_cast<float>(i)},
                                                   {width, rowHeight});
        auto& bg = item.AddComponent<Image>();
        bg.color = static_cast<int>(i) == m_value ? Color{0.78f, 0.9f, 0.78f, 1.f} : Color{0.96f, 0.96f, 0.96f, 1.f};
        const int index = static_cast<int>(i);
        item.AddComponent<Button>().onClick.AddListener(list, [self, index] {
            if (Dropdown* d = self.Get()) {
                d->Hide();
                d->SetValue(index);
            }
        });
        GameObject& text = UISystem::CreateElement(engine, "Text", &item.transform());
        text.GetComponent<RectTransform>()->Stretch();
        auto& label = text.AddComponent<Label>();
        label.color = Color::Black();
        label.fontSize = static_cast<int>(rowHeight * 0.55f);
        label.richText = false;
        label.SetText("  " + options[i].text);
    }
}

void Dropdown::Hide() {
    if (GameObject* l = m_list.Get()) {
        // Deactivating first takes the list out of use at once, without relying on when Destroy
        // takes effect.
        l->SetActive(false);
        l->GetEngine().Destroy(l);
    }
    m_list.Reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list is a canvas of its own, so disabling the dropdown would otherwise leave it open.
    Hide();
}

}  // namespace gecko
