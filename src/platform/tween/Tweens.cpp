#include "platform/tween/Tweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace gecko::Tweens {
namespace {

template <class TweenT>
std::shared_ptr<TweenT> Register(std::shared_ptr<TweenT> tween, bool valid) {
    if (!valid) {
        Log::Error("Tweens: a tween needs both a getter and a setter; it will not run");
        tween->Kill();
        return tween;
    }
    TweenManager::Instance().Add(tween);
    return tween;
}

template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(std::function<T()> get, std::function<void(T)> set, T end,
                                         float duration) {
    const bool valid = get && set;
    return Register(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration), valid);
}

template <class TweenT>
std::shared_ptr<TweenT> Linked(std::shared_ptr<TweenT> tween, Transform& t) {
    tween->SetLink(t.gameObject().LifeToken());
    return tween;
}

}  // namespace

std::shared_ptr<FloatTween> To(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration);
}

std::shared_ptr<Vector2Tween> To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                                 float duration) {
    return MakeValue<Vector2>(std::move(get), std::move(set), end, duration);
}

std::shared_ptr<Vector3Tween> To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                                 float duration) {
    return MakeValue<Vector3>(std::move(get), std::move(set), end, duration);
}

std::shared_ptr<ColorTween> To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                               float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration);
}

std::shared_ptr<QuaternionTween> To(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                                    Quaternion end, float duration) {
    return MakeValue<Quaternion>(std::move(get), std::move(set), end, duration);
}

std::shared_ptr<ShakeTween> ShakePosition(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                          float duration, float strength, int vibrato, float randomness,
                                          bool snapping, bool fadeOut) {
    const bool valid = get && set;
    return Register(std::make_shared<ShakeTween>(std::move(get), std::move(set), duration, strength, vibrato,
                                                 randomness, snapping, fadeOut),
                    valid);
}

std::shared_ptr<Sequence> NewSequence() { return Register(std::make_shared<Sequence>(), true); }

std::shared_ptr<Vector3Tween> Move(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return Linked(To([p] { return p->Position(); }, [p](Vector3 v) { p->SetPosition(v); }, end, duration), t);
}

std::shared_ptr<Vector3Tween> LocalMove(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return Linked(To([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end, duration),
                  t);
}

std::shared_ptr<Vector3Tween> Scale(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return Linked(To([p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration), t);
}

std::shared_ptr<QuaternionTween> Rotate(Transform& t, Quaternion end, float duration) {
    Transform* p = &t;
    return Linked(To([p] { return p->Rotation(); }, [p](Quaternion q) { p->SetRotation(q); }, end, duration), t);
}

std::shared_ptr<QuaternionTween> LocalRotate(Transform& t, Quaternion end, float duration) {
    Transform* p = &t;
    return Linked(
        To([p] { return p->LocalRotation(); }, [p](Quaternion q) { p->SetLocalRotation(q); }, end, duration), t);
}

std::shared_ptr<ShakeTween> ShakePosition(Transform& t, float duration, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    Transform* p = &t;
    return Linked(ShakePosition([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); },
                                duration, strength, vibrato, randomness, snapping, fadeOut),
                  t);
}

}  // namespace gecko::Tweens
