#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace gecko {

enum class VerticalAlign { Top, Middle, Bottom };

// A rich-text label. Colour and size tags are applied run by run (see RichText.h); bold and
// italic are parsed and dropped, since the device draws one face. With richText off the text
// shows as written. Lines break at '\n', and between words when wordWrap is on.
class Label : public Cloneable<Label, Graphic> {
public:
    std::string text;
    int fontSize = 36;  // pixels at the reference resolution
    TextAlign alignment = TextAlign::Left;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    bool richText = true;
    bool autoShrink = false;  // shrink the font so the widest line fits the rectangle's width
    // Break lines between words at the rectangle's width too (with autoShrink: shrink until the
    // wrapped text fits the rectangle's height as well).
    bool wordWrap = false;
    int minFontSize = 0;  // autoShrink stops here (pixels at the reference resolution); 0: no floor
    // With wordWrap and autoShrink: keep one line as long as shrinking to the floor fits it (a
    // button's label), wrapping only past that.
    bool shrinkBeforeWrap = false;
    // With wordWrap: a single '\n' is a blank (texts broken by hand for a fixed box read whole in
    // any box); an empty line still parts paragraphs.
    bool softLineBreaks = false;
    // Outline and/or shadow under the text, in pixels at the reference resolution; labels laid over
    // the scenery need one to stay readable. None by default (text on panels).
    TextEffect effect;

    // The scenery look: a dark outline and short shadow sized for the label's font.
    void OutlineForScenery() { effect = TextEffect::OnScenery(fontSize); }

    void SetText(std::string t) { text = std::move(t); }
    const std::string& Text() const { return text; }
    // What the player reads: the text without its tags.
    std::string PlainText() const;

    void DrawGraphic(RenderDevice& device, SpriteLibrary* sprites, const PixelRect& rect, float alpha,
                     float scale) override;
    const char* TypeName() const override { return "Label"; }
};

}  // namespace gecko
