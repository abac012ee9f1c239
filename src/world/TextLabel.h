#pragma once

#include <string>

#include "platform/render/scene/SceneRenderer.h"

namespace gecko {

// A label on a scene object (a node's level number); the scene renderer draws it in the world.
class TextLabel : public Cloneable<TextLabel, WorldText> {
public:
    const char* TypeName() const override { return "TextLabel"; }
};

}  // namespace gecko
