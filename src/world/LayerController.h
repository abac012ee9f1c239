#pragma once

#include "platform/core/Component.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

// Puts its object at the depth of its layer (y = -depth) on the first frame.
class LayerController : public Cloneable<LayerController> {
public:
    EnvironmentLayer m_layer;                                          // looked up
    ENVIRONMENT_LAYER m_environmentLayer = ENVIRONMENT_LAYER::NONE;    // set in the scene

    ENVIRONMENT_LAYER GetEnvironmentLayer() const { return m_environmentLayer; }

    void Start() override;
    const char* TypeName() const override { return "LayerController"; }
};

}  // namespace gecko
