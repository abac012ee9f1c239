#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {

// Story progress keys and the one save file ("upgrades/upgrade.json" in the data folder).
class DataPersistentManager : public Asset {
public:
    static constexpr const char* kTypeName = "DataPersistentManager";
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* LEVEL_INDEX = "LEVEL_INDEX";

    PersistentInt m_currentStage{STAGE_INDEX, 1};
    PersistentInt m_currentLevel{LEVEL_INDEX, 1};

    // The path arguments only describe the caller's intent: every call works on the save file.
    template <class T>
    bool SaveData(const std::string& _path, const T& Data) {
        (void)_path;
        // The text holds this one record and nothing is merged in, so saving a second record type
        // replaces the first. The 4 is the indent width.
        std::string text = WriteRecord(Data).dump(4);
        return WriteDataToFile(text, _path);
    }

    template <class T>
    std::optional<T> LoadData(const std::string& _path) {
        // The file read, whatever the caller's description of it.
        (void)_path;
        Log::Info(SaveFilePath().generic_string());
        EnsureFolder();
        std::optional<std::string> text = ReadSaveFile();
        if (text) {
            T data{};
            if (ParseRecord(*text, data, SaveFilePath().string())) {
                Log::Info("Loaded data");
                return data;
            }
        }
        Log::Warning("The data hasn't been loaded");
        return std::nullopt;
    }

    void DeleteData(const std::string& _path);
    static bool WriteDataToFile(const std::string& _json, const std::string& _path);
    void ClearStageSave();

    static std::filesystem::path SaveFilePath();

private:
    static bool EnsureFolder();
    static std::optional<std::string> ReadSaveFile();
};

}  // namespace gecko
