#pragma once
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// A named node of the scene: a transform, a tag, a layer, an active switch and components.
class GameObject final : public Object
{
public:
    const std::string& name() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string _Tag) { m_Tag = std::move(_Tag); }
    bool CompareTag(const std::string& _Tag) const { return m_Tag == _Tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int _Layer)
    {
        if (_Layer == m_Layer)
            return;
        m_Layer = _Layer;
        m_Transform->TellWatchers();
    }
    // Sets the layer of the whole hierarchy below too.
    void SetLayerRecursively(int _Layer);

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool _Active);

    Transform& transform() const { return *m_Transform; }
    World& world() const { return *m_World; }

    // Creates, attaches and (outside a template build) awakens the component.
    template <class T, class... Args>
    T& AddComponent(Args&&... _Args);

    // The first live component that is a T, in component order. The answer is remembered per type until
    // the component list changes, so repeated look-ups cost no casts.
    template <class T>
    T* GetComponent() const
    {
        const void* type = LookupKey<T>();
        for (const Lookup& lookup : m_Lookups)
            if (lookup.type == type)
                return static_cast<T*>(lookup.found);
        T* found = nullptr;
        for (const auto& c : m_Components)
            if (c->IsAlive())
                if (T* t = dynamic_cast<T*>(c.get()))
                {
                    found = t;
                    break;
                }
        Remember(type, found);
        return found;
    }
    template <class T>
    void GetComponents(std::vector<T*>& _Out) const
    {
        for (const auto& c : m_Components)
            if (c->IsAlive())
                if (T* t = dynamic_cast<T*>(c.get()))
                    _Out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool _IncludeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& _Out, bool _IncludeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
    // Changes whenever a component is added or removed.
    uint64_t componentsVersion() const { return m_ComponentsVersion; }

private:
    friend class World;
    friend class TemplatePool;
    GameObject() = default;
    Component& Attach(std::unique_ptr<Component> _Component);
    // Also when the components die with the object, so that a remembered answer is always a live one.
    void ComponentsChanged()
    {
        ++m_ComponentsVersion;
        for (Lookup& lookup : m_Lookups)
            lookup = {};
    }

    // One address per looked-up type.
    template <class T>
    static const void* LookupKey()
    {
        static const char key = 0;
        return &key;
    }
    struct Lookup
    {
        const void* type = nullptr;
        void* found = nullptr; // the component as the looked-up type; null: there is none
    };
    void Remember(const void* _Type, void* _Found) const;

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    World* m_World = nullptr;
    size_t m_ObjectIndex = 0;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    uint64_t m_ComponentsVersion = 1;
    // The last few types looked up, kept in the object itself; the oldest makes room for a new one.
    mutable Lookup m_Lookups[4];
    mutable uint8_t m_NextLookup = 0;
    mutable bool m_ActiveInHierarchy = false; // as of m_ActivityEpoch
    mutable uint64_t m_ActivityEpoch = 0;     // the world's epoch it was worked out in; 0: never
    int m_PoolShelf = -1;       // a TemplatePool copy: its template's shelf there
    bool m_PoolWaiting = false; // given back to its pool and not taken since
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... _Args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(_Args)...);
    T& ref = *component;
    static constexpr uint8_t c_Hooks = ComponentHooks<T>();
    static_cast<Component&>(ref).m_Hooks = c_Hooks;
    Attach(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponentInChildren(bool _IncludeInactive) const
{
    if (!_IncludeInactive && !activeInHierarchy())
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (Transform* child : m_Transform->children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(_IncludeInactive))
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& _Out, bool _IncludeInactive) const
{
    if (!_IncludeInactive && !activeInHierarchy())
        return;
    GetComponents<T>(_Out);
    for (Transform* child : m_Transform->children())
        child->gameObject().GetComponentsInChildren<T>(_Out, _IncludeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = m_Transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>())
            return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool _IncludeInactive) const
{
    return m_GameObject->GetComponentInChildren<T>(_IncludeInactive);
}
template <class T>
T* Component::GetComponentInParent() const
{
    return m_GameObject->GetComponentInParent<T>();
}
