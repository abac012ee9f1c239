#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gecko {

struct RandomFact;

// The level-fail screen's carousel of enemy facts: the enemy that caught the gecko leads,
// unless it caught it last time too; then another enemy leads, not the one that led last.
class LevelFailUIController : public Behaviour {
public:
    static constexpr const char* LAST_ENEMY_KILLED_PLAYER = "LAST_ENEMY_KILLED_PLAYER";
    static constexpr const char* FACT_IMAGE = "Fact_Image";
    static constexpr const char* FACT_TEXT = "Fact_Text";

    // Its first child is the card template (children "Fact_Image" and "Fact_Text").
    Ref<GameObject> m_infoItemsContainer;
    int m_currentItemIndex = 0;

    // When the level-fail screen starts.
    void OnEnable() override;
    void InitInfoIndex() { m_currentItemIndex = 0; }
    void InitInfoItemsContainer();
    void NextInfo();
    void PrevInfo();

    // The cards in order: the leading one first.
    const std::vector<Ref<GameObject>>& Cards() const { return m_cards; }
    const char* TypeName() const override { return "LevelFailUIController"; }

private:
    void Fill(GameObject& card, const RandomFact& fact);
    void ShowCard(int index);
    std::vector<Ref<GameObject>> m_cards;
};

}  // namespace gecko
