#pragma once

#include "platform/core/Component.h"

namespace gecko {

// Turns a bug to a random heading on its first frame.
class BugController : public Cloneable<BugController> {
public:
    static constexpr float MAX_ROTATION_ANGLE = 30.0f;  // degrees
    void Start() override;
    const char* TypeName() const override { return "BugController"; }
};

}  // namespace gecko
