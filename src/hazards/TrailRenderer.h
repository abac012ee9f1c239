#pragma once

#include "platform/core/Component.h"

namespace gecko {

// A speed trail behind a moving object; drawn while enabled.
class TrailRenderer : public Cloneable<TrailRenderer> {
public:
    float time = 0.3f;   // seconds a trail point lives
    float width = 0.25f; // world units
    const char* TypeName() const override { return "TrailRenderer"; }
};

}  // namespace gecko
