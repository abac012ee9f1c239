/*
 * Handles the file side of saving: one fixed path, its folder, and reading, writing and deleting
 * the text. The templates in the header turn records into that text and back.
 */
#include "foundation/DataPersistentManager.h"

#include "platform/storage/DataFolder.h"

namespace gecko {

std::filesystem::path DataPersistentManager::SaveFilePath() {
    return DataFolder::Root() / "upgrades" / "upgrade.json";
}

bool DataPersistentManager::EnsureFolder() {
    std::filesystem::path folder = DataFolder::Root() / "upgrades";
    if (DataFolder::FolderExists(folder)) return true;
    return DataFolder::CreateFolder(folder);
}

// An absent file gives nullopt before any read is tried, so a first run counts as having no data.
std::optional<std::string> DataPersistentManager::ReadSaveFile() {
    if (!DataFolder::FileExists(SaveFilePath())) return std::nullopt;
    return DataFolder::ReadText(SaveFilePath());
}

bool DataPersistentManager::WriteDataToFile(const std::string& _json, const std::string& _path) {
    (void)_path;
    // The folder check comes first and short-circuits: if the folder cannot be made, no write is
    // attempted.
    if (!EnsureFolder() || !DataFolder::WriteTextAtomic(SaveFilePath(), _json)) {
        Log::Error("Unable to save data due to: could not write " + SaveFilePath().string());
        return false;
    }
    Log::Info("The data has been saved!");
    return true;
}

void DataPersistentManager::DeleteData(const std::string& _path) {
    (void)_path;
    EnsureFolder();
    if (DataFolder::FileExists(SaveFilePath())) DataFolder::DeleteFile(SaveFilePath());
}

// Resets progress to level 1, stage 1 in the preference store; the JSON save file is left alone.
void DataPersistentManager::ClearStageSave() {
    m_currentLevel.Set(1);
    m_currentStage.Set(1);
}

}  // namespace gecko
