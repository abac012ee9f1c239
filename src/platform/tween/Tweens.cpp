/*
 * Builds tweens and hands them to the TweenManager that will run them. The public makers wrap
 * their target in a getter and a setter, pass through MakeValue or MakeShake, and end in Register,
 * which either queues the tween or returns it already killed. Makers that take plain functions use
 * the current engine and set no link, while those that take a Transform use its object's engine
 * and link the tween to the object's life token. Nothing is read or written here, because start
 * values are captured when the tween starts.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace gecko::Tweens {
namespace {

// Tweens of plain getters run in the current engine; those of a transform in its object's engine.
TweenManager* CurrentManager() { return Engine::HasCurrent() ? &Engine::Current().Tweens() : nullptr; }

TweenManager* ManagerOf(Transform& t) { return &t.gameObject().GetEngine().Tweens(); }

// Returns the tween even when it is rejected, so callers can chain settings without a null test. A
// rejected tween is killed and never reaches a manager. The getter and setter are checked first,
// so with those missing and no engine only that error is logged.
template <class TweenT>
std::shared_ptr<TweenT> Register(std::shared_ptr<TweenT> tween, bool valid, TweenManager* manager) {
    if (!valid) {
        Log::Error("Tweens: a tween needs both a getter and a setter; it will not run");
        tween->Kill();
        return tween;
    }
    if (!manager) {
        Log::Error("Tweens: no engine is running; the tween will not run");
        tween->Kill();
        return tween;
    }
    manager->Add(tween);
    return tween;
}

template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                                         TweenManager* manager) {
    // Has to be worked out before the moves below, since a moved-from std::function has no
    // specified content.
    const bool valid = get && set;
    return Register(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration), valid, manager);
}

// Common path of the Transform makers for single values: registers with the object's engine, then
// ties the tween to the object's life.
template <class T>
std::shared_ptr<ValueTween<T>> Linked(Transform& t, std::function<T()> get, std::function<void(T)> set, T end,
                                      float duration) {
    auto tween = MakeValue<T>(std::move(get), std::move(set), end, duration, ManagerOf(t));
    // Linking after registration is early enough, because Add only queues the tween and its first
    // Tick comes in a later pass. The same token lets KillLinked find every tween of this object.
    tween->SetLink(t.gameObject().LifeToken());
    return tween;
}

// Counterpart of MakeValue for shakes, which are built from a strength and point count instead of
// an end value.
std::shared_ptr<ShakeTween> MakeShake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                                      float strength, int vibrato, float randomness, bool snapping, bool fadeOut,
                                      TweenManager* manager) {
    const bool valid = get && set;
    return Register(std::make_shared<ShakeTween>(std::move(get), std::move(set), duration, strength, vibrato,
                                                 randomness, snapping, fadeOut),
                    valid, manager);
}

}  // namespace

// The plain-function overloads set no link. If the functions reach into an object that can be
// destroyed, the caller must add SetLink before the next update.
std::shared_ptr<FloatTween> To(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration, CurrentManager());
}

std::shared_ptr<Vector2Tween> To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                                 float duration) {
    return MakeValue<Vector2>(std::move(get), std::move(set), end, duration, CurrentManager());
}

std::shared_ptr<Vector3Tween> To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                                 float duration) {
    return MakeValue<Vector3>(std::move(get), std::move(set), end, duration, CurrentManager());
}

std::shared_ptr<ColorTween> To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                               float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration, CurrentManager());
}

std::shared_ptr<QuaternionTween> To(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                                    Quaternion end, float duration) {
    return MakeValue<Quaternion>(std::move(get), std::move(set), end, duration, CurrentManager());
}

std::shared_ptr<ShakeTween> ShakePosition(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                          float duration, float strength, int vibrato, float randomness,
                                          bool snapping, bool fadeOut) {
    // Goes to the current engine's manager, whereas the Transform overload below asks the object
    // for its engine.
    return MakeShake(std::move(get), std::move(set), duration, strength, vibrato, randomness, snapping, fadeOut,
                     CurrentManager());
}

// A sequence takes no getter or setter here, so only a missing engine can make it come back
// killed.
std::shared_ptr<Sequence> NewSequence() { return Register(std::make_shared<Sequence>(), true, CurrentManager()); }

std::shared_ptr<Vector3Tween> Move(Transform& t, Vector3 end, float duration) {
    // The lambdas hold a raw pointer that does not keep the transform alive. They rely on the link
    // set in Linked: Tick tests it before it starts or moves the tween, so an expired token stops
    // it before either lambda is called.
    Transform* p = &t;
    // The value type is spelled out because it cannot be deduced from a lambda through
    // std::function.
    return Linked<Vector3>(t, [p] { return p->Position(); }, [p](Vector3 v) { p->SetPosition(v); }, end, duration);
}

std::shared_ptr<Vector3Tween> LocalMove(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return Linked<Vector3>(t, [p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end,
                           duration);
}

std::shared_ptr<Vector3Tween> Scale(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return Linked<Vector3>(t, [p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration);
}

std::shared_ptr<QuaternionTween> Rotate(Transform& t, Quaternion end, float duration) {
    Transform* p = &t;
    return Linked<Quaternion>(t, [p] { return p->Rotation(); }, [p](Quaternion q) { p->SetRotation(q); }, end,
                              duration);
}

std::shared_ptr<QuaternionTween> LocalRotate(Transform& t, Quaternion end, float duration) {
    Transform* p = &t;
    return Linked<Quaternion>(t, [p] { return p->LocalRotation(); }, [p](Quaternion q) { p->SetLocalRotation(q); },
                              end, duration);
}

// Shakes the local position, so the offsets apply in the parent's space and the shake returns to
// the local position read at its start.
std::shared_ptr<ShakeTween> ShakePosition(Transform& t, float duration, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    Transform* p = &t;
    auto tween = MakeShake([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, duration,
                           strength, vibrato, randomness, snapping, fadeOut, ManagerOf(t));
    // Linked builds only value tweens, so the shake sets its link itself. Without it the lambdas
    // could run on a destroyed transform.
    tween->SetLink(t.gameObject().LifeToken());
    return tween;
}

}  // namespace gecko::Tweens
