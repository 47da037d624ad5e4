#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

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
