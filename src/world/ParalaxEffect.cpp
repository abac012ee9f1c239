/*
 * Shifts an art object from its start position by a parallax factor times the camera's travel from
 * a reference point. Init looks up the layer's configuration and records both reference points,
 * and FixedUpdate recomputes the position from them on each step, so no error builds up. SetLayer
 * has to come before Init, which looks up whatever layer is set at that time. m_isValueSet holds
 * movement back until the factor is ready; for a first chunk in endless mode, FixedUpdate ramps
 * the factor up to the layer's value.
 */
#include "world/ParalaxEffect.h"

#include <algorithm>

#include "foundation/GameStateManager.h"
#include "world/WindEffectController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "world/CameraFollow.h"
#include "world/WorldPlayLink.h"

namespace gecko {

Vector3 ParalaxEffect::CameraPosition() const {
    if (Camera* c = m_camera.Get()) return c->transform().Position();
    if (Camera* c = Camera::Main()) return c->transform().Position();
    return Vector3::Zero();
}

// Applies the factor on all three axes, unlike FixedUpdate, and ignores m_isValueSet and the chunk
// freeze, so the result can differ from the transform. With start z 10, factor 0.5 and a camera
// that went from z 0 to 8, z is 14.
Vector3 ParalaxEffect::GetParalaxPos() const {
    Vector3 c = CameraPosition();
    const float p = m_parallaxValue;
    const Vector3& s = m_startPosition;
    const Vector3& c0 = m_startCameraPosition;
    return Vector3(s.x + p * (c.x - c0.x), s.y + p * (c.y - c0.y), s.z + p * (c.z - c0.z));
}

void ParalaxEffect::SetLayer(ENVIRONMENT_LAYER layer) {
    m_environmentLayer = layer;
    InitCamera();
}

void ParalaxEffect::InitCamera() { m_camera = Camera::Main(); }

void ParalaxEffect::Init(bool _isEditor, bool _isFirstChunk) {
    if (!m_artSprite) m_artSprite = gameObject().GetComponent<SpriteRenderer>();
    EnvironmentArtManager* art = GameStateManager::EnvironmentArtManager();
    const EnvironmentLayer* layer = art ? art->GetEnvironmentLayer(m_environmentLayer) : nullptr;
    if (layer) {
        m_layer = *layer;
    } else {
        Log::Error(std::string("ParalaxEffect: layer ") + EnvironmentLayerName(m_environmentLayer) +
                   " is not configured; " + gameObject().Name() + " stays fixed in the world");
        m_layer = EnvironmentLayer{};
        // Keeps the requested type on the default layer, so EnableSpriteShadow below still
        // recognises the first middleground.
        m_layer.m_environtmentLayerType = m_environmentLayer;
    }
    if (SpriteRenderer* sprite = m_artSprite.Get()) sprite->sortingLayerName = EnvironmentLayerName(m_environmentLayer);
    EnableSpriteShadow(m_layer);
    // A first chunk keeps its present factor here; FixedUpdate later ramps it towards the value
    // stored in m_layer.
    if (!_isFirstChunk) m_parallaxValue = m_layer.m_parallaxValue;
    m_startPosition = transform().Position();

    std::optional<Vector3> firstNode;
    if (!_isEditor && !WorldEndlessLink::Current().IsEndlessMode()) firstNode = WorldPlayLink::Current().FirstNodePosition();
    // Story parallax is measured from the stage's first node; before the graph
    // has any node there is nothing better than the camera.
    m_startCameraPosition = firstNode ? *firstNode : CameraPosition();

    if (!_isFirstChunk) m_isValueSet = true;
    m_isFirstChunk = _isFirstChunk;
}

// Restarts the parallax from the current place, but with a camera reference of x 0: a camera at x
// 2 and a factor of 0.5 shift the object by 1 in x at the next step.
void ParalaxEffect::InitPosition() {
    m_startPosition = transform().Position();
    Vector3 c = CameraPosition();
    m_startCameraPosition = Vector3(0.f, c.y, c.z);
    m_isValueSet = true;
}

void ParalaxEffect::InitStartPosition() { m_startPosition = transform().Position(); }

void ParalaxEffect::EnableSpriteShadow(const EnvironmentLayer& layer) {
    if (layer.m_environtmentLayerType != ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1) return;
    SpriteMaterial* slot = gameObject().GetComponent<SpriteMaterial>();
    if (!slot) slot = &gameObject().AddComponent<SpriteMaterial>();
    slot->material = m_spriteShadowMat;
    if (!m_windEffectController) m_windEffectController = gameObject().GetComponent<WindEffectController>();
    // WindEffectController::Start reads its default from the same slot, so both routes give it the
    // shadow material.
    if (WindEffectController* wind = m_windEffectController.Get()) wind->m_defaultMaterial = m_spriteShadowMat;
}

bool ParalaxEffect::IsBackgroundLayer() const {
    return m_environmentLayer == ENVIRONMENT_LAYER::BACKGROUND_LAYER_2 ||
           m_environmentLayer == ENVIRONMENT_LAYER::BACKGROUND_LAYER_3;
}

void ParalaxEffect::FixedUpdate() {
    WorldPlayLink& play = WorldPlayLink::Current();
    const bool endless = WorldEndlessLink::Current().IsEndlessMode();
    // Movement comes before the ramp, so a factor changed below takes effect on the next step.
    if (m_isValueSet) {
        if (endless && m_checkParalaxChunk) {
            std::optional<int> geckoChunk = play.PlayerPreviousTargetChunkIndex();
            if (geckoChunk && *geckoChunk != m_chunkIndex) return;  // frozen until the gecko reaches this chunk
        }
        Vector3 c = CameraPosition();
        Vector3 pos = transform().Position();
        const float p = m_parallaxValue;
        pos.x = m_startPosition.x + p * (c.x - m_startCameraPosition.x);
        // The axis not chosen keeps the transform's current value.
        if (m_scrollOnYAxis) pos.y = m_startPosition.y + p * (c.y - m_startCameraPosition.y);
        else pos.z = m_startPosition.z + p * (c.z - m_startCameraPosition.z);
        transform().SetPosition(pos);
    }

    if (!endless || !m_isFirstChunk || !play.HasPlayer()) return;
    std::optional<int> target = play.PlayerTargetNodeIndex();
    if (!target || *target < FIRST_CHUNK_NODE_TARGET) return;
    Camera* cam = m_camera.Get() ? m_camera.Get() : Camera::Main();
    CameraFollow* follow = cam ? cam->gameObject().GetComponent<CameraFollow>() : nullptr;
    if (!follow || !follow->IsCameraMoving()) return;
    // Progress pauses, without resetting, while the camera stands still. At 0.4 per second the
    // ramp takes 2.5 seconds of camera movement; at t 0.5 a layer factor of 0.6 gives 0.3.
    t += Time::DeltaTime() * RAMP_SPEED;
    m_parallaxValue = std::clamp(t, 0.f, 1.f) * m_layer.m_parallaxValue;
    m_isValueSet = true;
    // Clearing the flag ends the ramp: later steps return at the first-chunk test above.
    if (m_parallaxValue >= m_layer.m_parallaxValue && t > 1.f) m_isFirstChunk = false;
}

}  // namespace gecko
