#pragma once

#include <functional>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ShakeTween.h"
#include "platform/tween/ValueTween.h"

namespace gecko {

class Transform;

// Makers of tweens. Each new tween is registered with the tween list of the
// current engine (a transform's tweens with its object's engine) and starts
// at the manager's next pass. A tween made with an empty getter or setter
// logs an error and comes back already killed, so chained calls stay safe.
namespace Tweens {

std::shared_ptr<FloatTween> To(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration);
std::shared_ptr<Vector2Tween> To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                                 float duration);
std::shared_ptr<Vector3Tween> To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                                 float duration);
std::shared_ptr<ColorTween> To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                               float duration);
std::shared_ptr<QuaternionTween> To(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                                    Quaternion end, float duration);

// Shakes a position (use the local position of an object); see ShakeTween.
std::shared_ptr<ShakeTween> ShakePosition(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                          float duration, float strength, int vibrato = 10,
                                          float randomness = 90.f, bool snapping = false, bool fadeOut = true);

std::shared_ptr<Sequence> NewSequence();

// Tweens of a transform, linked to its object so they end quietly with it.
std::shared_ptr<Vector3Tween> Move(Transform& t, Vector3 end, float duration);       // world position
std::shared_ptr<Vector3Tween> LocalMove(Transform& t, Vector3 end, float duration);  // local position
std::shared_ptr<Vector3Tween> Scale(Transform& t, Vector3 end, float duration);      // local scale
std::shared_ptr<QuaternionTween> Rotate(Transform& t, Quaternion end, float duration);       // world rotation
std::shared_ptr<QuaternionTween> LocalRotate(Transform& t, Quaternion end, float duration);  // local rotation
std::shared_ptr<ShakeTween> ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                                          float randomness = 90.f, bool snapping = false, bool fadeOut = true);

}  // namespace Tweens
}  // namespace gecko
