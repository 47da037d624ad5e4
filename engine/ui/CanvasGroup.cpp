#include "engine/ui/CanvasGroup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace
{
// Active, enabled raycast targets at or below the node: what the event system holds of the branch.
bool HoldsRaycastTarget(const Transform& _Node)
{
    const GameObject& go = _Node.gameObject();
    if (!go.activeSelf())
        return false;
    if (const RectTransform* rt = RectTransform::Of(go))
        for (const UIBehaviour* c : rt->uiComponents())
            if (c->HasRole(UIRole_Graphic) && c->IsAlive() && c->enabled() &&
                static_cast<const Graphic*>(c)->raycastTarget())
                return true;
    for (const Transform* child : _Node.children())
        if (HoldsRaycastTarget(*child))
            return true;
    return false;
}
} // namespace

CanvasGroup::CanvasGroup() : UIBehaviour(UIRole_CanvasGroup)
{
    MarkChainsChanged();
    ++s_SwitchesVersion;
    // Chains must hear of re-parentings from the first group on, with or without a canvas.
    Canvas::WatchHierarchy();
}

CanvasGroup::~CanvasGroup()
{
    MarkChainsChanged();
    ++s_SwitchesVersion;
}

void CanvasGroup::Awake()
{
    // Waking gives the object its rectangle, through which the chains find the group.
    UIBehaviour::Awake();
    MarkChainsChanged();
    ++s_SwitchesVersion;
}

void CanvasGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    ++s_SwitchesVersion;
}

void CanvasGroup::OnDisable()
{
    UIBehaviour::OnDisable();
    ++s_SwitchesVersion;
}

bool CanvasGroup::ShapesHits() const { return HoldsRaycastTarget(transform()); }

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& _Parent) const
{
    if (m_IgnoreParentGroups)
        return {m_Alpha, m_Interactable, m_BlocksRaycasts};
    return {_Parent.alpha * m_Alpha, _Parent.interactable && m_Interactable, _Parent.blocksRaycasts && m_BlocksRaycasts};
}

bool CanvasGroup::FoldInto(CanvasGroupState& _State) const
{
    if (!IsAlive() || !enabled())
        return false;
    _State.alpha *= m_Alpha;
    _State.interactable = _State.interactable && m_Interactable;
    _State.blocksRaycasts = _State.blocksRaycasts && m_BlocksRaycasts;
    return m_IgnoreParentGroups;
}

template <class Visit>
void CanvasGroup::VisitGroupsAbove(const GameObject& _Object, Visit&& _Visit)
{
    for (const Transform* t = &_Object.transform(); t; t = t->parent())
    {
        const RectTransform* rt = RectTransform::Of(t->gameObject());
        if (!rt)
            continue;
        for (const UIBehaviour* c : rt->uiComponents())
            if (c->HasRole(UIRole_CanvasGroup) && !_Visit(*static_cast<const CanvasGroup*>(c)))
                return;
    }
}

CanvasGroupState CanvasGroup::Evaluate(const GameObject& _Object)
{
    // Walk upwards, folding in each group; stop at one that ignores its parents.
    CanvasGroupState state;
    VisitGroupsAbove(_Object, [&](const CanvasGroup& _Group) { return !_Group.FoldInto(state); });
    return state;
}

void CanvasGroup::Switch(bool& _Switch, bool _On)
{
    if (_Switch == _On)
        return;
    _Switch = _On;
    ++s_SwitchesVersion;
    Canvas::MarkHitTargetsChanged();
}

CanvasGroupState CanvasGroupChain::Evaluate(const GameObject& _Object)
{
    if (m_Version != CanvasGroup::chainsVersion())
    {
        // Every group up to the top: one that ignores its parents now may stop doing so later.
        m_Groups.clear();
        CanvasGroup::VisitGroupsAbove(_Object, [&](const CanvasGroup& _Group) {
            m_Groups.push_back(&_Group);
            return true;
        });
        m_Version = CanvasGroup::chainsVersion();
    }
    CanvasGroupState state;
    for (const CanvasGroup* group : m_Groups)
        if (group->FoldInto(state))
            break;
    return state;
}

bool CanvasGroupChain::Interactable(const GameObject& _Object, bool _Active)
{
    // The groups above an active object lie on active objects, whose switches never change unheard: a
    // group switched on or off while its object is hidden tells no one.
    if (!_Active)
        return Evaluate(_Object).interactable;
    if (m_InteractableChains != CanvasGroup::chainsVersion() ||
        m_InteractableSwitches != CanvasGroup::switchesVersion())
    {
        m_Interactable = Evaluate(_Object).interactable;
        m_InteractableChains = CanvasGroup::chainsVersion();
        m_InteractableSwitches = CanvasGroup::switchesVersion();
    }
    return m_Interactable;
}
