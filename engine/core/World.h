#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/core/Template.h"
#include "engine/core/TemplatePool.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An engine service stepped by the world (physics, navigation, rendering, input...).
class WorldSystem
{
public:
    virtual ~WorldSystem() = default;
    virtual void OnFrameBegin() {}
    virtual void OnFixedStep(float /*_Step*/) {}
    virtual void OnAfterUpdate() {}
    virtual void OnRender() {}
    virtual void OnSceneUnloaded() {}
    // A copy was built dormant, to wake later in play (TemplatePool::Prepare): a system makes ready now
    // what the copy's components will ask of it when they wake, so that waking allocates nothing.
    virtual void OnDormantCopyBuilt(const GameObject& /*_Copy*/) {}
    // Debug drawing, when the overlay's switches ask for it.
    virtual void OnDrawGizmos() {}
};

// Owns the objects of the loaded scene and runs the frame:
// systems' frame begin (input) -> Start of new components -> fixed steps (FixedUpdate, physics, contacts)
// -> Update -> sequences due -> LateUpdate -> render -> end-of-frame sequences -> deferred destruction
// -> a pending scene load.
class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that free functions (Instantiate, Destroy, look-ups) act on.
    static World* Active() { return s_Active; }
    void MakeActive() { s_Active = this; }

    GameObject& CreateGameObject(const std::string& _Name, Transform* _Parent = nullptr);
    GameObject* Instantiate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                            Transform* _Parent = nullptr);
    GameObject* Instantiate(const Template& _Template, Transform* _Parent = nullptr);
    // Copies that come and go in play (effects, markers, coins, blows): Spawn takes a copy given back with
    // Recycle when one waits, and builds one otherwise; it starts over as a new copy would. Recycle gives a
    // copy back at the end of the frame, and destroys an object that Spawn did not make (at the same
    // point). PrepareCopies builds ahead, so that play builds none.
    GameObject* Spawn(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                      Transform* _Parent = nullptr)
    {
        return m_Pool.Take(*this, _Template, _Position, _Rotation, _Parent);
    }
    GameObject* Spawn(const Template& _Template, Transform* _Parent = nullptr)
    {
        return m_Pool.Take(*this, _Template, _Parent);
    }
    void Recycle(GameObject& _Copy);
    void PrepareCopies(const Template& _Template, int _Count, Transform* _Parent = nullptr, bool _Dormant = false)
    {
        m_Pool.Prepare(*this, _Template, _Count, _Parent, _Dormant);
    }
    const TemplatePool& pool() const { return m_Pool; }
    // Builds without running Awake until the outermost build ends (scene and template builders).
    void BeginBuild();
    void EndBuild();

    void Destroy(Object* _Object, float _Delay = 0.0f);
    void DestroyImmediate(Object* _Object);
    void DestroyAll();

    // Advances one frame of _DeltaTime unscaled seconds, and draws it.
    void Step(float _DeltaTime) { StepFrame(_DeltaTime, true); }
    // The same frame without the drawing, for a loop that draws at the display's own rate (Render).
    void Simulate(float _DeltaTime) { StepFrame(_DeltaTime, false); }
    // Draws the world as it stands (the systems' OnRender), between simulated frames.
    void Render();
    // Calls OnApplicationQuit on every live component.
    void Quit();
    // The overlay backend calls these while it draws a frame.
    void CallOnGUI();
    void CallOnDrawGizmos();

    template <class T>
    void FindObjectsOfType(std::vector<T*>& _Out, bool _IncludeInactive = false) const
    {
        for (Component* c : m_Components)
            if (c && (_IncludeInactive || c->gameObject().activeInHierarchy()))
                if (T* t = dynamic_cast<T*>(c))
                    _Out.push_back(t);
    }
    template <class T>
    T* FindObjectOfType(bool _IncludeInactive = false) const
    {
        for (Component* c : m_Components)
            if (c && (_IncludeInactive || c->gameObject().activeInHierarchy()))
                if (T* t = dynamic_cast<T*>(c))
                    return t;
        return nullptr;
    }
    template <class T>
    int CountObjectsOfType(bool _IncludeInactive = false) const
    {
        int count = 0;
        for (Component* c : m_Components)
            if (c && (_IncludeInactive || c->gameObject().activeInHierarchy()) && dynamic_cast<T*>(c))
                ++count;
        return count;
    }
    GameObject* FindWithTag(const std::string& _Tag) const;
    void FindGameObjectsWithTag(const std::string& _Tag, std::vector<GameObject*>& _Out) const;
    GameObject* Find(const std::string& _Name) const;
    const std::vector<GameObject*>& RootObjects() const { return m_Roots; }

    template <class T, class... Args>
    T& AddSystem(Args&&... _Args)
    {
        auto system = std::make_unique<T>(std::forward<Args>(_Args)...);
        T& ref = *system;
        m_Systems.push_back({SystemKey<T>(), std::move(system)});
        return ref;
    }
    template <class T>
    T* GetSystem() const
    {
        for (const auto& s : m_Systems)
            if (s.type == SystemKey<T>())
                return static_cast<T*>(s.system.get());
        return nullptr;
    }

    SequenceScheduler& Sequences() { return m_Sequences; }

    // Scenes: the load happens at the end of the frame.
    void RequestSceneLoad(const std::string& _Name);
    void LoadSceneNow(const std::string& _Name);
    const std::string& sceneName() const { return m_SceneName; }
    int sceneBuildIndex() const { return m_SceneBuildIndex; }
    bool hasScene() const { return !m_SceneName.empty(); }
    int64_t framesStepped() const { return m_FramesStepped; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class TemplatePool;

    void Register(Component& _Component);
    // A copy taken again from its pool lives like a new one: Start again at the next frame, and no
    // update before it.
    void ForgetStarts(GameObject& _Root);
    void OnDormantCopyBuilt(GameObject& _Copy);
    // Every component of _Root and of the objects below it, depth first.
    template <class Visit>
    static void ForEachComponentBelow(GameObject& _Root, Visit&& _Visit)
    {
        for (const std::unique_ptr<Component>& c : _Root.components())
            _Visit(*c);
        for (Transform* child : _Root.transform().children())
            ForEachComponentBelow(child->gameObject(), _Visit);
    }
    void Activate(GameObject& _Object);
    void OnHierarchyActivated(GameObject& _Object);
    void OnHierarchyDeactivated(GameObject& _Object);
    void VisitActiveChildren(GameObject& _Object, void (World::*_Visit)(GameObject&));
    void ReserveFrameLists();
    void AwakeAndEnable(Component& _Component);
    void EnableComponent(Component& _Component);
    void DisableComponent(Component& _Component);
    void DestroyObjectNow(GameObject& _Object);
    void DestroyComponentNow(Component& _Component);
    void StepFrame(float _DeltaTime, bool _Render);
    void RunStarts();
    void RunDeferredDestruction();
    void CompactComponents();
    void RunHook(int _Hook);
    void ForgetHooks(Component& _Component);
    void SetRoot(GameObject& _Object, bool _IsRoot);
    void Reparent(Transform& _Child, Transform* _Parent);

    // One address per system type: cheaper than type_index and free of its name comparisons.
    template <class T>
    static const void* SystemKey()
    {
        static const char key = 0;
        return &key;
    }
    struct SystemEntry
    {
        const void* type;
        std::unique_ptr<WorldSystem> system;
    };
    struct PendingDestroy
    {
        Ref<Object> target;
        double at;
    };

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
    std::vector<Component*> m_Components; // creation order, null where destroyed
    // Per hook (FixedUpdate, Update, LateUpdate): the components whose type overrides it, likewise.
    std::vector<Component*> m_Hooked[3];
    std::vector<Component*> m_StartQueue;
    std::vector<Component*> m_AwakeQueue;
    std::vector<PendingDestroy> m_PendingDestroy;
    std::vector<Ref<GameObject>> m_PendingRecycle; // given back to the pool at the end of the frame
    // Reused from frame to frame, so that starting and destroying things allocates nothing once warm.
    std::vector<PendingDestroy> m_DueDestroy;
    std::vector<Component*> m_Starting;
    std::vector<Ref<GameObject>> m_DestroyHierarchy; // for the outermost destruction only: hooks may nest one
    std::vector<GameObject*> m_DestroyStack;
    std::vector<Transform*> m_HierarchyWalk; // children of the objects being (de)activated, nested walks on top
    int m_DestroyDepth = 0;
    std::vector<std::unique_ptr<Object>> m_Graveyard; // freed at the end of the frame, never mid-hook
    std::vector<SystemEntry> m_Systems;
    SequenceScheduler m_Sequences;
    TemplatePool m_Pool;
    int m_BuildDepth = 0;
    int m_Dead = 0;        // components destroyed since the last compaction
    int m_DeadObjects = 0; // objects likewise
    double m_FixedAccumulator = 0.0;
    std::string m_SceneName;
    int m_SceneBuildIndex = -1;
    std::string m_PendingScene;
    int64_t m_FramesStepped = 0;
    // Moves on whenever an object is switched on or off or changes parent, so that objects know their
    // cached activeInHierarchy is stale.
    uint64_t m_ActivityEpoch = 1;
    static World* s_Active;

    friend class Transform;
};

// Free functions on the active world, so game code can spawn, destroy and find objects without holding the world.
GameObject* Instantiate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                        Transform* _Parent = nullptr);
GameObject* Instantiate(const Template& _Template, Transform* _Parent = nullptr);
template <class T>
T* Instantiate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation, Transform* _Parent = nullptr)
{
    GameObject* go = Instantiate(_Template, _Position, _Rotation, _Parent);
    return go ? go->GetComponent<T>() : nullptr;
}
GameObject* Spawn(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                  Transform* _Parent = nullptr);
GameObject* Spawn(const Template& _Template, Transform* _Parent = nullptr);
void Recycle(GameObject& _Copy);
void Destroy(Object* _Object, float _Delay = 0.0f);
inline void Destroy(Object& _Object, float _Delay = 0.0f) { Destroy(&_Object, _Delay); }
void DestroyImmediate(Object* _Object);
inline void DestroyImmediate(Object& _Object) { DestroyImmediate(&_Object); }
template <class T>
void FindObjectsOfType(std::vector<T*>& _Out)
{
    if (World* w = World::Active())
        w->FindObjectsOfType(_Out);
}
template <class T>
T* FindObjectOfType()
{
    World* w = World::Active();
    return w ? w->FindObjectOfType<T>() : nullptr;
}
