#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// Something attached to a GameObject. The engine calls the hooks below (see World for the order).
class Component : public Object
{
public:
    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    World& world() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool _IncludeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(const std::string& _Tag) const;

    // Components without an enabled switch count as enabled.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*_Other*/) {}
    virtual void OnCollisionEnter(const Collision& /*_Collision*/) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Once, on each component of a copy built dormant (TemplatePool::Prepare), before it ever wakes: makes
    // ready what waking will need (room in its own lists), with no effect on the scene.
    virtual void PrepareDormant() {}
    // Immediate-mode overlay drawing (GUI::Label and friends), once a rendered frame.
    virtual void OnGUI() {}
    // Debug drawing, called by the overlay when its switches ask for it.
    virtual void OnDrawGizmos() {}

private:
    friend class World;
    friend class GameObject;
    friend class Behaviour;
    GameObject* m_GameObject = nullptr;
    int m_WorldIndex = -1;
    // The per-frame hooks the type overrides (see ComponentHooks), and its place in the world's list of each.
    uint8_t m_Hooks = 0xFF;
    int m_HookIndex[3] = {-1, -1, -1};
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_AwakeQueued = false;
    bool m_EnabledCalled = false; // OnEnable ran and OnDisable has not
};

// A component with an enabled switch and timed sequences.
class Behaviour : public Component
{
public:
    bool enabled() const override { return m_Enabled; }
    void SetEnabled(bool _Enabled);

    // Runs the body at once up to its first wait; the returned handle can stop it later.
    SequenceHandle StartSequence(Sequence _Sequence);
    void StopSequence(SequenceHandle& _Handle);
    void StopAllSequences();

private:
    bool m_Enabled = true;
};

// The per-frame hooks a component type overrides, found when the type is added, so that the world steps
// only the components that do something in each.
enum ComponentHook : uint8_t
{
    ComponentHook_FixedUpdate = 1,
    ComponentHook_Update = 2,
    ComponentHook_LateUpdate = 4,
};

template <class T>
struct ComponentHookProbe : T
{
    // A hook counts as overridden unless the type plainly inherits the empty one from Component (a hook
    // this probe cannot see, or a final type, counts as overridden).
    template <class P = ComponentHookProbe>
    static constexpr uint8_t Mask()
    {
        using Empty = void (Component::*)();
        uint8_t mask = 0;
        if constexpr (requires { &P::FixedUpdate; })
            mask |= std::is_same_v<decltype(&P::FixedUpdate), Empty> ? 0 : ComponentHook_FixedUpdate;
        else
            mask |= ComponentHook_FixedUpdate;
        if constexpr (requires { &P::Update; })
            mask |= std::is_same_v<decltype(&P::Update), Empty> ? 0 : ComponentHook_Update;
        else
            mask |= ComponentHook_Update;
        if constexpr (requires { &P::LateUpdate; })
            mask |= std::is_same_v<decltype(&P::LateUpdate), Empty> ? 0 : ComponentHook_LateUpdate;
        else
            mask |= ComponentHook_LateUpdate;
        return mask;
    }
};

template <class T>
constexpr uint8_t ComponentHooks()
{
    if constexpr (std::is_final_v<T>)
        return ComponentHook_FixedUpdate | ComponentHook_Update | ComponentHook_LateUpdate;
    else
        return ComponentHookProbe<T>::Mask();
}
