/*
 * Owns the objects, scenes, systems and clock of a game and drives them one frame at a time
 * through Step. A behaviour that becomes active gets Awake and OnEnable from ActivateBehaviour,
 * waits in m_startQueue for RunStarts, and then sits in the per-pass lists that RunPass walks.
 * Destroy marks and queues, and FlushDestroyed runs the closing hooks and frees the memory, near
 * the end of the frame or at once outside one. Scene loads asked for during a frame also wait for
 * its end. Code without an engine at hand uses Engine::Current, which prefers the engine now
 * running on the thread.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/VisibilitySystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UIState.h"

namespace gecko {
namespace {
// Atomic because engines on different threads draw their ids from the same counter.
std::atomic<long long> g_nextEngineId{1};
// Per thread: the engine whose pass is running, and the engines alive (newest last).
thread_local Engine* t_running = nullptr;
thread_local std::vector<Engine*> t_alive;

// Makes an engine the current one for the length of a pass.
class RunningScope {
public:
    // Saving the previous engine lets scopes nest: if a hook of engine A steps engine B, Current
    // goes back to A when B's scope ends.
    explicit RunningScope(Engine* e) : m_saved(t_running) { t_running = e; }
    ~RunningScope() { t_running = m_saved; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Engine* m_saved;
};
}  // namespace

// Runs the tween list once per frame, after the routines and timers.
class Engine::TweenRunner : public EngineSystem {
public:
    explicit TweenRunner(Engine& e) : m_engine(e) { m_engine.AddSystem(this); }
    ~TweenRunner() override { m_engine.RemoveSystem(this); }
    // Falls before the LateUpdate pass, so late hooks see the values tweened in this frame.
    void AfterRoutines() override {
        const Clock& c = m_engine.GetClock();
        m_engine.Tweens().Update(c.deltaTime, c.unscaledDeltaTime);
    }

private:
    Engine& m_engine;
};

Engine::Engine()
    : m_id(g_nextEngineId++),
      m_renderers(std::make_unique<RenderRegistry>()),
      m_ui(std::make_unique<UIState>()),
      m_hapticRecorder(std::make_unique<RecordingHapticDevice>()),
      m_nullDevice(std::make_unique<NullDeviceInfo>()),
      m_preferences(std::make_unique<PreferenceStore>()),
      m_random(std::make_unique<RandomSource>()) {
    // Done before the systems are built, so Engine::Current already has an engine to return while
    // their constructors run.
    t_alive.push_back(this);
    m_activeScene.m_name = "";
    m_persistentScene.m_name = "DontDestroyOnLoad";
    // The order here is the order of the systems within each hook.
    m_input = std::make_unique<InputSystem>(*this);
    m_physics = std::make_unique<PhysicsSystem>(*this);
    m_visibility = std::make_unique<VisibilitySystem>(*this);
    m_tweens = std::make_unique<TweenManager>();
    m_tweenRunner = std::make_unique<TweenRunner>(*this);
    m_ownAudio = std::make_unique<AudioSystem>(nullptr);
    AddSystem(m_ownAudio.get());
}

Engine::~Engine() {
    // Destructors of objects and components that ask for the current engine get this one, even
    // when a newer engine is alive.
    RunningScope scope(this);
    // Tween callbacks may hold handles of objects: drop them first, without running them.
    m_tweens->KillAll();
    m_routines.Clear();
    m_timers.CancelAll();
    // Free objects without lifecycle calls: the process (or test) is ending.
    m_behaviours.clear();
    // These lists hold plain pointers to behaviours, so they are emptied before the objects that
    // own them go.
    for (auto& list : m_running) list.clear();
    m_queries.clear();
    m_bucketOrder.clear();
    m_byType.clear();
    for (auto& o : m_objects) {
        o->ExpireLife();
        // The buckets were freed with m_byType just above, so the back pointers must not outlive
        // them.
        for (auto& c : o->m_components) c->m_typeBucket = nullptr;
    }
    m_objects.clear();
    m_assets.Clear();
    // The runner takes itself off the system list and refers to the tween manager, so it goes
    // first.
    m_tweenRunner.reset();
    m_tweens.reset();
    m_visibility.reset();
    m_physics.reset();
    m_input.reset();
    // After every object: each write went through, and the file is free for whoever opens it next.
    m_preferences->Close();
    std::erase(t_alive, this);
}

Engine& Engine::Current() {
    // A clear stop rather than a read through an empty list in builds without asserts.
    if (!HasCurrent()) {
        std::fputs("gecko: the engine was asked for with no engine alive\n", stderr);
        std::abort();
    }
    // With no pass running, the newest engine alive on this thread is used, which suits tests that
    // build one engine after another.
    return t_running ? *t_running : *t_alive.back();
}

bool Engine::HasCurrent() { return t_running || !t_alive.empty(); }

AudioSystem& Engine::Audio() { return m_audio ? *m_audio : *m_ownAudio; }

// Null goes back to the engine's own audio. The old system must be removed before m_audio changes,
// because Audio() decides which one that is. The new one joins at the end of the system order.
void Engine::SetAudio(AudioSystem* audio) {
    RemoveSystem(&Audio());
    m_audio = audio;
    AddSystem(&Audio());
}

HapticDevice& Engine::Haptics() { return m_haptics ? *m_haptics : *m_hapticRecorder; }

void Engine::SetHaptics(HapticDevice* device) { m_haptics = device; }

const DeviceInfo& Engine::Device() const { return m_device ? *m_device : *m_nullDevice; }

void Engine::SetDevice(const DeviceInfo* device) { m_device = device; }

GameObject& Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject& ref = *obj;
    ref.m_engine = this;
    ref.m_scene = &m_activeScene;
    // Creation order, which CollectOfType uses to sort what it finds.
    ref.m_serial = m_nextObjectSerial++;
    m_objects.push_back(std::move(obj));
    if (parent) {
        ref.m_transform.SetParent(parent, false);  // also refreshes the active state
    } else {
        ref.RefreshHierarchyActive(true);
    }
    return ref;
}

// Scopes nest: an Instantiate inside a scene builder brings the depth from 2 back to 1 and wakes
// nothing. Only the outermost end wakes the objects, so no Awake sees a half-built tree.
void Engine::EndConstruction() {
    if (--m_constructionDepth > 0) return;
    m_constructionDepth = 0;
    // Wake everything built in the scope, in creation order.
    auto pending = std::move(m_pendingActivation);
    // A moved-from vector has no promised content, so it is emptied explicitly. Hooks that open a
    // construction scope of their own while this loop runs collect into it afresh.
    m_pendingActivation.clear();
    for (GameObject* o : pending) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        // Walks a copy of the component pointers, because Awake may attach components and so move
        // the object's own vector.
        for (auto& c : std::vector<Component*>([&] {
                 std::vector<Component*> v;
                 for (auto& cc : o->m_components) v.push_back(cc.get());
                 return v;
             }()))
            if (auto* b = dynamic_cast<Behaviour*>(c)) ActivateBehaviour(*b);
    }
}

GameObject* Engine::Instantiate(const Template& t, Transform* parent) {
    if (!t.build) {
        Log::Error("Instantiate: template '" + t.name + "' has no recipe");
        return nullptr;
    }
    // Holds back Awake until the recipe has finished, so it can attach components and set their
    // fields in any order.
    BeginConstruction();
    GameObject& root = CreateObject(t.name + "(Clone)", parent);
    t.build(root);
    EndConstruction();
    return &root;
}

// Copies tag, layer, local transform and components, then recurses into the children. It expects
// an open construction scope, as Clone provides, so that no copy wakes before its tree is
// complete.
void Engine::CloneInto(const GameObject& src, GameObject& dst) {
    dst.m_tag = src.m_tag;
    dst.m_layer = src.m_layer;
    dst.m_transform.SetLocalPosition(src.m_transform.LocalPosition());
    dst.m_transform.SetLocalRotation(src.m_transform.LocalRotation());
    dst.m_transform.SetLocalScale(src.m_transform.LocalScale());
    for (auto& c : src.m_components) {
        if (c->IsDestroyed()) continue;
        auto copy = c->CloneComponent();
        // A component that cannot be copied is left out with a warning; the rest of the object is
        // still cloned.
        if (!copy) {
            Log::Warning(std::string("Clone: component ") + c->TypeName() + " of '" + src.Name() + "' cannot be copied");
            continue;
        }
        // A copied behaviour starts its own life: flags reset.
        if (auto* b = dynamic_cast<Behaviour*>(copy.get())) {
            bool enabled = b->m_enabled;
            // The copy constructor brought the source's state along. With m_registered left true,
            // RegisterBehaviour would skip the copy, and with m_awoken left true its Awake would
            // not run.
            b->m_awoken = b->m_started = b->m_onEnableCalled = b->m_everActive = b->m_registered = false;
            b->m_startQueued = false;
            b->m_running = b->m_idleHooks = 0;
            b->m_serial = -1;
            b->m_enabled = enabled;
        }
        dst.AttachComponent(std::move(copy));
    }
    for (Transform* ch : src.m_transform.Children()) {
        const GameObject& sc = ch->gameObject();
        if (sc.IsDestroyed()) continue;
        GameObject& dc = CreateObject(sc.Name(), &dst.m_transform);
        CloneInto(sc, dc);
        // Set after the child has its components and its own children; CreateObject makes it
        // active, whatever the source was.
        dc.SetActive(sc.ActiveSelf());
    }
}

GameObject* Engine::Clone(const GameObject& original, Transform* parent) {
    BeginConstruction();
    GameObject& root = CreateObject(original.Name() + "(Clone)", parent);
    CloneInto(original, root);
    root.SetActive(original.ActiveSelf());
    EndConstruction();
    return &root;
}

// Marks the whole subtree at once, so IsDestroyed can answer for children and components before
// anything is freed. An object already marked ends the descent, as its subtree was marked with it.
void Engine::MarkForDestroy(GameObject& obj) {
    if (obj.m_destroyRequested) return;
    obj.m_destroyRequested = true;
    for (auto& c : obj.m_components) c->m_destroyRequested = true;
    for (Transform* ch : obj.m_transform.Children()) MarkForDestroy(ch->gameObject());
}

void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->m_destroyRequested) return;
    MarkForDestroy(*obj);
    // Just the top of the tree is queued; FlushDestroyed gathers the children itself.
    m_destroyQueue.push_back(obj);
    if (!m_inFrame) FlushDestroyed();
}

void Engine::Destroy(Component* c) {
    if (!c || c->m_destroyRequested) return;
    c->m_destroyRequested = true;
    m_componentDestroyQueue.push_back(c);
    if (!m_inFrame) FlushDestroyed();
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
    // The whole tree moves, even when a child was passed. DoLoadScene picks roots by scene and
    // destroys what hangs below them, so a child alone could not be kept.
    GameObject* root = &obj.transform().Root()->gameObject();
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.m_scene = &m_persistentScene;
        for (Transform* c : o.m_transform.Children()) mark(c->gameObject());
    };
    mark(*root);
}

void Engine::FlushDestroyed() {
    RunningScope scope(this);
    // Behaviours leave their lists in one sweep: erasing them one by one made unloading a
    // large scene quadratic.
    std::unordered_set<const Behaviour*> gone;
    auto sweep = [&] {
        if (gone.empty()) return;
        std::erase_if(m_behaviours, [&](Behaviour* b) { return gone.count(b) > 0; });
        for (auto& list : m_running) std::erase_if(list, [&](Behaviour* b) { return gone.count(b) > 0; });
        std::erase_if(m_startQueue, [&](Behaviour* b) { return gone.count(b) > 0; });
        gone.clear();
    };
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        auto comps = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (Component* c : comps) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->m_onEnableCalled) {
                    // Cleared before the hook, so a nested deactivation from within OnDisable does
                    // not call it again.
                    b->m_onEnableCalled = false;
                    b->OnDisable();
                }
                if (b->m_awoken) b->OnDestroy();
                m_routines.StopAllOf(b);
                std::erase(m_behaviours, b);
                std::erase(m_startQueue, b);
                // Makes the behaviour count as not live, so UpdateRunning takes it out of every
                // pass list.
                b->m_started = false;
                UpdateRunning(*b);
            }
            c->ExpireLife();
            UnindexComponent(*c);
            // Comes last, because erasing the owning pointer frees the component.
            auto& list = c->m_gameObject->m_components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }

        auto objs = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        std::vector<GameObject*> all;
        // Parents come before their children, which is also the order in which their hooks run.
        std::function<void(GameObject*)> collect = [&](GameObject* o) {
            all.push_back(o);
            for (Transform* ch : o->m_transform.Children()) collect(&ch->gameObject());
        };
        for (GameObject* o : objs) collect(o);
        // Lifecycle first, while every object of the trees still exists.
        for (GameObject* o : all) {
            for (auto& c : o->m_components) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (!b) continue;
                if (b->m_onEnableCalled) {
                    b->m_onEnableCalled = false;
                    b->OnDisable();
                }
                if (b->m_awoken) b->OnDestroy();
            }
        }
        for (GameObject* o : all) {
            m_routines.StopAllOnObject(o);
            for (auto& c : o->m_components) {
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) gone.insert(b);
                c->ExpireLife();
                UnindexComponent(*c);
            }
            o->ExpireLife();
            o->m_activeInHierarchy = false;
        }
        for (GameObject* o : objs) {
            // The parent may survive, and would otherwise keep a pointer to a freed transform.
            // Inner links of the tree need no such care, since both ends go together.
            if (Transform* p = o->m_transform.Parent()) p->RemoveChild(&o->m_transform);
            o->m_transform.m_parent = nullptr;
        }
        // Must run before the objects are freed: the lists hold plain pointers to the behaviours
        // inside them.
        sweep();
        std::erase_if(m_pendingActivation, [](GameObject* o) { return o->m_destroyRequested; });
        std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyRequested; });
    }
}

// The first match in creation order. Inactive objects are not found.
GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : m_objects)
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->m_tag == tag) return o.get();
    return nullptr;
}

GameObject* Engine::Find(const std::string& name) const {
    for (auto& o : m_objects)
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->m_name == name) return o.get();
    return nullptr;
}

void Engine::RegisterBehaviour(Behaviour& b, GameObject&) {
    // The serial is given once and never reused, so a behaviour keeps its place in the passes when
    // it is disabled and enabled again.
    if (b.m_registered) return;
    b.m_registered = true;
    b.m_serial = m_nextSerial++;
    m_behaviours.push_back(&b);
}

void Engine::IndexComponent(Component& c) {
    // The key is the component's real type, not Component, so one bucket holds one concrete type.
    auto [it, added] = m_byType.try_emplace(std::type_index(typeid(c)));
    TypeBucket& bucket = it->second;
    if (added) m_bucketOrder.push_back(&bucket);
    c.m_typeBucket = &bucket;
    c.m_typeSlot = bucket.items.size();
    c.m_attachSerial = m_nextAttachSerial++;
    bucket.items.push_back(&c);
}

void Engine::UnindexComponent(Component& c) {
    auto* bucket = static_cast<TypeBucket*>(c.m_typeBucket);
    if (!bucket) return;
    c.m_typeBucket = nullptr;
    auto& items = bucket->items;
    size_t i = c.m_typeSlot;
    if (i >= items.size() || items[i] != &c) return;
    // The last item fills the gap, so removal needs no shifting: taking A from [A, B, C] leaves
    // [C, B]. Order inside a bucket is therefore lost, and CollectOfType has to sort.
    items[i] = items.back();
    items[i]->m_typeSlot = i;
    items.pop_back();
}

void Engine::CollectOfType(const std::type_info& type, bool (*isA)(const Component*), bool includeInactive,
    bool firstOnly, std::vector<Component*>& out) const {
    const std::type_index key(type);
    // Only the object's active state counts here; a disabled behaviour on an active object is
    // still found.
    auto usable = [&](const Component* c) {
        const GameObject& o = *c->m_gameObject;
        return !c->IsDestroyed() && !o.IsDestroyed() && (includeInactive || o.ActiveInHierarchy());
    };
    // Object 3 comes before object 5 whatever the attachment serials are; those decide only within
    // one object.
    auto before = [](const Component* a, const Component* b) {
        const long long oa = a->m_gameObject->m_serial, ob = b->m_gameObject->m_serial;
        return oa != ob ? oa < ob : a->m_attachSerial < b->m_attachSerial;
    };
    TypeQuery& q = m_queries[key];
    // The query is kept between calls, so only buckets added since the last one are looked at:
    // with 12 examined and 15 now known, three are new.
    for (; q.examined < m_bucketOrder.size(); ++q.examined) q.undecided.push_back(m_bucketOrder[q.examined]);
    std::erase_if(q.undecided, [&](TypeBucket* b) {
        // With no item there is nothing to test, so an empty bucket stays undecided until a later
        // call finds something in it. One sample settles the rest, since a bucket holds a single
        // type.
        if (b->items.empty()) return false;
        if (isA(b->items.front())) q.matching.push_back(b);
        return true;
    });
    for (const TypeBucket* bucket : q.matching) {
        for (Component* c : bucket->items) {
            if (!usable(c)) continue;
            // Keeps the smallest in the same order while walking, which spares the sort. It relies
            // on the output list being empty on entry.
            if (firstOnly) {
                if (out.empty())
                    out.push_back(c);
                else if (before(c, out.front()))
                    out.front() = c;
            } else {
                out.push_back(c);
            }
        }
    }
    if (!firstOnly) std::sort(out.begin(), out.end(), before);
}

// Brings the pass lists in line with the behaviour's flags. Call it after a change to m_started,
// m_onEnableCalled or m_idleHooks; with nothing changed it does nothing.
void Engine::UpdateRunning(Behaviour& b) {
    const bool live = b.m_started && b.m_onEnableCalled && b.m_registered;
    for (int p = 0; p < PASS_COUNT; ++p) {
        const unsigned bit = 1u << p;
        const bool want = live && !(b.m_idleHooks & bit);
        if (want == bool(b.m_running & bit)) continue;
        b.m_running ^= bit;
        std::vector<Behaviour*>& list = m_running[p];
        // The lists are sorted by serial, so a binary search finds the place both to insert and to
        // erase.
        auto at = std::lower_bound(list.begin(), list.end(), b.m_serial,
            [](const Behaviour* x, long long serial) { return x->m_serial < serial; });
        if (want)
            list.insert(at, &b);
        else if (at != list.end() && *at == &b)
            list.erase(at);
        // Tells a RunPass in progress that its index may no longer fit the list.
        ++m_runningEdits[p];
    }
}

void Engine::ActivateBehaviour(Behaviour& b) {
    RunningScope scope(this);
    // While a scope is open the object is noted once and nothing is called; EndConstruction comes
    // back here for its behaviours.
    if (m_constructionDepth > 0) {
        GameObject* o = &b.gameObject();
        if (std::find(m_pendingActivation.begin(), m_pendingActivation.end(), o) == m_pendingActivation.end())
            m_pendingActivation.push_back(o);
        return;
    }
    if (b.IsDestroyed()) return;
    if (!b.m_awoken) {
        // Set before the hook, so an activation from inside Awake does not call it a second time.
        b.m_awoken = true;
        b.Awake();
        // Awake may have switched off or destroyed its own object. OnEnable is then skipped, and a
        // later activation goes on from there without a second Awake.
        if (!b.gameObject().ActiveInHierarchy() || b.IsDestroyed()) return;
    }
    if (b.m_enabled && !b.m_onEnableCalled) {
        b.m_onEnableCalled = true;
        b.m_everActive = true;
        // Matters for a behaviour that has already started: it returns to its passes here, while a
        // new one waits for RunStarts.
        UpdateRunning(b);
        b.OnEnable();
        // Also brings back a behaviour that RunStarts dropped from the queue because it was
        // disabled at the time.
        if (!b.m_started && !b.m_startQueued) {
            b.m_startQueued = true;
            m_startQueue.push_back(&b);
        }
    }
}

void Engine::DeactivateBehaviour(Behaviour& b) {
    RunningScope scope(this);
    if (b.m_onEnableCalled) {
        b.m_onEnableCalled = false;
        // Leaves the passes before the hook runs, so a pass in progress does not call it again.
        UpdateRunning(b);
        b.OnDisable();
    }
}

void Engine::OnObjectActivated(GameObject& obj) {
    // Physics is told before the hooks, so OnEnable runs with the object already reported as
    // active.
    m_physics->ObjectActivated(obj);
    std::vector<Component*> comps;
    for (auto& c : obj.m_components) comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* b = dynamic_cast<Behaviour*>(c)) ActivateBehaviour(*b);
}

void Engine::OnObjectDeactivated(GameObject& obj) {
    // Routines end when their object goes inactive.
    m_routines.StopAllOnObject(&obj);
    m_physics->ObjectDeactivated(obj);
    std::vector<Component*> comps;
    for (auto& c : obj.m_components) comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* b = dynamic_cast<Behaviour*>(c)) DeactivateBehaviour(*b);
}

void Engine::RunStarts() {
    // Starts may create objects that queue further starts; run until quiet.
    while (!m_startQueue.empty()) {
        auto queue = std::move(m_startQueue);
        m_startQueue.clear();
        for (Behaviour* b : queue) {
            // Cleared even for one that is skipped below. It is not put back in the queue here;
            // ActivateBehaviour may queue it again at its next enable.
            b->m_startQueued = false;
            if (b->m_started || b->IsDestroyed()) continue;
            if (!b->IsActiveAndEnabled()) {
                // Keep waiting until it is enabled again.
                continue;
            }
            // Set before Start, and UpdateRunning then enters the behaviour in the pass lists, so
            // it can be called in the pass that follows.
            b->m_started = true;
            UpdateRunning(*b);
            b->Start();
        }
    }
}

void Engine::RunPass(Pass pass, void (Behaviour::*hook)()) {
    // Registration order, as if walking every behaviour; ones registered during the pass wait
    // for the next. A hook may change the list: then the next place is found again.
    std::vector<Behaviour*>& list = m_running[pass];
    const unsigned bit = 1u << pass;
    // Serials only grow, so anything registered from here on is at or above the limit and ends the
    // walk.
    const long long limit = m_nextSerial;
    size_t i = 0;
    while (i < list.size() && list[i]->m_serial < limit) {
        Behaviour* b = list[i];
        const long long serial = b->m_serial;
        const unsigned long long edits = m_runningEdits[pass];
        if (b->m_started && b->m_onEnableCalled && !b->IsDestroyed()) {
            (b->*hook)();
            // A plain hook has just set its idle bit, so each behaviour costs at most one empty
            // call per pass before it leaves the list.
            if (b->m_idleHooks & bit) UpdateRunning(*b);
        }
        if (edits == m_runningEdits[pass] && i < list.size() && list[i] == b) {
            ++i;
            continue;
        }
        // Looks for the next higher serial. With 4, 7 and 9 listed, if 4 leaves during 7's hook,
        // then 9 moves to index 1; adding one to the old index would give 2 and skip it.
        i = size_t(std::lower_bound(list.begin(), list.end(), serial + 1,
                       [](const Behaviour* x, long long s) { return x->m_serial < s; }) -
                   list.begin());
    }
}

void Engine::AddSystem(EngineSystem* s) {
    // Adding a system twice has no effect. The order of adding is the order in which the systems
    // run within each hook.
    if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}

void Engine::RemoveSystem(EngineSystem* s) { std::erase(m_systems, s); }

// May be called from any thread; the function runs on the engine's thread at the start of the next
// Step.
void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(fn));
}

void Engine::Step(float realDelta) {
    RunningScope scope(this);
    m_inFrame = true;
    Clock& c = m_clock;
    c.frameCount++;
    // Taken over once per frame, so a change of scale made by a hook does not split the frame
    // between two speeds.
    c.timeScale = c.pendingTimeScale;
    c.unscaledDeltaTime = realDelta;
    c.unscaledTime += realDelta;
    // The cap comes before the scale and leaves the unscaled time alone. With a cap of 0.1 and a
    // scale of 2, a 0.5 s hitch gives a deltaTime of 0.2.
    c.deltaTime = std::min(realDelta, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    m_timers.SetNow(c.time, c.unscaledTime);

    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postMutex);
        // Swapped out under the lock and run without it, so a posted function can post again
        // without a deadlock; that one waits for the next frame.
        posted.swap(m_posted);
    }
    for (auto& fn : posted) fn();

    // Every system loop in this method walks a copy, since a hook may add or remove systems.
    for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->BeginFrame();

    // At scale 0 there are no fixed steps, but Update, LateUpdate and drawing still run, with a
    // deltaTime of 0.
    if (c.timeScale > 0.f) {
        c.fixedAccumulator += c.deltaTime;
        float frameDelta = c.deltaTime;
        // Steps are counted in scaled time.
        double step = double(c.fixedDeltaTime);
        // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
        // margin keeps rounding from delaying a step that is due.
        while (c.fixedAccumulator + 1e-7 >= step) {
            c.fixedAccumulator -= step;
            c.inFixedStep = true;
            // Hooks inside the step read the fixed length as their deltaTime; the frame's own
            // value is put back afterwards.
            c.deltaTime = c.fixedDeltaTime;
            // Repeated before each step, so behaviours made by the previous one have started
            // before their first FixedUpdate.
            RunStarts();
            RunPass(FIXED_PASS, &Behaviour::FixedUpdate);
            for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->PhysicsStep();
            c.fixedTime += c.fixedDeltaTime;
            c.inFixedStep = false;
            c.deltaTime = frameDelta;
        }
    }

    RunStarts();
    RunPass(UPDATE_PASS, &Behaviour::Update);
    m_routines.Tick();
    m_timers.Tick(c.time, c.unscaledTime);
    for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->AfterRoutines();
    RunPass(LATE_PASS, &Behaviour::LateUpdate);
    for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->AfterLateUpdate();
    for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->Draw();
    // Behaviours enabled during this frame's passes get their Start before it ends, instead of
    // waiting for the next.
    RunStarts();
    FlushDestroyed();
    // Cleared before the scene load, which destroys the old scene and builds the new one outside
    // the frame.
    m_inFrame = false;
    if (!m_pendingScene.empty()) {
        // Taken out first, so the request is gone before the load begins and a new one is not
        // wiped afterwards.
        std::string name = std::move(m_pendingScene);
        m_pendingScene.clear();
        DoLoadScene(name);
    }
}

void Engine::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    // Registering a known name replaces its index and builder, so names stay unique in the list.
    for (auto& e : m_sceneEntries)
        if (e.name == name) {
            e.buildIndex = buildIndex;
            e.builder = std::move(builder);
            return;
        }
    m_sceneEntries.push_back({name, buildIndex, std::move(builder)});
}

bool Engine::HasScene(const std::string& name) const {
    return std::any_of(m_sceneEntries.begin(), m_sceneEntries.end(), [&](auto& e) { return e.name == name; });
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Within one frame the last request wins, because there is a single pending name.
    if (m_inFrame)
        m_pendingScene = name;
    else
        DoLoadScene(name);
}

void Engine::LoadScene(int buildIndex) {
    for (auto& e : m_sceneEntries)
        if (e.buildIndex == buildIndex) return LoadScene(e.name);
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
}

void Engine::DoLoadScene(const std::string& name) {
    RunningScope scope(this);
    const SceneEntry* entry = nullptr;
    for (auto& e : m_sceneEntries)
        if (e.name == name) entry = &e;
    if (!entry) return;
    // Copied, because the builder may register scenes itself, and a growing list would leave the
    // entry pointer dangling.
    SceneBuilder builder = entry->builder;
    int buildIndex = entry->buildIndex;

    m_timers.OnSceneChange();
    for (auto& o : m_objects)
        if (o->m_scene == &m_activeScene && !o->m_transform.Parent()) {
            if (!o->m_destroyRequested) {
                MarkForDestroy(*o);
                m_destroyQueue.push_back(o.get());
            }
        }
    // The old scene's closing hooks run and its memory goes before the systems are told and the
    // new scene is built.
    FlushDestroyed();
    for (EngineSystem* s : std::vector<EngineSystem*>(m_systems)) s->OnSceneUnloaded();

    m_activeScene.m_name = name;
    m_activeScene.m_buildIndex = buildIndex;
    ++m_sceneLoads;
    // Objects from the builder wake together at the end, so their Awake can find others that were
    // built later.
    BeginConstruction();
    builder(*this);
    EndConstruction();
}

void Engine::SendApplicationPause(bool paused) {
    RunningScope scope(this);
    // A copy, because a hook may register behaviours and change the list; those added meanwhile
    // are not told.
    std::vector<Behaviour*> list = m_behaviours;
    for (Behaviour* b : list)
        if (b->IsActiveAndEnabled() && !b->IsDestroyed()) b->OnApplicationPause(paused);
}

void Engine::Quit() {
    // A second call does nothing, including one made from inside OnApplicationQuit.
    if (m_quitting) return;
    RunningScope scope(this);
    m_quitting = true;
    std::vector<Behaviour*> list = m_behaviours;
    for (Behaviour* b : list)
        if (b->IsActiveAndEnabled() && !b->IsDestroyed()) b->OnApplicationQuit();
}

namespace Time {
float DeltaTime() { return Engine::Current().GetClock().deltaTime; }
float UnscaledDeltaTime() { return Engine::Current().GetClock().unscaledDeltaTime; }
// Narrowed to float, which gets coarser as the run grows; the double versions keep the precision.
float TimeSinceStart() { return float(Engine::Current().GetClock().time); }
double TimeAsDouble() { return Engine::Current().GetClock().time; }
float UnscaledTime() { return float(Engine::Current().GetClock().unscaledTime); }
double UnscaledTimeAsDouble() { return Engine::Current().GetClock().unscaledTime; }
// The sum of the deltas passed to Step, not a wall clock, so it stands still within a frame.
float RealtimeSinceStartup() { return float(Engine::Current().GetClock().unscaledTime); }
// Reads the pending value, so a caller sees what it has just set, although Step applies it from
// the next frame.
float TimeScale() { return Engine::Current().GetClock().pendingTimeScale; }
void SetTimeScale(float s) { Engine::Current().GetClock().pendingTimeScale = s < 0 ? 0 : s; }
float FixedDeltaTime() { return Engine::Current().GetClock().fixedDeltaTime; }
long long FrameCount() { return Engine::Current().GetClock().frameCount; }
}  // namespace Time

}  // namespace gecko
