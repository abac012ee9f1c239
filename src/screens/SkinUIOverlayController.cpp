/*
 * Drives a skin gallery built on three preview slots. Most of it hangs on m_currentSelectedSkin:
 * UpdateSkinUI sets it from the equipped skin, NextSkin and PrevSkin move it, and the texts,
 * buttons and lock images are redrawn from it. A step starts a slide first; once that time is up,
 * AfterSlide rotates the per-slot lists so that index 1 is the middle of the screen again, and
 * only then redraws the panel. Where InitSkinState and InitEquipButtonState both run,
 * InitSkinState goes first, because for a worn skin it can leave the buttons to the other.
 */
#include "screens/SkinUIOverlayController.h"

#include "screens/OverlayKit.h"

#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "screens/GeckoPreview.h"
#include "screens/ShiftList.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizedText.h"
#include "story/PlayerController.h"

namespace gecko {

namespace {

// Played both when a skin is bought and when one is equipped.
constexpr const char* kBuySound = "SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL";

void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.Get()) g->SetActive(shown);
}

// A label showing a localisation request: a key, or "KEY;arg;..." with its arguments.
// The notice's price line is set larger than the descriptions: fewer characters a line.
constexpr size_t kNoticePriceColumns = 38;

// With columns at 0 the text is not wrapped. The wrap applies only to labels without a
// LocalizedText, since the other branch returns before it. An empty request clears the label and
// leaves a translator's key as it was.
void SetLocalized(const Ref<Label>& l, const std::string& request, size_t columns = 0) {
    Label* label = l.Get();
    if (!label) return;
    // A label with its own translator keeps the key, so it shows again at every enable
    // (such labels take plain keys only).
    if (auto* lt = label->gameObject().GetComponent<LocalizedText>(); lt && !request.empty()) {
        lt->m_key = request;
        lt->SetLocalizedValue(request);
        return;
    }
    std::string text = request.empty() ? std::string() : LocalizationManager::TranslateWithParam(request);
    label->SetText(columns ? OverlayKit::WrapWords(text, columns) : text);
}

Button* ButtonOf(const Ref<GameObject>& o) {
    GameObject* g = o.Get();
    return g ? g->GetComponent<Button>() : nullptr;
}

SkinsManager* Skins() { return GameStateManager::SkinsManager(); }

}  // namespace

// The first fill happens here, not in OnEnable, which holds back until m_started is set. A
// notification instance stays blank until DisplayUnlockedSkinNotification gives it a skin.
void SkinUIOverlayController::Start() {
    m_started = true;
    m_currentDisplayedGecko = 1;
    if (!m_isNotification) UpdateSkinUI();
}

void SkinUIOverlayController::OnEnable() {
    LocalizationManager::AddLanguageListener(this);
    // Each opening shows the equipped skin again.
    if (m_started && !m_isNotification) UpdateSkinUI();
}

void SkinUIOverlayController::OnDisable() {
    LocalizationManager::RemoveLanguageListener(this);
    // Stopping the routine in mid-slide means the lists are not rotated for that step. The next
    // opening recovers from this: UpdateSkinUI puts the slots at their resting positions in list
    // order and gives all three their skins afresh.
    if (m_slide.IsRunning()) gameObject().GetEngine().Routines().Stop(m_slide);
}

// The price is a bare number and the lock images carry no text, so only the description and the
// two state methods need to run again.
void SkinUIOverlayController::OnLanguageChanged() {
    UpdateSkinDescription();
    InitSkinState(m_currentSelectedSkin);
    InitEquipButtonState(m_currentSelectedSkin);
}

// The selection is set before the other calls because they read it. With no manager or an empty
// skin list the screen is left as it stands.
void SkinUIOverlayController::UpdateSkinUI() {
    SkinsManager* sm = Skins();
    if (!sm || sm->GetSkins().empty()) return;
    m_currentSelectedSkin = sm->GetEquipedSkinID();
    InitGeckoSkinRenderers();
    UpdateSkinDescription();
    InitSkinState(m_currentSelectedSkin);
    InitEquipButtonState(m_currentSelectedSkin);
    sm->InitCurrentSkinSO();
    InitLockStates();
    if (const SkinSO* s = sm->GetSkinByID(m_currentSelectedSkin)) InitMainGeckoTexture(*s);
    PlayMiddleRotation();
}

// Puts each slot at the resting position of its list index, which also undoes a slide that was cut
// short. The left preview takes the previous skin and the right one the next; AfterSlide refills
// the wrapped slot by the same rule.
void SkinUIOverlayController::InitGeckoSkinRenderers() {
    SkinsManager* sm = Skins();
    if (!sm) return;
    for (size_t i = 0; i < m_geckoSlots.size(); ++i) {
        Show(m_geckoSlots[i], true);
        if (GameObject* g = m_geckoSlots[i].Get()) g->transform().SetLocalPosition(m_slotPositions[i]);
    }
    SetRendererMaterial(static_cast<int>(GECKO_RENDERERS::MIDDLE), m_currentSelectedSkin);
    SetRendererMaterial(static_cast<int>(GECKO_RENDERERS::LEFT), sm->GetPreviousSkinIndex(m_currentSelectedSkin));
    SetRendererMaterial(static_cast<int>(GECKO_RENDERERS::RIGHT), sm->GetNextSkinIndex(m_currentSelectedSkin));
}

// The slot is an index into m_geckoMeshRenderers, which AfterSlide rotates, so the same number
// means another mesh after each slide. An unknown id or a slot out of range changes nothing.
// Without m_materialFor the mesh keeps its material but still takes the skin's size.
void SkinUIOverlayController::SetRendererMaterial(int slot, int id) {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(id) : nullptr;
    if (!skin || slot < 0 || slot >= static_cast<int>(m_geckoMeshRenderers.size())) return;
    CreatureMeshRenderer* mesh = m_geckoMeshRenderers[static_cast<size_t>(slot)].Get();
    if (!mesh) return;
    if (m_materialFor) mesh->materials = {m_materialFor(skin->m_skinMaterial)};
    mesh->transform().SetLocalScale({skin->m_size, skin->m_size, skin->m_size});
}

void SkinUIOverlayController::InitMainGeckoTexture(const SkinSO& skin) {
    // The play scene's gecko keeps its look as material names that its mesh follows (the hit
    // flash lays red over them), so the skin goes to the gecko rather than to the mesh.
    if (!m_playerController) m_playerController = PlayerController::FindInScene();
    // When a player is found the mesh below is not touched at all. A skin with an empty material
    // name keeps the gecko's present look and changes only its size.
    if (PlayerController* p = m_playerController.Get()) {
        if (!skin.m_skinMaterial.empty()) p->m_geckoMaterials = {skin.m_skinMaterial};
        p->transform().SetLocalScale({skin.m_size, skin.m_size, skin.m_size});
        return;
    }
    CreatureMeshRenderer* mesh = m_geckoGameplayMeshRenderer.Get();
    if (!mesh) return;
    if (m_materialFor) mesh->materials = {m_materialFor(skin.m_skinMaterial)};
    // Here the size goes on the mesh's parent, unlike the previews, which are scaled on the mesh
    // itself.
    if (Transform* parent = mesh->transform().Parent())
        parent->SetLocalScale({skin.m_size, skin.m_size, skin.m_size});
}

void SkinUIOverlayController::UpdateSkinDescription() {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(m_currentSelectedSkin) : nullptr;
    if (!skin) return;
    SetLocalized(m_skinNameText, skin->m_skinLabel);
    SetLocalized(m_skinDescriptionText, skin->m_skinDescription, m_wrapColumns);
}

// The worn skin's button stays visible but cannot be pressed: it takes the selected sprite and
// text in place of being hidden.
void SkinUIOverlayController::SetEquipLook(bool equipped) {
    GameObject* eq = m_equipButton.Get();
    if (!eq) return;
    if (Button* b = eq->GetComponent<Button>()) b->interactable = !equipped;
    if (Image* img = eq->GetComponent<Image>()) img->sprite = equipped ? m_selectedButtonState : m_normalButtonState;
    if (Label* l = eq->GetComponentInChildren<Label>()) {
        Ref<Label> ref(l);
        SetLocalized(ref, equipped ? "SKIN_SELECTED" : "SKIN_SELECT");
    }
}

// Works down from locked, to unlocked but unpaid, to ready to wear, and returns at the first that
// fits. The can't-afford line is hidden up front, so only the unpaid case can bring it back and it
// does not linger from the skin shown before.
void SkinUIOverlayController::InitSkinState(int id) {
    SkinsManager* sm = Skins();
    EconomyManager* economy = GameStateManager::EconomyManager();
    const SkinSO* skin = sm ? sm->GetSkinByID(id) : nullptr;
    if (!skin) return;
    Show(m_cantAffordText, false);
    if (skin->m_unlockMode != SKIN_UNLOCK_MODE::NONE) {
        if (!sm->HasUnlockedSkin(id)) {
            Show(m_skinUnlockStateContainer, false);
            Show(m_skinLockStateContainer, true);
            SetLocalized(m_skinLockStateText, sm->LockStateMessageKey(id), m_wrapColumns);
            return;
        }
        Show(m_skinLockStateContainer, false);
        Show(m_skinUnlockStateContainer, true);
        // For example, an unlocked skin at 300 that is not yet bought shows the buy button with
        // "300". If CanAffordPurchase(300) is false, or there is no economy manager, the button is
        // disabled and the can't-afford line appears. A price of 0 skips this case even when the
        // skin was not bought.
        if (!sm->HasBoughtSkin(id) && skin->m_price != 0) {
            Show(m_buyButton, true);
            Show(m_equipButton, false);
            if (Label* price = m_skinPrice.Get()) price->SetText(std::to_string(skin->m_price));
            const bool affordable = economy && economy->CanAffordPurchase(skin->m_price);
            if (Button* b = ButtonOf(m_buyButton)) b->interactable = affordable;
            // A disabled button alone does not say why.
            Show(m_cantAffordText, !affordable);
            return;
        }
        // A worn skin leaves here with both buttons untouched. InitEquipButtonState, called next
        // by the methods that can show a worn skin, hides the buy button and sets the selected
        // look.
        if (sm->HasEquipedSkin(id)) return;
        Show(m_buyButton, false);
        Show(m_equipButton, true);
        SetEquipLook(false);
        return;
    }
    if (skin->m_price != 0) return;
    Show(m_skinLockStateContainer, false);
    Show(m_skinUnlockStateContainer, true);
    Show(m_buyButton, false);
    Show(m_equipButton, true);
    SetEquipLook(sm->HasEquipedSkin(id));
}

// Acts only on a skin that can be worn now, and otherwise leaves the buttons as InitSkinState set
// them. An unlocked but unpaid skin at 300 fails both tests below, so its buy button stays; once
// bought it passes the first, and the equip button replaces it.
void SkinUIOverlayController::InitEquipButtonState(int id) {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(id) : nullptr;
    if (!skin) return;
    const bool storyOrEndless = skin->m_unlockMode != SKIN_UNLOCK_MODE::NONE;
    const bool acts = storyOrEndless ? sm->HasUnlockedSkin(id) && sm->HasBoughtSkin(id) && skin->m_price != 0
                                     : skin->m_price == 0;
    // A free story or endless skin, once unlocked, is worn the same way as a bought one.
    const bool freeUnlocked = storyOrEndless && sm->HasUnlockedSkin(id) && skin->m_price == 0;
    if (!acts && !freeUnlocked) return;
    Show(m_buyButton, false);
    Show(m_equipButton, true);
    SetEquipLook(sm->HasEquipedSkin(id));
}

void SkinUIOverlayController::InitStates() {
    InitSkinState(m_currentSelectedSkin);
    InitEquipButtonState(m_currentSelectedSkin);
}

// With an unlock mode the image follows the unlock alone, so a skin that is unlocked but not yet
// paid for shows no lock.
void SkinUIOverlayController::UpdateLockState(int id, GameObject* lockImage) {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(id) : nullptr;
    if (!skin || !lockImage) return;
    if (skin->m_unlockMode != SKIN_UNLOCK_MODE::NONE)
        lockImage->SetActive(!sm->HasUnlockedSkin(id));
    else if (skin->m_price == 0)
        lockImage->SetActive(false);
}

// Only the two neighbours have a lock image; the selected skin's lock is shown by InitSkinState
// through its container.
void SkinUIOverlayController::InitLockStates() {
    SkinsManager* sm = Skins();
    if (!sm) return;
    UpdateLockState(sm->GetPreviousSkinIndex(m_currentSelectedSkin), m_previousLockState.Get());
    UpdateLockState(sm->GetNextSkinIndex(m_currentSelectedSkin), m_nextLockState.Get());
}

void SkinUIOverlayController::BuySkin() {
    SkinsManager* sm = Skins();
    EconomyManager* economy = GameStateManager::EconomyManager();
    const SkinSO* skin = sm ? sm->GetSkinByID(m_currentSelectedSkin) : nullptr;
    if (!skin) return;
    const int id = m_currentSelectedSkin;
    // A skin already bought is never paid twice.
    if (economy && !sm->HasBoughtSkin(id) && sm->HasUnlockedSkin(id) && economy->CanAffordPurchase(skin->m_price)) {
        // The effect, payment, ownership and sound all sit behind the one check above, so a
        // refused press changes neither money nor ownership. The redraw after it runs in both
        // cases, and after a purchase it swaps the buy button for the equip button.
        PlayEquipSkinEffect();
        economy->ReduceMoney(skin->m_price);
        sm->BuySkin(id);
        PlaySfx(kBuySound);
        if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
            a->TriggerVirtualCurrencyPurchaseEvent(skin->m_price, "Skins", sm->GetSkinID(id));
    }
    InitSkinState(id);
}

void SkinUIOverlayController::EquipSkin() {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(m_currentSelectedSkin) : nullptr;
    if (!skin) return;
    const int id = m_currentSelectedSkin;
    // The equip button only shows for an owned skin; a stray press on another is refused.
    if (!sm->IsSkinOwned(id)) return;
    PlaySfx(kBuySound);
    PlayEquipSkinEffect();
    PlayEquipSkinGeckoEffect(SkinsManager::GetSkinColor(skin->m_skinType));
    sm->EquipSkin(id);
    // The gecko in the scene wears it at once, as its modifiers already count.
    InitMainGeckoTexture(*skin);
    // Hidden only for a moment: once the skin counts as worn, InitEquipButtonState below shows the
    // button again, disabled and with its selected look.
    Show(m_equipButton, false);
    InitSkinState(id);
    InitEquipButtonState(id);
}

namespace {

// A circle that grows and fades out, then hides and takes its scale back (real time: the
// gallery also opens from the pause screen).
void PlayCircle(Image* img, float alpha, float scale, float seconds) {
    if (!img) return;
    img->gameObject().SetActive(true);
    // The callbacks hold a Ref and not the raw pointer, so they can tell when the image is gone
    // and do nothing.
    Ref<Image> ref(img);
    // Scale and alpha are read before the tweens start, because the completion callback puts them
    // back for the next play.
    const Vector3 rest = img->transform().LocalScale();
    const float restAlpha = img->color.a;
    Tweens::To([ref] { return ref ? ref->color.a : 0.f; },
               [ref](float a) {
                   if (Image* i = ref.Get()) i->color.a = a;
               },
               alpha, seconds)
        ->SetUpdate(true)
        .SetLink(img->gameObject().LifeToken());
    Tweens::Scale(img->transform(), {scale, scale, scale}, seconds)->SetUpdate(true).OnComplete([ref, rest, restAlpha] {
        if (Image* i = ref.Get()) {
            i->gameObject().SetActive(false);
            i->transform().SetLocalScale(rest);
            i->color.a = restAlpha;
        }
    });
}

}  // namespace

void SkinUIOverlayController::PlayEquipSkinEffect() { PlayCircle(circleEffectImage.Get(), 0.1f, 6.7f, 0.5f); }

void SkinUIOverlayController::PlayEquipSkinGeckoEffect(Color colour) {
    // The colour is set whole, alpha included, before PlayCircle reads the alpha it will later
    // restore.
    if (Image* img = geckoCircleEffectImage.Get()) img->color = colour;
    PlayCircle(geckoCircleEffectImage.Get(), 0.05f, 50.f, 1.5f);
}

// Guards NextSkin and PrevSkin. A second step before AfterSlide has rotated the lists would build
// its moves from slots that no longer match the screen.
bool SkinUIOverlayController::IsNavigationPlaying() const {
    if (m_slide.IsRunning()) return true;
    for (const Ref<FeedbackSequence>& f : m_geckoNavigationFeedbacks)
        if (const FeedbackSequence* s = f.Get(); s && s->IsPlaying()) return true;
    return false;
}

// Next takes the previous skin index because the previews move right: the left neighbour, which
// holds the previous skin, arrives in the middle. The displayed counter runs 0 to 2 and wraps, so
// one step down from 0 gives 2.
void SkinUIOverlayController::NextSkin() {
    SkinsManager* sm = Skins();
    if (!sm || sm->GetSkins().empty() || IsNavigationPlaying()) return;
    m_currentSelectedSkin = sm->GetPreviousSkinIndex(m_currentSelectedSkin);
    if (--m_currentDisplayedGecko < 0) m_currentDisplayedGecko = MAX_DISPLAYED_GECKOS;
    Slide(true);
}

// The mirror of NextSkin: the previews move left, so the right neighbour, which holds the next
// skin, arrives in the middle.
void SkinUIOverlayController::PrevSkin() {
    SkinsManager* sm = Skins();
    if (!sm || sm->GetSkins().empty() || IsNavigationPlaying()) return;
    m_currentSelectedSkin = sm->GetNextSkinIndex(m_currentSelectedSkin);
    if (++m_currentDisplayedGecko > MAX_DISPLAYED_GECKOS) m_currentDisplayedGecko = 0;
    Slide(false);
}

void SkinUIOverlayController::Slide(bool toRight) {
    const float half = NAVIGATION_DURATION * 0.5f;
    const size_t n = std::min<size_t>(3, std::min(m_geckoNavigationFeedbacks.size(), m_geckoSlots.size()));
    for (size_t i = 0; i < n; ++i) {
        FeedbackSequence* seq = m_geckoNavigationFeedbacks[i].Get();
        if (!seq) continue;
        // The steps are rebuilt on each slide, since a sequence's start and end depend on its
        // present list index and on the direction.
        seq->steps.clear();
        // Moving right, slots 0 and 1 go to positions 1 and 2 while slot 2 wraps round to 0.
        // Moving left, slots 2 and 1 go to 1 and 0 while slot 0 wraps round to 2.
        const bool wraps = toRight ? i == 2 : i == 0;
        auto& slide = seq->AddStep<MoveStep>();
        slide.target = m_geckoSlots[i];
        slide.from = m_slotPositions[i];
        if (!wraps) {
            slide.to = m_slotPositions[toRight ? i + 1 : i - 1];
            slide.duration = NAVIGATION_DURATION;
        } else {
            // Out on one side, in from the other.
            slide.to = toRight ? m_rightEntranceNav : m_leftEntranceNav;
            slide.duration = half;
            auto& entry = seq->AddStep<MoveStep>();
            entry.target = m_geckoSlots[i];
            entry.from = toRight ? m_leftEntranceNav : m_rightEntranceNav;
            entry.to = m_slotPositions[toRight ? 0 : 2];
            // With a slide of 0.2 each half is 0.1, so the entry's delay and duration add up to
            // the 0.2 that the other two previews take.
            entry.delay = half;
            entry.duration = half;
        }
        seq->Initialization();
        seq->PlayFeedbacks();
    }
    // Real time: the gallery also opens from the pause screen, where game time stands still.
    m_slide = gameObject().GetEngine().Routines().Start(this, AfterSlide(toRight));
}

Routine SkinUIOverlayController::AfterSlide(bool toRight) {
    co_await WaitForSecondsRealtime(NAVIGATION_DURATION);
    SkinsManager* sm = Skins();
    if (!sm) co_return;
    if (toRight) {
        // The wrapped preview gets its new skin before the shift, while it still has its old
        // index. Moving right, lists in the order 0, 1, 2 become 2, 0, 1, so the preview that
        // wrapped is now the left one.
        SetRendererMaterial(2, sm->GetPreviousSkinIndex(m_currentSelectedSkin));
        m_geckoNavigationFeedbacks = ShiftList::ShiftRight(m_geckoNavigationFeedbacks, 1);
        m_geckoRotationFeedbacks = ShiftList::ShiftRight(m_geckoRotationFeedbacks, 1);
        m_geckoMeshRenderers = ShiftList::ShiftRight(m_geckoMeshRenderers, 1);
        m_geckoSlots = ShiftList::ShiftRight(m_geckoSlots, 1);
    } else {
        SetRendererMaterial(0, sm->GetNextSkinIndex(m_currentSelectedSkin));
        m_geckoNavigationFeedbacks = ShiftList::ShiftLeft(m_geckoNavigationFeedbacks, 1);
        m_geckoRotationFeedbacks = ShiftList::ShiftLeft(m_geckoRotationFeedbacks, 1);
        m_geckoMeshRenderers = ShiftList::ShiftLeft(m_geckoMeshRenderers, 1);
        m_geckoSlots = ShiftList::ShiftLeft(m_geckoSlots, 1);
    }
    // Must follow the shift, as it picks the turning preview by index 1. InitGeckoRotation comes
    // later still, so that it sees which preview is turning and leaves that one's rotation alone.
    PlayMiddleRotation();
    InitStates();
    InitLockStates();
    InitGeckoRotation();
    UpdateSkinDescription();
}

void SkinUIOverlayController::ResetGeckoRotationFeedbacks() {
    for (const Ref<GeckoPreview>& p : m_geckoRotationFeedbacks)
        if (GeckoPreview* g = p.Get()) g->SetTurning(false);
}

void SkinUIOverlayController::PlayMiddleRotation() {
    ResetGeckoRotationFeedbacks();
    if (m_geckoRotationFeedbacks.size() > 1)
        if (GeckoPreview* g = m_geckoRotationFeedbacks[1].Get()) g->SetTurning(true);
}

// The slots themselves are squared up, while the previews take the default yaw as their resting
// one. Only those not turning are reset, so the middle gecko does not jump.
void SkinUIOverlayController::InitGeckoRotation() {
    for (const Ref<GameObject>& s : m_geckoSlots)
        if (GameObject* g = s.Get()) g->transform().SetLocalRotation(Quaternion::Identity());
    for (const Ref<GeckoPreview>& p : m_geckoRotationFeedbacks)
        if (GeckoPreview* g = p.Get()) {
            g->m_restingYaw = m_geckoDefaultRotation.y;
            if (!g->IsTurning()) g->ResetRotation();
        }
}

// Redraws the middle preview, the scene's gecko and the buttons, but not the neighbours, the lock
// images or the description; UpdateSkinUI does the full redraw.
void SkinUIOverlayController::ChangeSkin(int id) {
    SkinsManager* sm = Skins();
    m_currentSelectedSkin = id;
    // The lists follow the screen, so the middle slot shows the selected skin.
    SetRendererMaterial(static_cast<int>(GECKO_RENDERERS::MIDDLE), id);
    if (const SkinSO* s = sm ? sm->GetSkinByID(id) : nullptr) InitMainGeckoTexture(*s);
    InitSkinState(id);
    InitEquipButtonState(id);
}

void SkinUIOverlayController::InitSkin() {
    SkinsManager* sm = Skins();
    if (sm) ChangeSkin(sm->GetCurrentSkinSO().m_skinID);
}

// Leaving drops whatever was only browsed: the selection and the scene's gecko go back to the
// equipped skin.
void SkinUIOverlayController::ExitSkinUIOverlay() {
    SkinsManager* sm = Skins();
    if (!sm) return;
    ChangeSkin(sm->GetEquipedSkinID());
    sm->InitCurrentSkinSO();
    if (!m_playerController) m_playerController = PlayerController::FindInScene();
    if (PlayerController* p = m_playerController.Get()) p->InitSkinSize();
    InitGeckoRotation();
}

// Uses the middle slot alone and leaves m_currentSelectedSkin as it is. A skin priced 250 asks for
// "SKIN_NOTICE_PRICE;250", whose part after the semicolon is the argument, and a price of 0 asks
// for the free text.
void SkinUIOverlayController::DisplayUnlockedSkinNotification(int id) {
    SkinsManager* sm = Skins();
    const SkinSO* skin = sm ? sm->GetSkinByID(id) : nullptr;
    if (!skin) return;
    Show(m_geckoUIContainer, true);
    if (m_geckoSlots.size() == 3) {
        Show(m_geckoSlots[0], false);
        Show(m_geckoSlots[2], false);
    }
    SetRendererMaterial(static_cast<int>(GECKO_RENDERERS::MIDDLE), id);
    SetLocalized(m_skinNotificationDescText, skin->m_skinDescription, m_wrapColumns);
    SetLocalized(m_skinNotificationNameText, skin->m_skinLabel);
    // Unlocking a priced skin only offers it: the notice says so rather than let it look owned.
    SetLocalized(m_skinNotificationPriceText,
                 skin->m_price > 0 ? "SKIN_NOTICE_PRICE;" + std::to_string(skin->m_price) : "SKIN_NOTICE_FREE",
                 kNoticePriceColumns);
}

}  // namespace gecko
