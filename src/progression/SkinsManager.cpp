/*
 * Decides which gecko skins the player may wear and keeps the unlocked, bought, equipped and
 * notification state in the preference store, under keys built from a prefix and the skin id. Init
 * repairs the configured records, catches up on unlocks and settles the equipped skin; later the
 * Check methods unlock skins as stages and distances are reached. UnlockedSkin is the common path
 * for unlocks and queues the notification. Ids must equal list positions, because some lookups go
 * by id and others by index.
 */
#include "progression/SkinsManager.h"

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {

// Only the label and material are set. The other fields keep their defaults of size 1, multiplier
// 1 and speeds 0, so the neutral skin leaves play unchanged.
SkinsManager::SkinsManager() {
    m_neutral.m_skinLabel = "Default";
    m_neutral.m_skinMaterial = "gecko_default";
}

void SkinsManager::Init() {
    // Records the game cannot use as they stand (gecko-validate names them too): a negative
    // price would pay the buyer, a size of 0 would hide the gecko.
    for (SkinSO& s : m_skinsSO) {
        if (s.m_price < 0) {
            Log::Error("Config/SkinsManager.json: skin " + std::to_string(s.m_skinID) + " (" + s.m_skinLabel +
                       ") has a negative price; it is sold for 0");
            s.m_price = 0;
        }
        // Written as a negated test so that a NaN size is replaced too.
        if (!(s.m_size > 0.f)) {
            Log::Error("Config/SkinsManager.json: skin " + std::to_string(s.m_skinID) + " (" + s.m_skinLabel +
                       ") has a size of " + std::to_string(s.m_size) + "; it is shown at size 1");
            s.m_size = 1.f;
        }
    }
    PreferenceStore& p = PreferenceStore::Current();
    // InitEquipedSkin
    if (!p.HasKey(CURRENT_SELECTED_SKIN) && !m_skinsSO.empty()) p.SetInt(CURRENT_SELECTED_SKIN, m_skinsSO.front().m_skinID);
    // InitSelectedSkin: ids are list positions.
    m_currentSkin = GetSkinByIndex(GetEquipedSkinID());
    // The catch-up has to come before the ownership check below, or an equipped skin that the
    // stored progress has earned would be taken off.
    if (m_initializeUnlockedSkinsAtStart) InitializeUnlockedSkins();
    if (m_skinsSO.empty()) return;
    // The store is the player's to edit: a skin that does not exist or is not theirs is taken off.
    const int id = GetEquipedSkinID();
    const char* why = !GetSkinByIndex(id) ? "is not a configured skin" : !IsSkinOwned(id) ? "is not unlocked" : nullptr;
    if (why) {
        Log::Error("SkinsManager: the stored equipped skin " + std::to_string(id) + " " + why +
                   "; the default skin is equipped");
        EquipSkin(m_skinsSO.front().m_skinID);
    }
    // Looked up again because EquipSkin writes only the store. The pointer leads into m_skinsSO,
    // so that list must not be resized or replaced while it is in use.
    m_currentSkin = GetSkinByIndex(GetEquipedSkinID());
}

void SkinsManager::InitializeUnlockedSkins() {
    PreferenceStore& p = PreferenceStore::Current();
    // Story skins of the stages the stored progress shows as completed.
    int stage = p.GetInt(STAGE_INDEX, 0);
    bool storyComplete = p.GetInt("GAME_COMPLETE", 0) == 1;
    for (const SkinSO& s : m_skinsSO) {
        if (s.m_unlockMode != SKIN_UNLOCK_MODE::STORY || HasUnlockedSkin(s.m_skinID)) continue;
        // The stored stage must be past the skin's stage, not equal to it: an m_stage value of 2
        // needs 3, so a stored 3 unlocks nothing and 4 does. A stored 0 unlocks nothing unless the
        // story is marked complete.
        int needed = static_cast<int>(s.m_stage) + 1;
        if (storyComplete || (stage > 0 && needed < stage)) UnlockedSkin(s.m_skinID);
    }
    if (!m_stageBestDistance) return;
    // Skins with a perfect distance are passed over here, since the callback reports only the best
    // distance and cannot show that it was a perfect one.
    for (const SkinSO& s : m_skinsSO) {
        if (s.m_unlockMode != SKIN_UNLOCK_MODE::ENDLESS || s.m_perfectTravelledDistance > 0.f ||
            HasUnlockedSkin(s.m_skinID))
            continue;
        // A distance of 0 marks a perfect-distance skin, never a free one.
        if (s.m_travelledDistance > 0.f &&
            s.m_travelledDistance <= static_cast<float>(m_stageBestDistance(static_cast<int>(s.m_endlessModeStage) + 1)))
            UnlockedSkin(s.m_skinID);
    }
}

const SkinSO* SkinsManager::GetSkinByID(int id) const {
    for (const SkinSO& s : m_skinsSO)
        if (s.m_skinID == id) return &s;
    return nullptr;
}

const SkinSO* SkinsManager::GetSkinByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_skinsSO.size())) return nullptr;
    return &m_skinsSO[static_cast<size_t>(index)];
}

const SkinSO* SkinsManager::GetCurrentSkin() const { return GetSkinByID(GetEquipedSkinID()); }

// Reads the cached pointer, while GetCurrentSkin goes to the store. After EquipSkin, call
// InitCurrentSkinSO, or this and GetCurrentSkinType keep answering for the previous skin.
const SkinSO& SkinsManager::GetCurrentSkinSO() const { return m_currentSkin ? *m_currentSkin : m_neutral; }

bool SkinsManager::HasUnlockedSkin(int id) const { return PreferenceStore::Current().GetInt(Key(SKIN_UNLOCKED, id)) == 1; }
bool SkinsManager::HasBoughtSkin(int id) const { return PreferenceStore::Current().GetInt(Key(SKIN_BOUGHT, id)) == 1; }
int SkinsManager::GetEquipedSkinID() const { return PreferenceStore::Current().GetInt(CURRENT_SELECTED_SKIN, 0); }
void SkinsManager::EquipSkin(int id) { PreferenceStore::Current().SetInt(CURRENT_SELECTED_SKIN, id); }
// Records the purchase only; the caller takes the coins.
void SkinsManager::BuySkin(int id) { PreferenceStore::Current().SetInt(Key(SKIN_BOUGHT, id), 1); }

// The notification key has three states: absent for nothing to show, 0 for waiting and 1 for
// played. A played one stays at 1, so unlocking again does not repeat it. Skins with unlock mode
// NONE and unknown ids get the unlock flag without a notification.
void SkinsManager::UnlockedSkin(int id) {
    PreferenceStore& p = PreferenceStore::Current();
    p.SetInt(Key(SKIN_UNLOCKED, id), 1);
    const SkinSO* s = GetSkinByID(id);
    if (s && s->m_unlockMode != SKIN_UNLOCK_MODE::NONE && p.GetInt(Key(SKIN_UNLOCKED_NOTIFICATION, id)) != 1)
        p.SetInt(Key(SKIN_UNLOCKED_NOTIFICATION, id), 0);
}

void SkinsManager::CheckUnlockedSkinInStory(int stageIndex) {
    for (const SkinSO& s : m_skinsSO)
        if (s.m_unlockMode == SKIN_UNLOCK_MODE::STORY && static_cast<int>(s.m_stage) + 1 == stageIndex &&
            !HasUnlockedSkin(s.m_skinID))
            UnlockedSkin(s.m_skinID);
}

// A required distance of 0 means the skin is not earned this way. Otherwise reaching it exactly is
// enough: 500 unlocks at d = 500, not at 499. stageIndex counts from 1, hence the + 1 on the enum
// value.
void SkinsManager::CheckUnlockedSkinByDistance(int d, int stageIndex) {
    for (const SkinSO& s : m_skinsSO)
        if (s.m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s.m_travelledDistance != 0 &&
            s.m_travelledDistance <= static_cast<float>(d) && static_cast<int>(s.m_endlessModeStage) + 1 == stageIndex &&
            !HasUnlockedSkin(s.m_skinID))
            UnlockedSkin(s.m_skinID);
}

// Independent of the plain distance check, so a skin with both distances set is unlocked by
// whichever is met first.
void SkinsManager::CheckUnlockedSkinByPerfectDistance(int d, int stageIndex) {
    for (const SkinSO& s : m_skinsSO)
        if (s.m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s.m_perfectTravelledDistance != 0 &&
            s.m_perfectTravelledDistance <= static_cast<float>(d) &&
            static_cast<int>(s.m_endlessModeStage) + 1 == stageIndex && !HasUnlockedSkin(s.m_skinID))
            UnlockedSkin(s.m_skinID);
}

bool SkinsManager::ShouldDisplaySkinNotification(int id) const {
    PreferenceStore& p = PreferenceStore::Current();
    // The HasKey test keeps a skin without a notification apart from one whose stored 0 means
    // waiting.
    return p.HasKey(Key(SKIN_UNLOCKED_NOTIFICATION, id)) && p.GetInt(Key(SKIN_UNLOCKED_NOTIFICATION, id)) == 0;
}

void SkinsManager::PlayedSkinNotification(int id) {
    PreferenceStore::Current().SetInt(Key(SKIN_UNLOCKED_NOTIFICATION, id), 1);
}

std::vector<int> SkinsManager::GetUnlockedSkinNotifications() const {
    std::vector<int> out;
    for (const SkinSO& s : m_skinsSO)
        if (ShouldDisplaySkinNotification(s.m_skinID)) out.push_back(s.m_skinID);
    return out;
}

void SkinsManager::InitPlayedSkinNotifications() {
    // The loop runs over a separate list of ids, so changing the store on the way does not disturb
    // it.
    for (int id : GetUnlockedSkinNotifications()) PlayedSkinNotification(id);
}

std::string SkinsManager::DisplayLockStateMessage(int id) const {
    const SkinSO* s = GetSkinByID(id);
    if (!s) return "Not found";
    const std::string stage = std::to_string(static_cast<int>(s->m_endlessModeStage) + 1);
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s->m_travelledDistance > 0.f)
        return "Travel " + std::to_string(static_cast<int>(s->m_travelledDistance)) +
               " distance in endless mode stage " + stage + " to unlock the skin";
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s->m_perfectTravelledDistance > 0.f)
        return "Travel a perfect distance of " + std::to_string(static_cast<int>(s->m_perfectTravelledDistance)) +
               " in endless mode stage " + stage + "  to unlock the skin";
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::STORY)
        return "Complete stage " + std::to_string(static_cast<int>(s->m_stage) + 1) + " to unlock the skin";
    return "Not found";
}

// The branches must stay in the same order as in DisplayLockStateMessage so that both describe the
// same condition; plain distance wins over perfect distance. A distance of 500 with an
// m_endlessModeStage value of 1 gives SKIN_LOCKED_ENDLESS_DISTANCE;500;2.
std::string SkinsManager::LockStateMessageKey(int id) const {
    const SkinSO* s = GetSkinByID(id);
    if (!s) return "";
    const std::string stage = std::to_string(static_cast<int>(s->m_endlessModeStage) + 1);
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s->m_travelledDistance > 0.f)
        return "SKIN_LOCKED_ENDLESS_DISTANCE;" + std::to_string(static_cast<int>(s->m_travelledDistance)) + ";" + stage;
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::ENDLESS && s->m_perfectTravelledDistance > 0.f)
        return "SKIN_LOCKED_ENDLESS_PERFECT;" + std::to_string(static_cast<int>(s->m_perfectTravelledDistance)) + ";" +
               stage;
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::STORY)
        return "SKIN_LOCKED_STORY;" + std::to_string(static_cast<int>(s->m_stage) + 1);
    return "";
}

// Wraps around: with 5 skins, 0 goes to 4. An empty list gives -1 for index 0, which
// GetSkinByIndex answers with null.
int SkinsManager::GetPreviousSkinIndex(int i) const {
    const int n = static_cast<int>(m_skinsSO.size());
    return i - 1 < 0 ? n - 1 : i - 1;
}

int SkinsManager::GetNextSkinIndex(int i) const {
    const int n = static_cast<int>(m_skinsSO.size());
    return i + 1 >= n ? 0 : i + 1;
}

bool SkinsManager::IsSkinOwned(int id) const {
    const SkinSO* s = GetSkinByID(id);
    if (!s) return false;
    if (s->m_unlockMode == SKIN_UNLOCK_MODE::NONE) return s->m_price == 0 || HasBoughtSkin(id);
    // Paying is not enough for a story or endless skin: one priced at 300 needs both the unlock
    // flag and the bought flag.
    return HasUnlockedSkin(id) && (s->m_price == 0 || HasBoughtSkin(id));
}

// Leaves no notification waiting. Skins with a price still have to be bought before IsSkinOwned
// accepts them.
void SkinsManager::UnlockAllSkins() {
    for (const SkinSO& s : m_skinsSO) {
        UnlockedSkin(s.m_skinID);
        PlayedSkinNotification(s.m_skinID);
    }
}

// Keys are deleted, not set to 0, because a 0 under the notification key would mean one is
// waiting.
void SkinsManager::ResetAllSkins() {
    PreferenceStore& p = PreferenceStore::Current();
    for (const SkinSO& s : m_skinsSO) {
        p.DeleteKey(Key(SKIN_UNLOCKED, s.m_skinID));
        p.DeleteKey(Key(SKIN_UNLOCKED_NOTIFICATION, s.m_skinID));
        p.DeleteKey(Key(SKIN_BOUGHT, s.m_skinID));
    }
    EquipSkin(0);
}

// The enum value is the row number, so a new skin type needs a row at the same position and a
// wider bounds check; values outside the table give white.
Color SkinsManager::GetSkinColor(SKIN_TYPE type) {
    static const int rgb[11][3] = {{18, 121, 148}, {23, 163, 7},  {183, 30, 30}, {238, 65, 23},
                                   {148, 95, 186}, {167, 63, 139}, {151, 109, 49}, {104, 98, 25},
                                   {134, 0, 0},    {0, 139, 0},   {5, 186, 20}};
    int i = static_cast<int>(type);
    if (i < 0 || i > 10) return Color::White();
    return {rgb[i][0] / 255.f, rgb[i][1] / 255.f, rgb[i][2] / 255.f, 1.f};
}

}  // namespace gecko
