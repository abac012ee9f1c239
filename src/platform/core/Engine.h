#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/core/Timers.h"

namespace gecko {

class Engine;
class InputSystem;
class PhysicsSystem;
class VisibilitySystem;
class TweenManager;
class RenderRegistry;
class AudioSystem;
class HapticDevice;
class RecordingHapticDevice;
class DeviceInfo;
class NullDeviceInfo;
class PreferenceStore;
class RandomSource;
struct UIState;

// A loaded scene: a name, a build index and the objects created while it is active.
class Scene {
public:
    const std::string& Name() const { return m_name; }
    int BuildIndex() const { return m_buildIndex; }

private:
    friend class Engine;
    std::string m_name;
    int m_buildIndex = -1;
};

using SceneBuilder = std::function<void(Engine&)>;

// The frame loop, the object world and the scenes.
//
// Lifecycle contract (pinned by tests):
// - Awake runs once, when the object is created active or first activated; OnEnable at each
//   activation. Objects built by a scene builder or a template all exist before any of them wakes.
// - Start runs once before the behaviour's first Update or FixedUpdate; for objects created during
//   a frame, before the end of that frame.
// - Destroy takes effect at the end of the frame: OnDisable (if enabled), then OnDestroy (only for
//   behaviours that woke), then the object is gone and every Ref to it reads empty.
// - Frame: queued completions, BeginFrame, fixed steps (FixedUpdate, PhysicsStep), Update,
//   routines, timers, AfterRoutines (tweens), LateUpdate, AfterLateUpdate, Draw, late Starts,
//   destruction, pending scene load. Things created during a pass start in the next one.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame or scene load is running on this thread; outside
    // of those, the newest engine alive on this thread.
    static Engine& Current();
    static bool HasCurrent();

    // --- systems: each engine has its own, so two engines never share state
    InputSystem& Input() { return *m_input; }
    PhysicsSystem& Physics() { return *m_physics; }
    TweenManager& Tweens() { return *m_tweens; }
    // Cameras, renderers and world drawables of this engine's objects.
    RenderRegistry& Renderers() { return *m_renderers; }
    UIState& UI() { return *m_ui; }
    // The device haptic steps play on: the one set, else the recorder.
    HapticDevice& Haptics();
    void SetHaptics(HapticDevice* device);  // null: back to the recorder
    RecordingHapticDevice& HapticRecorder() { return *m_hapticRecorder; }
    // Where this engine's audio sources play: the system set (a sound card, a recording),
    // else a silent one of its own on the null backend.
    AudioSystem& Audio();
    void SetAudio(AudioSystem* audio);  // null: back to the engine's own silent system
    // Device and system facts: the one set (the SDL device in a window), else the null device.
    const DeviceInfo& Device() const;
    void SetDevice(const DeviceInfo* device);  // null: back to the null device
    // The saved preferences: in memory until the app opens the player's file; closed with the engine.
    PreferenceStore& Preferences() { return *m_preferences; }
    // The simulation's random draws (Random:: reads the current engine's); seeded with a fixed
    // value at construction.
    RandomSource& Rng() { return *m_random; }
    // Where content files are read from (Resources:: reads the current engine's); empty for the
    // default root.
    const std::string& ResourceRoot() const { return m_resourceRoot; }
    void SetResourceRoot(std::string root) { m_resourceRoot = std::move(root); }
    // The app's data folder (DataFolder:: reads the current engine's); empty for the default one.
    const std::string& DataRoot() const { return m_dataRoot; }
    void SetDataRoot(std::string root) { m_dataRoot = std::move(root); }

    // --- objects
    GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    // Deep copy of a live object tree; components without a copy are left out (logged).
    GameObject* Clone(const GameObject& original, Transform* parent = nullptr);
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject& obj);

    // While a construction scope is open, wakes and enables wait until it closes.
    void BeginConstruction() { ++m_constructionDepth; }
    void EndConstruction();

    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;
    // Through the index by type: the cost follows how many components could match, not
    // how many objects exist. Results come in object order, then attachment order.
    // Defined in platform/core/EngineFinders.h: include it where they are called.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }

    // --- scenes
    void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    // Loads at the end of the current frame (or at once when no frame is running).
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    bool HasScene(const std::string& name) const;
    const Scene& ActiveScene() const { return m_activeScene; }
    int SceneLoadCount() const { return m_sceneLoads; }

    // --- frame
    void Step(float realDeltaSeconds);
    bool InFrame() const { return m_inFrame; }
    void AddSystem(EngineSystem* s);
    void RemoveSystem(EngineSystem* s);
    void Post(std::function<void()> fn);  // thread-safe; runs at the start of the next frame

    // --- application
    void SendApplicationPause(bool paused);
    void Quit();
    bool IsQuitting() const { return m_quitting; }
    bool QuitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int f) { m_targetFrameRate = f; }
    int VSyncCount() const { return m_vSyncCount; }
    void SetVSyncCount(int v) { m_vSyncCount = v; }

    RoutineScheduler& Routines() { return m_routines; }
    AssetDatabase& Assets() { return m_assets; }
    // Distinguishes engines created one after another (tests), so per-type
    // static caches can tell a stale value from the current run's.
    long long Id() const { return m_id; }
    TimerScheduler& Timers() { return m_timers; }

    // --- time (read through Time::)
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0;
        float timeScale = 1, pendingTimeScale = 1;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.f / 3.f;
        long long frameCount = 0;
        bool inFixedStep = false;
        double fixedAccumulator = 0;
    };
    Clock& GetClock() { return m_clock; }

    // Used by GameObject/Behaviour.
    void OnObjectActivated(GameObject& obj);
    void OnObjectDeactivated(GameObject& obj);
    void RegisterBehaviour(Behaviour& b, GameObject& obj);
    void ActivateBehaviour(Behaviour& b);
    void DeactivateBehaviour(Behaviour& b);
    void IndexComponent(Component& c);
    void UnindexComponent(Component& c);

private:
    template <class T>
    static bool IsA(const Component* c);
    // Live components of every indexed type that is a `type`, filtered like the finds.
    void CollectOfType(const std::type_info& type, bool (*isA)(const Component*), bool includeInactive,
        bool firstOnly, std::vector<Component*>& out) const;
    void RunStarts();
    // The frame's passes, in the order of the bits of Behaviour::m_running.
    enum Pass { FIXED_PASS = 0, UPDATE_PASS = 1, LATE_PASS = 2, PASS_COUNT = 3 };
    void RunPass(Pass pass, void (Behaviour::*hook)());
    // Keeps b in each pass's list exactly while it is started and enabled and has that hook.
    void UpdateRunning(Behaviour& b);
    void FlushDestroyed();
    void DoLoadScene(const std::string& name);
    void MarkForDestroy(GameObject& obj);
    void CloneInto(const GameObject& src, GameObject& dst);

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Behaviour*> m_behaviours;
    // The started, enabled behaviours in registration order: what the passes visit, so a
    // frame costs what is active, not what exists.
    std::vector<Behaviour*> m_running[PASS_COUNT];
    unsigned long long m_runningEdits[PASS_COUNT] = {};
    long long m_nextSerial = 0;
    // Components by their exact type, the types in order of first appearance.
    struct TypeBucket {
        std::vector<Component*> items;
    };
    std::unordered_map<std::type_index, TypeBucket> m_byType;
    std::vector<TypeBucket*> m_bucketOrder;
    // Per type asked for: the exact types known to be one, learnt from a live instance of each;
    // types seen only while they had no instance wait in `undecided`.
    struct TypeQuery {
        std::vector<TypeBucket*> matching, undecided;
        size_t examined = 0;
    };
    mutable std::unordered_map<std::type_index, TypeQuery> m_queries;
    long long m_nextObjectSerial = 0;
    long long m_nextAttachSerial = 0;
    std::vector<Behaviour*> m_startQueue;
    std::vector<GameObject*> m_pendingActivation;
    std::vector<GameObject*> m_destroyQueue;
    std::vector<Component*> m_componentDestroyQueue;
    std::vector<EngineSystem*> m_systems;
    int m_constructionDepth = 0;

    struct SceneEntry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> m_sceneEntries;
    Scene m_activeScene;
    Scene m_persistentScene;
    std::string m_pendingScene;
    int m_sceneLoads = 0;

    AssetDatabase m_assets;
    RoutineScheduler m_routines;
    TimerScheduler m_timers;
    long long m_id = 0;
    Clock m_clock;
    bool m_inFrame = false;
    bool m_quitting = false;
    bool m_quitRequested = false;
    int m_targetFrameRate = -1;
    int m_vSyncCount = 1;

    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;

    // The destructor frees these after every object: colliders, renderers and
    // cameras leave their registries as they go.
    class TweenRunner;
    std::unique_ptr<RenderRegistry> m_renderers;
    std::unique_ptr<UIState> m_ui;
    std::unique_ptr<RecordingHapticDevice> m_hapticRecorder;
    HapticDevice* m_haptics = nullptr;
    std::unique_ptr<AudioSystem> m_ownAudio;
    AudioSystem* m_audio = nullptr;
    std::unique_ptr<NullDeviceInfo> m_nullDevice;
    const DeviceInfo* m_device = nullptr;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<RandomSource> m_random;
    std::string m_resourceRoot;
    std::string m_dataRoot;
    std::unique_ptr<InputSystem> m_input;
    std::unique_ptr<PhysicsSystem> m_physics;
    std::unique_ptr<VisibilitySystem> m_visibility;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<TweenRunner> m_tweenRunner;
};

// Static view of the current engine's clock.
namespace Time {
float DeltaTime();          // fixedDeltaTime inside a physics step
float UnscaledDeltaTime();
float TimeSinceStart();     // game time
double TimeAsDouble();
float UnscaledTime();
double UnscaledTimeAsDouble();
float RealtimeSinceStartup();
float TimeScale();
void SetTimeScale(float scale);  // takes effect from the next frame
float FixedDeltaTime();
long long FrameCount();
}  // namespace Time

}  // namespace gecko
