#pragma once

#include "platform/core/Component.h"

namespace gecko {

// Keeps the endless background sprite of its object under the whole view:
// centred on the main camera, below every layer, sized to the view.
class BackdropFollow : public Behaviour {
public:
    float depth = 40.f;    // world units below the gameplay plane
    float margin = 1.1f;   // a little wider than the view, so zoom and shake never show an edge

    void LateUpdate() override;
    const char* TypeName() const override { return "BackdropFollow"; }
};

}  // namespace gecko
