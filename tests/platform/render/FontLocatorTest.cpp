/*
 * Checks the order in which a font file is chosen: a configured file, the game's own font,
 * fontconfig, then a list of well-known fallbacks. Most cases build a search by hand over dummy
 * files in a temporary folder. The last two use the fonts and tools of the machine and skip
 * themselves when those are absent.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/FontLocator.h"

namespace gecko {
namespace {

class FontLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        m_dir = std::filesystem::temp_directory_path() / ("gecko_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        // One byte is enough, because the search accepts these as fonts without reading their
        // contents.
        std::ofstream(m_dir / "configured.ttf") << "x";
        std::ofstream(m_dir / "fallback.ttf") << "x";
        std::ofstream(m_dir / "game.ttf") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

TEST_F(FontLocatorTest, ConfiguredFileComesFirst) {
    FontSearch s;
    s.configured = m_dir / "configured.ttf";
    s.wellKnown = {m_dir / "fallback.ttf"};
    EXPECT_EQ(FindFont(s), s.configured);
}

TEST_F(FontLocatorTest, MissingConfiguredFileWarnsAndFallsBackInOrder) {
    LogCapture cap;
    FontSearch s;
    s.configured = m_dir / "gone.ttf";
    // Replaces the default game font and, with fontconfig off, keeps fonts installed on the
    // machine from answering before the fallback list.
    s.gameFont = {m_dir / "no_game_font.ttf"};
    s.askFontconfig = false;
    s.wellKnown = {m_dir / "also_gone.ttf", m_dir, m_dir / "fallback.ttf"};  // a folder is not a font
    EXPECT_EQ(FindFont(s), m_dir / "fallback.ttf");
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "gone.ttf"));
}

TEST_F(FontLocatorTest, NothingFoundIsAnErrorNotACrash) {
    LogCapture cap;
    FontSearch s;
    s.gameFont = {};
    s.askFontconfig = false;
    s.wellKnown = {m_dir / "nope.ttf"};
    EXPECT_FALSE(FindFont(s).has_value());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "No font found"));
}

TEST_F(FontLocatorTest, GameFontComesBeforeFontconfigAndTheFallbacks) {
    FontSearch s;
    s.gameFont = {m_dir / "game.ttf"};
    s.wellKnown = {m_dir / "fallback.ttf"};
    EXPECT_EQ(FindFont(s), m_dir / "game.ttf");  // fontconfig would answer too; it must not be asked first
    s.configured = m_dir / "configured.ttf";
    // The game font is still set and present, so this shows the configured file wins over it.
    EXPECT_EQ(FindFont(s), s.configured);
}

TEST(FontLocator, DefaultSearchPrefersTheGamesRoundedFont) {
    const auto game = FontSearch::GameFontPaths();
    ASSERT_FALSE(game.empty());
    if (!std::filesystem::is_regular_file(game.front())) GTEST_SKIP() << "fonts-comfortaa is not installed here";
    EXPECT_EQ(FindFont(FontSearch{}), game.front());
}

TEST(FontLocator, FontconfigAnswerIsAnExistingFile) {
    const auto p = AskFontconfig();
    if (!p) GTEST_SKIP() << "fc-match is not installed here";
    EXPECT_TRUE(p->is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(*p));
}

}  // namespace
}  // namespace gecko
