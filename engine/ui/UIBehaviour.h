#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

// What a toolkit component is, so that the per-frame walks over the interface can sort components
// without a dynamic_cast each.
enum UIRole : uint32_t
{
    UIRole_Graphic = 1u << 0,
    UIRole_Text = 1u << 1,
    UIRole_Image = 1u << 2,
    UIRole_CanvasGroup = 1u << 3,
    UIRole_Mask = 1u << 4,
    UIRole_Selectable = 1u << 5,
    UIRole_LayoutGroup = 1u << 6,
    UIRole_SizeFitter = 1u << 7,
    UIRole_LayoutElement = 1u << 8,
};

// Base of the toolkit's components: each lives on an object with a RectTransform (added when missing).
class UIBehaviour : public Behaviour
{
public:
    RectTransform& rectTransform() const
    {
        if (RectTransform* rt = m_RectTransform.get())
            return *rt;
        RectTransform& rt = RectTransform::Require(gameObject());
        m_RectTransform = &rt;
        return rt;
    }
    uint32_t uiRoles() const { return m_Roles; }
    bool HasRole(UIRole _Role) const { return (m_Roles & _Role) != 0; }

    ~UIBehaviour() override;

protected:
    explicit UIBehaviour(uint32_t _Roles = 0) : m_Roles(_Roles) {}
    void Awake() override { rectTransform(); }
    // A component switched on or off may change the sizes its object offers to the layout and what the
    // pointer hits: the canvas above is marked for a rebuild, and the hit targets as changed when the
    // component shapes them.
    void OnEnable() override;
    void OnDisable() override;
    // Whether showing or hiding this component changes what the pointer may hit: raycast targets,
    // the groups and the masks over them.
    virtual bool ShapesHits() const { return false; }
    // The same for a change of a layout input while the component stays on.
    void MarkLayoutForRebuild() const;
    template <class T>
    void SetLayoutInput(T& _Field, const T& _Value)
    {
        _Field = _Value;
        MarkLayoutForRebuild();
    }

private:
    uint32_t m_Roles;
    mutable Ref<RectTransform> m_RectTransform;
};

// The toolkit components of an object in component order, each with one role, for the walks.
template <class T>
T* FirstUIComponent(const RectTransform& _Rect, UIRole _Role, bool _EnabledOnly = true)
{
    for (UIBehaviour* c : _Rect.uiComponents())
        if (c->HasRole(_Role) && c->IsAlive() && (!_EnabledOnly || c->enabled()))
            return static_cast<T*>(c);
    return nullptr;
}
template <class T>
T* FirstUIComponent(const GameObject& _Object, UIRole _Role, bool _EnabledOnly = true)
{
    const RectTransform* rt = RectTransform::Of(_Object);
    return rt ? FirstUIComponent<T>(*rt, _Role, _EnabledOnly) : nullptr;
}
