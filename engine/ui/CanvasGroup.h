#pragma once
#include "engine/ui/UIBehaviour.h"

// What the canvas groups above an object (itself included) make of it.
struct CanvasGroupState
{
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Fades and switches input for a whole branch of the interface. Nested groups multiply their alpha
// and combine their switches (all must allow); a group that ignores its parents starts afresh.
class CanvasGroup : public UIBehaviour
{
public:
    CanvasGroup() : UIBehaviour(UIRole_CanvasGroup) {}

    float alpha() const { return m_Alpha; }
    void SetAlpha(float _Alpha) { m_Alpha = Mathf::Clamp01(_Alpha); }
    // The switches change what the pointer may hit: the event system hears of each change.
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool _On) { Switch(m_Interactable, _On); }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool _On) { Switch(m_BlocksRaycasts, _On); }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool _On) { Switch(m_IgnoreParentGroups, _On); }

    // Folds this group into the state inherited from above.
    CanvasGroupState Apply(const CanvasGroupState& _Parent) const;
    // The combined state of every enabled group on the object and its ancestors.
    static CanvasGroupState Evaluate(const GameObject& _Object);

private:
    static void Switch(bool& _Switch, bool _On);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};
