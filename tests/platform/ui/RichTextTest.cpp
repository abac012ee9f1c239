/*
 * Checks how marked-up label text turns into styled runs, into plain text, and how colour values
 * are read. ParseRichText takes a base colour and size and returns lines, each a list of runs that
 * start from that base and are changed by the tags around them. StripRichText is held to the same
 * idea of what a tag is: markup that does not parse stays in the visible text.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace gecko {
namespace {

TEST(RichText, ColourAndSizeTagsSplitTheTextIntoStyledRuns) {
    const Color base{1, 1, 1, 0.5f};
    auto lines = ParseRichText("Get <color=#FF8000>12</color> <size=60>coins</size>!", base, 40);
    ASSERT_EQ(lines.size(), 1u);
    const TextLine& l = lines[0];
    // Each change of style starts a run, so the lone space between the two tags is a run of its
    // own.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].text, "Get ");
    EXPECT_EQ(l[0].color, base);
    EXPECT_EQ(l[1].text, "12");
    // The tag's colour, with the label's alpha kept so a fade still fades it.
    EXPECT_EQ(l[1].color, (Color{1.f, 128.f / 255.f, 0.f, 0.5f}));
    EXPECT_EQ(l[2].text, " ");
    EXPECT_EQ(l[3].text, "coins");
    EXPECT_EQ(l[3].size, 60);
    EXPECT_EQ(l[4].text, "!");
    EXPECT_EQ(l[4].size, 40);
}

TEST(RichText, NestedTagsCloseInnermostFirstAndLinesBreakAtNewLines) {
    auto lines = ParseRichText("<b>A<color=red>B<size=50%>C</size></color>D</b>\n\nE", Color::White(), 40);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_TRUE(lines[0][0].bold);
    EXPECT_EQ(lines[0][1].color, Color::Red());
    EXPECT_EQ(lines[0][2].text, "C");
    // A percentage is relative: 50% of the size 40 passed in is 20.
    EXPECT_EQ(lines[0][2].size, 20);
    EXPECT_EQ(lines[0][2].color, Color::Red());
    EXPECT_EQ(lines[0][3].text, "D");
    EXPECT_EQ(lines[0][3].color, Color::White());
    // Two newlines in a row leave an empty line between them, which puts E on the third line.
    EXPECT_TRUE(lines[1].empty());
    ASSERT_EQ(lines[2].size(), 1u);
    EXPECT_FALSE(lines[2][0].bold);
}

TEST(RichText, WhatIsNotATagStaysVisible) {
    struct Case {
        const char* in;
        const char* plain;
    } cases[] = {
        {"a < b and c > d", "a < b and c > d"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=#12>bad colour</color>", "<color=#12>bad colour"},  // the stray closing tag is dropped
        {"<size=-3>neg</size>", "<size=-3>neg"},
        {"1 <<b>2</b>", "1 <2"},
        {"open <b", "open <b"},
        {"<b>Stage</b> 2", "Stage 2"},
        {"<color=\"#00FF00\">ok</color>", "ok"},
    };
    // In "1 <<b>2</b>" the first bracket stays as text and the second still opens a real tag,
    // giving "1 <2".
    for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.plain) << c.in;
}

TEST(RichText, ColourValues) {
    Color c;
    // Eight digits carry the alpha last: hex 80 is 128, so alpha is 128/255.
    EXPECT_TRUE(ParseRichTextColor("#00000080", c));
    EXPECT_EQ(c, (Color{0, 0, 0, 128.f / 255.f}));
    // Three digits are one per channel, each doubled, and the alpha is then 1.
    EXPECT_TRUE(ParseRichTextColor("#F0F", c));
    EXPECT_EQ(c, (Color{1, 0, 1, 1}));
    EXPECT_TRUE(ParseRichTextColor("Green", c));
    EXPECT_EQ(c, Color::Green());
    // A known colour goes in first, so that a partial write by a failed parse would show.
    c = Color::Black();
    EXPECT_FALSE(ParseRichTextColor("#GG0000", c));
    EXPECT_FALSE(ParseRichTextColor("chartreuse", c));
    EXPECT_EQ(c, Color::Black()) << "a failed parse leaves the colour alone";
}

}  // namespace
}  // namespace gecko
