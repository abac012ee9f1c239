#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace gecko {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    Color color;
    int size = 0;  // font pixel size at canvas scale 1
    bool bold = false;
    bool italic = false;
};
using TextLine = std::vector<TextRun>;

// Splits a rich-text string into lines of styled runs. Understood tags: <b>, <i>,
// <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, <color=name> (white, black, red, green,
// blue, yellow, orange, grey/gray), <size=N> (pixels) and <size=N%>, each with its closing
// tag. A tag colour keeps the base alpha factor, so fading a label fades tagged text too.
// Anything else between angle brackets is shown as written; a closing tag with nothing
// open is dropped. Runs of the same style are merged; an empty line has no runs.
std::vector<TextLine> ParseRichText(std::string_view text, Color baseColor, int baseSize);
// The text as the player reads it, tags removed.
std::string StripRichText(std::string_view text);
// "#RRGGBB", "#RRGGBBAA", "#RGB" or a colour name; false (out untouched) otherwise.
bool ParseRichTextColor(std::string_view value, Color& out);

}  // namespace gecko
