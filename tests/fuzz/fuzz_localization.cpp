// Text tables (data/Localization): the table reader, key normalising, and
// parameter filling on what the table holds.
#include "FuzzSupport.h"
#include "services/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    LocalizationTable table;
    std::vector<std::string> problems;
    LocalizationManager::ParseLocalizedText(fuzz::Text(data, size), "Localization/Fuzz.json", table, &problems);
    for (const auto& [key, value] : table) {
        LocalizationManager::FormatKey(key);
        LocalizationManager::TranslateWithParam(key + ";" + value + ";7");
    }
    return 0;
}
