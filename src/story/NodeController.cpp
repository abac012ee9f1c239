/*
 * Runs one node of the story graph: its number label, the indexes of the nodes that follow, the
 * enemies on it, its bug and its visual feedback. Operations that act on the enemies go through
 * GetEnemies, which reads the container's children afresh, so there is no separate enemy list to
 * keep in step. SetCollectible builds the bug's visual under a holder object, and ClearEnemies
 * later collects it and pays the coins through StoryChannels. Scene parts are held as handles and
 * tested at use, so a node that lacks a part skips that effect.
 */
#include "story/NodeController.h"

#include <cmath>

#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EffectsController.h"
#include "hazards/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/Tweens.h"
#include "world/TextLabel.h"
#include "story/StoryChannels.h"
#include "story/StoryLink.h"
#include "world/WorldPlayLink.h"

namespace gecko {
namespace {

bool IsEndless() { return WorldEndlessLink::Current().IsEndlessMode(); }

void Play(const Ref<FeedbackSequence>& f) {
    if (FeedbackSequence* s = f.Get()) {
        s->Initialization();
        s->PlayFeedbacks();
    }
}

TextLabel* FirstChildLabel(const Ref<GameObject>& container) {
    GameObject* c = container.Get();
    // The count is tested first because GetChild(0) needs a child. A first child without a label
    // gives null as well, which the callers test.
    if (!c || c->transform().ChildCount() == 0) return nullptr;
    return c->transform().GetChild(0)->gameObject().GetComponent<TextLabel>();
}


}  // namespace

const std::vector<int>& NodeController::GetNextNodeIndexes() const {
    // Static, so that a reference can be returned when there is no list; a local vector would be
    // gone on return.
    static const std::vector<int> kEmpty;
    return m_nextNodesIndex ? *m_nextNodesIndex : kEmpty;
}

void NodeController::AddNextNodeIndex(int v) {
    if (!m_nextNodesIndex) m_nextNodesIndex.emplace();
    m_nextNodesIndex->push_back(v);
}

void NodeController::RemoveNextNodeIndexes(int v) {
    if (!m_nextNodesIndex) return;
    auto& l = *m_nextNodesIndex;
    for (auto it = l.begin(); it != l.end(); ++it)
        if (*it == v) {
            // Removes the first match alone: taking 2 out of {2, 3, 2} leaves {3, 2}. Returning at
            // once matters, since erase has invalidated the iterator.
            l.erase(it);
            return;
        }
}

void NodeController::SetLevelStart(bool v) {
    // Clearing the mark does not hide the number container again.
    m_isLevelStart = v;
    if (v)
        if (GameObject* c = m_levelNumberContainer.Get()) c->SetActive(true);
}

void NodeController::SetNodeIndex(int v) {
    m_nodeIndex = v;
    // The number is shown just for level starts, so SetLevelStart(true) has to come before this
    // call for the label to be switched on.
    if (!m_isLevelStart) return;
    if (GameObject* c = m_levelNumberContainer.Get()) c->SetActive(true);
    ToggleLevelText(true);
}

void NodeController::SetNumberText(const std::string& text) {
    if (TextLabel* l = m_levelNumberText.Get()) l->SetText(text);
}

std::string NodeController::GetNumberText() const {
    TextLabel* l = m_levelNumberText.Get();
    return l ? l->text : std::string();
}

void NodeController::ToggleLevelText(bool show) {
    if (TextLabel* l = m_levelNumberText.Get()) l->gameObject().SetActive(show);
}

PathCreator* NodeController::GetPath(int index) const {
    GameObject* paths = m_pathsContainer.Get();
    // Indexes outside the current children give null, and so does a child without a PathCreator,
    // so callers have to test the result.
    if (!paths || index < 0 || index >= paths->transform().ChildCount()) return nullptr;
    return paths->transform().GetChild(index)->gameObject().GetComponent<PathCreator>();
}

std::vector<EnemyController*> NodeController::GetEnemies() const {
    std::vector<EnemyController*> out;
    GameObject* c = m_enemiesContainer.Get();
    if (!c) return out;
    // Children without an EnemyController are skipped, so the result can be shorter than the child
    // list.
    for (Transform* ch : c->transform().Children())
        if (auto* e = ch->gameObject().GetComponent<EnemyController>()) out.push_back(e);
    return out;
}

void NodeController::ClearEnemies() {
    // The loop runs over a vector of its own, so it does not depend on the container's child list
    // staying unchanged.
    for (EnemyController* e : GetEnemies()) e->FlyOff();
    if (GameObject* ui = m_endlessModeUI.Get()) ui->SetActive(false);
    CollectCollectible();
}

void NodeController::InitEnemiesStartDist() {
    for (EnemyController* e : GetEnemies()) e->InitStartDist();
}

void NodeController::InitEnemiesPulseSpeed() {
    // Start distances are set for all the enemies before the first pulse begins.
    InitEnemiesStartDist();
    for (EnemyController* e : GetEnemies()) {
        // Old routines are stopped before a new pulse starts, so repeated calls do not stack
        // pulses on one enemy.
        e->StopPulseRoutines();
        e->InitSpeedPulse();
    }
}

void NodeController::SetEnemiesSpeed(float v) {
    for (EnemyController* e : GetEnemies()) e->SetSpeed(v);
}

void NodeController::InitEnemiesSpeed() {
    for (EnemyController* e : GetEnemies()) e->InitSpeed();
}

// Acts on the sphere colliders of the enemies, not on a collider of the node itself.
void NodeController::ToggleNodeCollider(bool enabled) {
    for (EnemyController* e : GetEnemies())
        if (SphereCollider* c = e->m_sphereCollider.Get()) c->enabled = enabled;
}

void NodeController::InitEnemiesColor() {
    for (EnemyController* e : GetEnemies()) e->SetSpriteColor(Color::White());
}

int NodeController::GetNumberOfEnemies() const {
    int n = 0;
    GameObject* c = m_enemiesContainer.Get();
    if (!c) return 0;
    // Counts active children whatever they carry, whereas GetEnemies includes inactive ones and
    // asks for an EnemyController.
    for (Transform* ch : c->transform().Children()) n += ch->gameObject().ActiveInHierarchy() ? 1 : 0;
    return n;
}

void NodeController::SetEnemyType(const std::optional<std::vector<EnemyType>>& types) {
    // No list means one default entry per path. A list that is given but empty is stored as it is,
    // until GetEnemyType fills it.
    if (types)
        m_enemyTypes = types;
    else
        InitEnemyTypes();
}

void NodeController::InitEnemyTypes() {
    std::vector<EnemyType> list;
    // One entry per child of the paths container: three paths give the indexes 0, 1 and 2, each
    // with "NONE". Without a container the list is empty.
    if (GameObject* paths = m_pathsContainer.Get())
        for (int i = 0; i < paths->transform().ChildCount(); ++i) list.push_back({i, "NONE"});
    m_enemyTypes = std::move(list);
}

void NodeController::SetEnemyTypeOnPath(int _pathIndex, const std::string& _enemyType) {
    if (!m_enemyTypes) InitEnemyTypes();
    // A path index without an entry is ignored; none is added for it.
    for (EnemyType& e : *m_enemyTypes)
        if (e.m_pathIndex == _pathIndex) {
            e.m_enemyType = _enemyType;
            return;
        }
}

ENEMY_TYPE NodeController::GetEnemyType(int _pathIndex) {
    // Fills an empty list as well as a missing one, so this lookup can change m_enemyTypes.
    // GetEnemyTypes fills a missing one only.
    if (!m_enemyTypes || m_enemyTypes->empty()) InitEnemyTypes();
    for (const EnemyType& e : *m_enemyTypes)
        if (e.m_pathIndex == _pathIndex) return ParseEnemyType(e.m_enemyType);
    return ENEMY_TYPE::NONE;
}

const std::vector<EnemyType>& NodeController::GetEnemyTypes() {
    if (!m_enemyTypes) InitEnemyTypes();
    return *m_enemyTypes;
}

void NodeController::SetCollectible(COLLECTIBLE_TYPE c) {
    m_collectible = c;
    ToggleCollectible(c);
}

void NodeController::ToggleCollectible(COLLECTIBLE_TYPE c) {
    GameObject* holder = m_collectibleObj.Get();
    if (!holder) return;
    // Hides the holder but leaves the last visual under it; the next real kind clears it.
    if (c == COLLECTIBLE_TYPE::NONE) {
        holder->SetActive(false);
        return;
    }
    holder->SetActive(true);
    CollectiblesManager* cm = GameStateManager::CollectiblesManager();
    const CollectibleSO* def = cm ? cm->Find(c) : nullptr;
    // The old visual goes before the definition is checked, so a kind without a template leaves
    // the holder empty and does not show the previous bug.
    ResetCollectibles();
    if (!def || def->m_templateVariants.empty()) {
        Log::Error(std::string("NodeController: bug kind ") + std::to_string(static_cast<int>(c)) +
                   " has no definition with a template; node " + std::to_string(m_nodeIndex) + " shows no bug");
        return;
    }
    AddCollectible(def->m_templateVariants);
}

void NodeController::ResetCollectibles() {
    GameObject* holder = m_collectibleObj.Get();
    if (!holder) return;
    // Works on a copy, because SetParent changes the holder's children during the loop.
    std::vector<Transform*> children = holder->transform().Children();
    for (Transform* ch : children) {
        // Out of the hierarchy at once, so a new visual is the only child even before the frame ends.
        ch->SetParent(nullptr, true);
        Engine::Current().Destroy(&ch->gameObject());
    }
}

void NodeController::AddCollectible(const std::vector<Template>& variants) {
    GameObject* holder = m_collectibleObj.Get();
    if (!holder || variants.empty()) return;
    const Template& t = variants[static_cast<size_t>(Random::Range(0, static_cast<int>(variants.size())))];
    // The recipe sets the variant's own local position and angles.
    Engine::Current().Instantiate(t, &holder->transform());
    // The number container is switched on for a bug even if the node starts no level.
    if (GameObject* c = m_levelNumberContainer.Get()) c->SetActive(true);
    if (GameObject* o = m_collectibleOutline.Get()) o->SetActive(true);
}

int NodeController::BugPayout(float value, float energyMultiplier) {
    // Both are floats and so is their product: 15 x 1.1f is 16.5 in float (paying 16), while a
    // double product sits above the half (16.50000036) and would pay 17.
    const float product = value * energyMultiplier;
    // In the default rounding mode nearbyint takes halves to the even number: 16.5 gives 16 and
    // 17.5 gives 18.
    return static_cast<int>(std::nearbyint(product));
}

void NodeController::CollectCollectible() {
    GameObject* holder = m_collectibleObj.Get();
    // An inactive holder means there is no bug or it has been eaten already, which keeps a second
    // call from paying twice.
    if (!holder || !holder->ActiveInHierarchy()) return;
    PlaySfx("SFX_PLAYER_EATS_BUG");
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(EFFECT_INTENSITY::SOFT_MEDIUM);
    // Hidden before the payout, so a channel listener that leads back here finds the holder
    // inactive and stops.
    holder->SetActive(false);
    CollectiblesManager* cm = GameStateManager::CollectiblesManager();
    const CollectibleSO* def = cm ? cm->Find(m_collectible) : nullptr;
    // A kind without a definition is worth 0, yet the sound, the effect and both channel events
    // still happen.
    float value = def ? def->m_value : 0.f;
    const float multiplier = StoryProgressionLink::Current().CurrentSkin().m_energyMultiplier;
    int amount = BugPayout(value, multiplier);
    StoryChannels& channels = StoryChannels::Current();
    channels.m_onBugPaid.Raise({value, multiplier, amount});
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayCollectibleEffect(holder->transform(), amount);
    channels.m_onCoinsEarned.Raise(static_cast<double>(amount));
}

void NodeController::PlayWobbleAnimation() { Play(m_nodeFeedbackPlayer); }
void NodeController::PlayDisableNodeFeedback() { Play(m_disableNodeFeedbackPlayer); }

void NodeController::FadeNode() {
    Play(m_nodeFadeOutFeedbackPlayer);
    if (GameObject* o = m_collectibleOutline.Get())
        if (o->ActiveSelf()) FadeCollectibleOutline();
}

void NodeController::FadeCollectibleOutline() {
    GameObject* o = m_collectibleOutline.Get();
    if (!o) return;
    SpriteRenderer* s = o->GetComponent<SpriteRenderer>();
    // Without a sprite there is nothing to fade, so the outline goes off at once.
    if (!s) {
        o->SetActive(false);
        return;
    }
    Ref<GameObject> outline(o);
    auto t = Tweens::To([s] { return s->color; }, [s](Color c) { s->color = c; }, Color{1, 1, 1, 0}, 0.5f);
    // The setter writes through a raw sprite pointer, so the tween is linked to the life of the
    // outline object that holds the sprite.
    t->SetLink(o->LifeToken());
    t->OnComplete([outline] {
        if (GameObject* g = outline.Get()) g->SetActive(false);
    });
}

void NodeController::PlayRippleEffect() {
    FeedbackSequence* r = m_rippleEffect.Get();
    if (!r) return;
    // Unlike Play, this activates the sequence's object first, so one that starts inactive can
    // still play.
    r->gameObject().SetActive(true);
    r->Initialization();
    r->PlayFeedbacks();
}

void NodeController::SetNodeColor(Color c) {
    if (GameObject* n = m_node.Get())
        if (auto* s = n->GetComponent<SpriteRenderer>()) s->color = c;
}

Color NodeController::GetNodeColor() const {
    if (GameObject* n = m_node.Get())
        if (auto* s = n->GetComponent<SpriteRenderer>()) return s->color;
    // White is also the answer when there is no node object or sprite.
    return Color::White();
}

void NodeController::DisplayEndlessModeUI() {
    if (!IsEndless()) return;
    if (GameObject* ui = m_endlessModeUI.Get()) ui->SetActive(true);
}

void NodeController::ShootStarToScoreBox() {
    if (!IsEndless()) return;
    StoryHudLink& link = StoryHudLink::Current();
    GameObject* marker = m_endlessModeUI.Get();
    GameObject* starTemplate = link.ScoreStarTemplate();
    GameObject* scoreBox = link.ScoreBox();
    if (!marker || !starTemplate || !scoreBox) return;
    // The copy goes under the template's own parent and is moved to the marker before SetActive,
    // so with an inactive template the star first appears at the marker.
    GameObject* star = Engine::Current().Clone(*starTemplate, starTemplate->transform().Parent());
    star->transform().SetPosition(marker->transform().Position());
    star->SetActive(true);
    Ref<GameObject> starRef(star);
    Ref<GameObject> markerRef(marker);
    // The score box's position is read once, so a box that moves during the 0.4 seconds is not
    // followed.
    auto t = Tweens::Move(star->transform(), scoreBox->transform().Position(), 0.4f);
    t->SetEase(Ease::Linear);
    // The callback holds handles, since the marker or the star may be destroyed during the flight.
    // The arrival is raised in either case.
    t->OnComplete([starRef, markerRef] {
        StoryChannels::Current().m_onScoreStarArrived.Raise();
        if (GameObject* m = markerRef.Get()) m->SetActive(false);
        if (GameObject* s = starRef.Get()) {
            s->SetActive(false);
            Engine::Current().Destroy(s);
        }
    });
}

std::string NodeController::NextNodeIndexText() const {
    std::string s;
    for (int v : GetNextNodeIndexes()) {
        // The comma goes before each number but the first: {2, 5} gives "2,5", and an empty list
        // gives an empty string.
        if (!s.empty()) s += ",";
        s += std::to_string(v);
    }
    return s;
}

void NodeController::SetNodeIndexUI() {
    if (TextLabel* l = FirstChildLabel(m_nodeIndexContainer)) l->SetText(std::to_string(m_nodeIndex));
}

void NodeController::SetNextNodeIndexUI() {
    if (TextLabel* l = FirstChildLabel(m_nextNodeIndexContainer)) l->SetText(NextNodeIndexText());
}

namespace {
// Shows or hides an index label's container; showing also shows the panel that holds it.
void ShowIndexContainer(GameObject* c, bool show) {
    if (!c) return;
    c->SetActive(show);
    // Hiding leaves the parent on, so whatever else it holds stays as it was.
    if (show)
        if (Transform* p = c->transform().Parent()) p->gameObject().SetActive(true);
}
}  // namespace

void NodeController::ToggleNodeIndexUI(bool show) {
    ShowIndexContainer(m_nodeIndexContainer.Get(), show);
    // For a node that starts no level the level text goes off whether the index is being shown or
    // hidden.
    if (!m_isLevelStart) ToggleLevelText(false);
    SetNodeIndexUI();
}

void NodeController::ToggleNextNodeIndexUI(bool show) {
    ShowIndexContainer(m_nextNodeIndexContainer.Get(), show);
    if (!m_isLevelStart) ToggleLevelText(false);
    // The text is rewritten on hiding too, so the label matches the list as it was at the last
    // toggle; later changes to the list need another call.
    SetNextNodeIndexUI();
}

}  // namespace gecko
