/*
 * Writes the leading enemy's fact on the container's first child, clones that child for the other
 * enemies, and then pages through the cards. OnEnable resets the index before it rebuilds m_cards;
 * ShowCard uses both unchecked, so they must stay in step. The killer's name is kept in
 * EnemiesManager, where the next build reads it to choose how the lead is picked.
 */
#include "screens/LevelFailUIController.h"

#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/QuizUI.h"
#include "services/SoundManager.h"
#include "story/LevelController.h"

namespace gecko {

namespace {

void ClickSound() {
    if (SoundManager* sm = GameStateManager::SoundManager()) sm->PlayButtonClickSFX();
}

}  // namespace

void LevelFailUIController::OnEnable() {
    InitInfoIndex();
    InitInfoItemsContainer();
}

// A missing child or component skips only its own half of the card. The text is drawn at random
// from the fact's list at each call.
void LevelFailUIController::Fill(GameObject& card, const RandomFact& fact) {
    if (Transform* t = card.transform().Find(FACT_IMAGE))
        if (Image* image = t->gameObject().GetComponent<Image>()) image->sprite = fact.m_enemySprite;
    if (Transform* t = card.transform().Find(FACT_TEXT))
        if (Label* label = t->gameObject().GetComponent<Label>(); label && !fact.m_facts.empty())
            SetLabelKey(*label, fact.m_facts[static_cast<size_t>(Random::Range(0, static_cast<int>(fact.m_facts.size())))]);
}

void LevelFailUIController::InitInfoItemsContainer() {
    GameObject* container = m_infoItemsContainer.Get();
    if (!container || container->transform().Children().empty()) return;
    GameObject& first = container->transform().Children().front()->gameObject();
    // Cards of an earlier showing go; the template stays.
    for (size_t i = 1; i < m_cards.size(); ++i)
        if (GameObject* old = m_cards[i].Get()) {
            old->SetActive(false);
            Engine::Current().Destroy(old);
        }
    // Card 0 is the template itself, which carries the lead; the clones are appended after it.
    m_cards.assign(1, Ref<GameObject>(&first));

    EnemiesManager* em = GameStateManager::EnemiesManager();
    LevelController* lc = LevelController::Instance();
    if (!em) return;
    const ENEMY_TYPE killer = lc ? lc->GetEnemyTypeKilledPlayer() : ENEMY_TYPE::NONE;
    // Read before the Set below replaces it. With nothing stored, or another enemy stored, the
    // killer's own fact leads; with the same name stored, GetRandomFactDiffFrom picks.
    const std::string lastKiller = em->m_lastEnemyKilledPlayer.Get();
    const RandomFact* lead = (lastKiller.empty() || lastKiller != EnemyTypeName(killer))
                                 ? em->GetRandomFact(killer)
                                 : em->GetRandomFactDiffFrom(killer);
    // A table without a card for this enemy: another card leads, or the screen goes on without.
    if (!lead) {
        Log::Warning(std::string("Config/EnemiesManager.json: /m_randomFactsList: no fact card for ") +
                     EnemyTypeName(killer));
        if (!em->GetRandomFacts().empty()) lead = &em->GetRandomFacts().front();
    }
    if (!lead) {
        Log::Warning("Config/EnemiesManager.json: /m_randomFactsList: no fact card at all; the level-fail screen shows none");
        first.SetActive(false);
        return;
    }
    em->m_lastRandomFact.Set(EnemyTypeName(lead->m_enemyType));
    // The killer is stored, not the lead: caught by the same enemy three times running, the player
    // gets another enemy's card the second time and the third.
    em->m_lastEnemyKilledPlayer.Set(EnemyTypeName(killer));
    // Paging in an earlier showing may have left the template hidden.
    first.SetActive(true);
    Fill(first, *lead);
    for (const RandomFact& r : em->GetRandomFacts()) {
        // Compares enemy types, so a second entry of the lead's type is left out too.
        if (r.m_enemyType == lead->m_enemyType) continue;
        GameObject* clone = Engine::Current().Clone(first, &container->transform());
        if (!clone) continue;
        Fill(*clone, r);
        // The template is active when cloned, so each clone must be hidden until ShowCard reaches
        // it.
        clone->SetActive(false);
        m_cards.emplace_back(clone);
    }
}

void LevelFailUIController::ShowCard(int index) {
    if (m_cards.empty()) return;
    // Hiding comes before showing: with a single card both lines act on the same object, and it
    // must end up active.
    if (GameObject* c = m_cards[static_cast<size_t>(m_currentItemIndex)].Get()) c->SetActive(false);
    m_currentItemIndex = index;
    if (GameObject* c = m_cards[static_cast<size_t>(index)].Get()) c->SetActive(true);
}

void LevelFailUIController::NextInfo() {
    ClickSound();
    if (m_cards.empty()) return;
    const int last = static_cast<int>(m_cards.size()) - 1;
    // Wraps around: with four cards, index 3 goes to 0.
    ShowCard(m_currentItemIndex >= last ? 0 : m_currentItemIndex + 1);
}

void LevelFailUIController::PrevInfo() {
    ClickSound();
    if (m_cards.empty()) return;
    // Wraps the other way: with four cards, index 0 goes to 3.
    ShowCard(m_currentItemIndex <= 0 ? static_cast<int>(m_cards.size()) - 1 : m_currentItemIndex - 1);
}

}  // namespace gecko
