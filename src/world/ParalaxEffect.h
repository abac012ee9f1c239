#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "world/ArtMaterial.h"
#include "world/ArtStruct.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

class Camera;
class SpriteRenderer;
class WindEffectController;

// Moves an art object, every physics step, by its layer's parallax factor
// times the camera's travel since the start; sets the sprite's sorting layer
// and the shadow material of the first middleground; carries the endless
// chunk bookkeeping and the start-of-run factor ramp.
class ParalaxEffect : public Cloneable<ParalaxEffect> {
public:
    static constexpr int FIRST_CHUNK_NODE_TARGET = 4;  // node number that starts the first chunk's ramp
    static constexpr float RAMP_SPEED = 0.4f;           // ramp progress per second of frames

    Ref<Camera> m_camera;
    Ref<WindEffectController> m_windEffectController;  // on the template; found on the object when unset
    MaterialRef m_spriteShadowMat;                      // first-middleground material
    EnvironmentLayer m_layer;                           // the configured layer
    float m_parallaxValue = 0.f;                        // factor in use (the template's value starts the ramp)
    Ref<SpriteRenderer> m_artSprite;
    ArtInfo m_artInfo;
    ENVIRONMENT_LAYER m_environmentLayer = ENVIRONMENT_LAYER::NONE;
    Vector3 m_startPosition;
    Vector3 m_startCameraPosition;
    bool m_scrollOnYAxis = false;
    bool m_calculateInfiniteVerticalPosition = false;  // carried
    bool m_isValueSet = false;
    int m_artIndex = 0;                                 // carried
    std::string m_chunkName;
    int m_chunkIndex = 0;
    bool m_isFirstChunk = false;
    bool m_checkParalaxChunk = false;
    float t = 0.f;                                      // ramp progress

    void Init(bool _isEditor, bool _isFirstChunk);
    void SetLayer(ENVIRONMENT_LAYER layer);
    void InitCamera();
    void InitPosition();
    void InitStartPosition();
    Vector3 GetStartPosition() const { return GetParalaxPos(); }
    Vector3 GetParalaxPos() const;
    Vector3 GetArtStartPosition() const { return m_startPosition; }
    ENVIRONMENT_LAYER GetEnvironmentLayer() const { return m_environmentLayer; }
    void SetValue(bool value) { m_isValueSet = value; }
    void SetScrollOnYAxis(bool value) { m_scrollOnYAxis = value; }
    void EnableSpriteShadow(const EnvironmentLayer& layer);
    bool IsBackgroundLayer() const;

    void FixedUpdate() override;
    const char* TypeName() const override { return "ParalaxEffect"; }

private:
    Vector3 CameraPosition() const;
};

}  // namespace gecko
