/*
 * Runs moves, turns and scales as components on the object they change. Each starting call goes
 * through Launch, which removes a motion of the same kind, adds a new TweenMotion, fills it in and
 * arms its clock. Update then waits out the delay, lets Begin record the start and end values, and
 * advances the progress that Apply turns into a transform. Finish marks the motion done, asks for
 * its removal and sends the completion calls; stopping a tween sends none.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace tween {

using namespace engine;

KESTREL_REGISTER(TweenMotion) {}

namespace {

TweenMotion* Launch(SceneObject* object, TweenKind kind, Vec3 target, bool relative, const TweenArgs& args) {
    if (!object) {
        Log::Warning("Tween: no object to tween");
        return nullptr;
    }
    Tween::Stop(object, kind);
    auto* m = object->AddComponent<TweenMotion>();
    m->kind = kind;
    m->args = args;
    m->target = target;
    m->relative = relative;
    // Arm reads the delay and the choice of clock from args, so it comes after they are set.
    m->Arm();
    return m;
}

Vec3 LerpAngles(Vec3 a, Vec3 b, float t) {
    Vec3 out;
    // From 350 to 10 degrees the difference is +20, so half way is 360, not 180.
    for (int i = 0; i < 3; ++i) out[i] = a[i] + Mathf::DeltaAngle(a[i], b[i]) * t;
    return out;
}

}  // namespace

TweenMotion* Tween::MoveTo(SceneObject* o, Vec3 p, const TweenArgs& a) { return Launch(o, TweenKind::Move, p, false, a); }
TweenMotion* Tween::MoveBy(SceneObject* o, Vec3 d, const TweenArgs& a) { return Launch(o, TweenKind::Move, d, true, a); }
TweenMotion* Tween::RotateTo(SceneObject* o, Vec3 e, const TweenArgs& a) { return Launch(o, TweenKind::Rotate, e, false, a); }
TweenMotion* Tween::RotateBy(SceneObject* o, Vec3 d, const TweenArgs& a) { return Launch(o, TweenKind::Rotate, d, true, a); }
TweenMotion* Tween::ScaleTo(SceneObject* o, Vec3 s, const TweenArgs& a) { return Launch(o, TweenKind::Scale, s, false, a); }
TweenMotion* Tween::ScaleBy(SceneObject* o, Vec3 f, const TweenArgs& a) { return Launch(o, TweenKind::Scale, f, true, a); }

void Tween::Stop(SceneObject* object) {
    if (!object) return;
    for (TweenMotion* m : object->GetComponents<TweenMotion>()) SceneObject::DestroyImmediate(m);
}

void Tween::Stop(SceneObject* object, TweenKind kind) {
    if (!object) return;
    for (TweenMotion* m : object->GetComponents<TweenMotion>()) {
        if (m->kind == kind) SceneObject::DestroyImmediate(m);
    }
}

// An empty name matches the tweens that were given no name.
void Tween::StopByName(SceneObject* object, const std::string& name) {
    if (!object) return;
    for (TweenMotion* m : object->GetComponents<TweenMotion>()) {
        if (m->args.name == name) SceneObject::DestroyImmediate(m);
    }
}

int Tween::Count(SceneObject* object) {
    return object ? static_cast<int>(object->GetComponents<TweenMotion>().size()) : 0;
}

void TweenMotion::Arm() {
    // The clock starts when the tween is made; its first update counts the frame it was made in.
    waitUntil_ = (args.ignoreTimeScale ? Time::UnscaledTimePrecise() : Time::NowPrecise()) + args.delay;
}

// Reads the start value when the delay is over, so a relative tween adds to wherever the object is
// then, not where it was at launch.
void TweenMotion::Begin() {
    Transform* t = transform();
    switch (kind) {
        case TweenKind::Move:
            from_ = args.isLocal ? t->GetLocalPosition() : t->GetPosition();
            to_ = relative ? from_ + target : target;
            break;
        case TweenKind::Rotate:
            from_ = args.isLocal ? t->GetLocalEulerAngles() : t->GetEulerAngles();
            // A turn "by" keeps its full size; a turn "to" goes the short way round each angle.
            to_ = relative ? from_ + target : target;
            break;
        case TweenKind::Scale:
            from_ = t->GetLocalScale();
            to_ = relative ? from_ * target : target;
            break;
    }
    started_ = true;
    percent_ = 0.0f;
}

void TweenMotion::Apply(float blend) {
    Transform* t = transform();
    switch (kind) {
        case TweenKind::Move: {
            const Vec3 p = from_ + (to_ - from_) * blend;
            if (args.isLocal) t->SetLocalPosition(p);
            else t->SetPosition(p);
            break;
        }
        case TweenKind::Rotate: {
            // A relative turn of 360 degrees has the same start and end direction; the
            // shortest-way blend would not move it, so it is interpolated plainly.
            const Vec3 e = relative ? from_ + (to_ - from_) * blend : LerpAngles(from_, to_, blend);
            if (args.isLocal) t->SetLocalEulerAngles(e);
            else t->SetEulerAngles(e);
            break;
        }
        case TweenKind::Scale: t->SetLocalScale(from_ + (to_ - from_) * blend); break;
    }
}

void TweenMotion::Update() {
    if (done_) return;
    const double now = args.ignoreTimeScale ? Time::UnscaledTimePrecise() : Time::NowPrecise();
    float dt = args.ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A component added without Launch is still unarmed here and starts its delay at its first
    // update.
    if (waitUntil_ < 0.0) Arm();
    if (now < waitUntil_) return;
    if (!started_) {
        Begin();
        // The first step covers just the time since the delay ended: due at 10.00 and updated at
        // 10.02, it advances 0.02 s whatever the frame length.
        dt = static_cast<float>(now - waitUntil_);
    }
    percent_ += args.time > 0.0f ? dt / args.time : 1.0f;
    if (percent_ >= 1.0f) {
        switch (args.loop) {
            case LoopType::None:
                Apply(1.0f);
                Finish();
                return;
            case LoopType::Loop:
                Apply(1.0f);
                // The surplus is carried over, so 1.04 goes on at 0.04 and the passes do not drift
                // in time.
                percent_ -= 1.0f;
                break;
            case LoopType::PingPong:
                // After the flip a surplus of 0.04 is evaluated at 0.96, on the way back.
                percent_ -= 1.0f;
                reverse_ = !reverse_;
                break;
        }
    }
    const float p = reverse_ ? 1.0f - percent_ : percent_;
    Apply(Easing::Evaluate(args.ease, p));
}

void TweenMotion::Finish() {
    done_ = true;
    SceneObject* self = gameObject();
    // A handler may start another tween of this kind, which destroys matching motions at once, so
    // only local copies are used from here on.
    const TweenArgs a = args;
    SceneObject::Destroy(this);
    if (!a.onComplete.empty()) {
        SceneObject* target = a.onCompleteTarget ? a.onCompleteTarget.Get() : self;
        if (target) target->SendMessage(a.onComplete, a.onCompleteParams, MessageOptions::RequireReceiver);
        else Log::Warning("Tween: the object for \"" + a.onComplete + "\" is gone");
    }
    if (a.onCompleteCallback) a.onCompleteCallback();
}

}  // namespace tween
