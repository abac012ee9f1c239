#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"
#include "platform/math/Vector.h"
#include "story/LevelData.h"

namespace gecko {

enum class SKIN_TYPE {
    DEFAULT = 0, FEMALE_GECKO = 1, RED_GECKO = 2, GREEN_GECKO = 3, BROWN_GECKO = 4, LIGHTGREEN_GECKO = 5,
    ORANGE_GECKO = 6, LIGHTPINK_GECKO = 7, GREY_GECKO = 8, PINK_GECKO = 9, LIGHYELLOW_GECKO = 10
};
enum class SKIN_UNLOCK_MODE { NONE = 0, STORY = 1, ENDLESS = 2 };

// One gecko look with its gameplay modifiers.
struct SkinSO {
    int m_skinID = 0;             // equals its position in the manager's list
    std::string m_skinLabel;
    SKIN_TYPE m_skinType = SKIN_TYPE::DEFAULT;
    std::string m_skinMaterial;   // material name of the gecko body
    std::string m_skinDescription;
    SKIN_UNLOCK_MODE m_unlockMode = SKIN_UNLOCK_MODE::NONE;
    STAGES m_stage = STAGES::STAGE_1;
    STAGES m_endlessModeStage = STAGES::STAGE_1;
    float m_travelledDistance = 0.f;
    float m_perfectTravelledDistance = 0.f;
    int m_price = 0;
    float m_size = 1.f;              // uniform scale of the gecko
    float m_speed = 0.f;             // added to the movement speed
    float m_energyMultiplier = 1.f;  // multiplies bug payouts
    float m_nodeSpeed = 0.f;         // percent added to enemy speeds

    template <class V>
    void Reflect(V& v) {
        v.Field("m_skinID", m_skinID);
        v.Field("m_skinLabel", m_skinLabel);
        v.Field("m_skinType", m_skinType);
        v.Field("m_skinMaterial", m_skinMaterial);
        v.Field("m_skinDescription", m_skinDescription);
        v.Field("m_unlockMode", m_unlockMode);
        v.Field("m_stage", m_stage);
        v.Field("m_endlessModeStage", m_endlessModeStage);
        v.Field("m_travelledDistance", m_travelledDistance);
        v.Field("m_perfectTravelledDistance", m_perfectTravelledDistance);
        v.Field("m_price", m_price);
        v.Field("m_size", m_size);
        v.Field("m_speed", m_speed);
        v.Field("m_energyMultiplier", m_energyMultiplier);
        v.Field("m_nodeSpeed", m_nodeSpeed);
    }
};

// The skins, which are unlocked, bought and equipped (preference store).
class SkinsManager : public Asset {
public:
    static constexpr const char* kTypeName = "SkinsManager";
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* CURRENT_SELECTED_SKIN = "CURRENT_SELECTED_SKIN";
    static constexpr const char* SKIN_UNLOCKED_NOTIFICATION = "SKIN_UNLOCKED_NOTIFICATION";
    static constexpr const char* SKIN_UNLOCKED = "SKIN_UNLOCKED";
    static constexpr const char* SKIN_BOUGHT = "SKIN_BOUGHT";
    static constexpr const char* SKIN_ID = "SKIN_ID_";

    bool m_initializeUnlockedSkinsAtStart = false;
    std::vector<SkinSO> m_skinsSO;
    PersistentInt m_currentSelectedSkin{CURRENT_SELECTED_SKIN, 0};
    const SkinSO* m_currentSkin = nullptr;
    // Best distance stored for an endless stage (1-based), for the start-up catch-up; set by
    // whoever keeps the endless records (absent: no endless catch-up).
    std::function<int(int)> m_stageBestDistance;

    SkinsManager();

    template <class V>
    void Reflect(V& v) {
        v.Field("m_initializeUnlockedSkinsAtStart", m_initializeUnlockedSkinsAtStart);
        v.Field("m_skinsSO", m_skinsSO);
    }

    void Init();
    const std::vector<SkinSO>& GetSkins() const { return m_skinsSO; }
    const SkinSO* GetSkinByID(int id) const;
    const SkinSO* GetSkinByIndex(int index) const;
    const SkinSO* GetCurrentSkin() const;
    // The equipped skin's modifiers; a neutral skin when none is configured.
    const SkinSO& GetCurrentSkinSO() const;
    void InitCurrentSkinSO() { m_currentSkin = GetCurrentSkin(); }
    SKIN_TYPE GetCurrentSkinType() const { return GetCurrentSkinSO().m_skinType; }
    bool HasUnlockedSkin(int id) const;
    bool HasBoughtSkin(int id) const;
    bool HasEquipedSkin(int id) const { return id == GetEquipedSkinID(); }
    int GetEquipedSkinID() const;
    void EquipSkin(int id);
    void BuySkin(int id);
    void UnlockedSkin(int id);
    void CheckUnlockedSkinInStory(int stageIndex);
    void CheckUnlockedSkinByDistance(int travelledDistance, int stageIndex);
    void CheckUnlockedSkinByPerfectDistance(int perfectTravelledDistance, int stageIndex);
    bool ShouldDisplaySkinNotification(int id) const;
    void PlayedSkinNotification(int id);
    void DisplaySkinNotification(int id) { PlayedSkinNotification(id); }
    std::vector<int> GetUnlockedSkinNotifications() const;
    void InitPlayedSkinNotifications();
    std::string GetSkinID(int id) const { return SKIN_ID + std::to_string(id); }
    // How to unlock the skin, in English.
    std::string DisplayLockStateMessage(int id) const;
    // The same message as a localisation request "KEY;arg;arg" (TranslateWithParam); "" when none.
    std::string LockStateMessageKey(int id) const;
    int GetPreviousSkinIndex(int i) const;
    int GetNextSkinIndex(int i) const;
    // Free from the start, or unlocked and either free or bought: the player may wear it.
    bool IsSkinOwned(int id) const;
    void UnlockAllSkins();
    void ResetAllSkins();
    static Color GetSkinColor(SKIN_TYPE type);

private:
    void InitializeUnlockedSkins();
    static std::string Key(const char* prefix, int id) { return prefix + std::to_string(id); }
    SkinSO m_neutral;
};

}  // namespace gecko
