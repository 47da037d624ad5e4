#pragma once
#include "engine/ui/UIBehaviour.h"

#include <cstdint>
#include <vector>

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
    CanvasGroup();
    ~CanvasGroup() override;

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

    // Which groups lie above which objects may have changed: a group made, woken or freed, a rectangle
    // freed, a parent changed. Read through CanvasGroupChain.
    static void MarkChainsChanged() { ++s_ChainsVersion; }
    static uint64_t chainsVersion() { return s_ChainsVersion; }
    // Grows whenever a group's switches may have changed: set, or the group switched on or off.
    static uint64_t switchesVersion() { return s_SwitchesVersion; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A group over no raycast target changes nothing the pointer may hit (a warning marker's fade).
    bool ShapesHits() const override;

private:
    friend class CanvasGroupChain;
    static void Switch(bool& _Switch, bool _On);
    // Folds this group in on the way up from the object; true when the walk stops here.
    bool FoldInto(CanvasGroupState& _State) const;
    // Calls _Visit with every group component on the object and its ancestors, from the object up.
    template <class Visit>
    static void VisitGroupsAbove(const GameObject& _Object, Visit&& _Visit);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
    static inline uint64_t s_ChainsVersion = 1;
    static inline uint64_t s_SwitchesVersion = 1;
};

// CanvasGroup::Evaluate for one object that asks every frame (a control): the groups above it are
// found once, and only their switches and alpha are read at each call, until the chains change.
class CanvasGroupChain
{
public:
    CanvasGroupState Evaluate(const GameObject& _Object);
    // Evaluate(_Object).interactable, kept until a group's switches or the chains change, for an object
    // the caller knows to be active in the hierarchy (_Active) or not.
    bool Interactable(const GameObject& _Object, bool _Active);

private:
    uint64_t m_Version = 0; // CanvasGroup::chainsVersion() when m_Groups were found; 0: never
    std::vector<const CanvasGroup*> m_Groups; // from the object up, in component order on each object
    uint64_t m_InteractableChains = 0, m_InteractableSwitches = 0; // the versions m_Interactable is from
    bool m_Interactable = true;
};
