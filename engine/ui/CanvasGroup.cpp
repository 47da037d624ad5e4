#include "engine/ui/CanvasGroup.h"

#include "engine/ui/Canvas.h"

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& _Parent) const
{
    if (m_IgnoreParentGroups)
        return {m_Alpha, m_Interactable, m_BlocksRaycasts};
    return {_Parent.alpha * m_Alpha, _Parent.interactable && m_Interactable, _Parent.blocksRaycasts && m_BlocksRaycasts};
}

CanvasGroupState CanvasGroup::Evaluate(const GameObject& _Object)
{
    // Walk upwards, folding in each group; stop at one that ignores its parents.
    CanvasGroupState state;
    for (const Transform* t = &_Object.transform(); t; t = t->parent())
    {
        const RectTransform* rt = RectTransform::Of(t->gameObject());
        if (!rt)
            continue;
        for (const UIBehaviour* c : rt->uiComponents())
            if (c->HasRole(UIRole_CanvasGroup) && c->IsAlive() && c->enabled())
            {
                const auto* group = static_cast<const CanvasGroup*>(c);
                state.alpha *= group->m_Alpha;
                state.interactable = state.interactable && group->m_Interactable;
                state.blocksRaycasts = state.blocksRaycasts && group->m_BlocksRaycasts;
                if (group->m_IgnoreParentGroups)
                    return state;
            }
    }
    return state;
}

void CanvasGroup::Switch(bool& _Switch, bool _On)
{
    if (_Switch == _On)
        return;
    _Switch = _On;
    Canvas::MarkInterfaceChanged();
}
