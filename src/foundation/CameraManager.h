/*
 * Holds the camera's default numbers and hands them by name to a visitor; it has no camera logic
 * of its own.
 */
#pragma once

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"

namespace gecko {

// Camera tuning values (designer configuration).
class CameraManager : public Asset {
public:
    static constexpr const char* kTypeName = "CameraManager";

    float m_cameraTrackdownDistance = 6.f;   // units back along z after the fall
    float m_cameraTrackdownDuration = 1.5f;  // seconds
    // The default 4 lies below m_minZoom (7), so clamping this value to the minimum and maximum
    // zoom would cancel the effect.
    float m_targetOrthoSize = 4.f;           // zoom on a fatal hit
    float m_zoomDuration = 0.4f;             // seconds
    float m_storyModeCameraSpeed = 3.f;
    float m_endlessModeCameraSpeed = 4.f;
    float m_minZoom = 7.f;
    float m_maxZoom = 10.f;
    float m_maxDistanceBetweenNodes = 8.f;
    Vector3 m_offset;

    // The visitor sees only the fields listed here, so a new member needs its own line. The quoted
    // names are independent of the C++ names: renaming a member alone leaves the reflected name
    // unchanged.
    template <class V>
    void Reflect(V& v) {
        v.Field("m_cameraTrackdownDistance", m_cameraTrackdownDistance);
        v.Field("m_cameraTrackdownDuration", m_cameraTrackdownDuration);
        v.Field("m_targetOrthoSize", m_targetOrthoSize);
        v.Field("m_zoomDuration", m_zoomDuration);
        v.Field("m_storyModeCameraSpeed", m_storyModeCameraSpeed);
        v.Field("m_endlessModeCameraSpeed", m_endlessModeCameraSpeed);
        v.Field("m_minZoom", m_minZoom);
        v.Field("m_maxZoom", m_maxZoom);
        v.Field("m_maxDistanceBetweenNodes", m_maxDistanceBetweenNodes);
        v.Field("m_offset", m_offset);
    }
};

}  // namespace gecko
