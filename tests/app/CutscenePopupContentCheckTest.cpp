/*
 * Builds a small content folder with one fault of each kind in its popups, cutscenes and
 * translations, runs the content check on it and looks each expected problem up in the returned
 * list. The check reads the whole folder in one call, so the files must be on disk before it runs.
 * A second test runs the same check on the shipped data and expects an empty list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CutscenePopupContentCheck.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// The file and the words may match in part, but the field must match whole, so a test can leave
// out the temporary folder and still pin the exact entry.
bool Has(const std::vector<ContentProblem>& problems, const std::string& file, const std::string& field,
         const std::string& words) {
    for (const ContentProblem& p : problems)
        if (p.file.find(file) != std::string::npos && p.field == field && p.message.find(words) != std::string::npos)
            return true;
    return false;
}

std::string Table(const std::vector<std::string>& keys) {
    std::string items;
    // The comma goes before each item except the first, because JSON allows none at the end. Keys
    // are not escaped, so they must hold no quotes.
    for (const std::string& k : keys) items += (items.empty() ? "" : ",") + ("{\"key\":\"" + k + "\",\"value\":\"x\"}");
    return "{\"items\":[" + items + "]}";
}

}  // namespace

TEST(CutscenePopupContentCheck, ReportsEachUnusablePopupAndCutsceneWithItsFileAndField) {
    TempDir dir;
    const auto& root = dir.Path();
    WriteFile(root / "Config" / "CTAPopupManager.json", R"({"m_CTAContents": [
        {"m_description": "CTA_A", "m_buttonText": "CTA_A_BUTTON", "m_externalLink": "https://a.example/", "m_image": "cta_a"},
        {"m_description": "CTA_B", "m_buttonText": "CTA_B_BUTTON", "m_externalLink": "http://b.example/", "m_image": "cta_gone"},
        {"m_buttonText": "CTA_A_BUTTON", "m_externalLink": "https://a.example/"}]})");
    WriteFile(root / "Config" / "CutscenesManager.json", R"({"m_cutscenes": ["Opening", "Missing", "Broken"]})");
    WriteFile(root / "Cutscenes" / "Opening.json",
              R"({"m_cutsceneItems": [{"m_cutsceneImage": "slide", "m_cutsceneText": "SLIDE_1"},
                                      {"m_cutsceneImage": "slide"}]})");
    // The list is cut short on purpose: this file exists but does not parse, while "Missing" is
    // named by the manager and has no file.
    WriteFile(root / "Cutscenes" / "Broken.json", R"({"m_cutsceneItems": [)");
    WriteFile(root / "Sprites" / "cta_a.svg", "<svg/>");
    WriteFile(root / "Sprites" / "slide.svg", "<svg/>");
    WriteFile(root / "Localization" / "English.json", Table({"CTA_A", "CTA_A_BUTTON", "CTA_B", "CTA_B_BUTTON", "SLIDE_1"}));
    // French lacks CTA_B and SLIDE_1, which gives one untranslated popup text and one untranslated
    // slide.
    WriteFile(root / "Localization" / "French.json", Table({"CTA_A", "CTA_A_BUTTON", "CTA_B_BUTTON"}));

    const auto problems = CheckCutsceneAndPopupContent(root);
    EXPECT_TRUE(Has(problems, "CTAPopupManager.json", "/m_CTAContents/1/m_externalLink", "refuses"));
    EXPECT_TRUE(Has(problems, "CTAPopupManager.json", "/m_CTAContents/1/m_image", "cta_gone"));
    EXPECT_TRUE(Has(problems, "CTAPopupManager.json", "/m_CTAContents/2/m_description", "missing"));
    EXPECT_TRUE(Has(problems, "Opening.json", "/m_cutsceneItems/1/m_cutsceneText", "skipped"));
    EXPECT_TRUE(Has(problems, "Missing.json", "(file)", "missing"));
    EXPECT_TRUE(Has(problems, "Broken.json", "(file)", "cannot be read"));
    EXPECT_TRUE(Has(problems, "CTAPopupManager.json", "/m_CTAContents/1/m_description", "no French translation"));
    EXPECT_TRUE(Has(problems, "Opening.json", "m_cutsceneText \"SLIDE_1\"", "no French translation"));
    EXPECT_FALSE(Has(problems, "CTAPopupManager.json", "/m_CTAContents/0/m_description", "translation"));
    // The eight expected lookups above each stand for one problem. The third popup also has no
    // image, and that adds nothing to the count.
    EXPECT_EQ(problems.size(), 8u) << "nothing else is reported";
}

TEST(CutscenePopupContentCheck, TheGamesOwnContentIsClean) {
    EXPECT_TRUE(CheckCutsceneAndPopupContent(GECKO_DEFAULT_DATA_DIR).empty());
}
