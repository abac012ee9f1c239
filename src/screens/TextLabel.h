#pragma once

#include <string>

#include "platform/core/Component.h"

namespace gecko {

// The text a label shows; the UI renderer draws it.
class TextLabel : public Cloneable<TextLabel> {
public:
    std::string text;
    void SetText(std::string t) { text = std::move(t); }
    const char* TypeName() const override { return "TextLabel"; }
};

}  // namespace gecko
