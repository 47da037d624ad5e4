#pragma once
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UISystem.h"

#include <cstdint>
#include <vector>

// Routes the primary pointer to the interface: one per scene. Each frame it finds the top-most raycast
// target under the pointer (canvases by sorting order, then hierarchy order; branches whose canvas
// groups do not block raycasts are skipped) and sends press, release, click and drag events to the
// handlers above it. Handlers in a group that is not interactable get nothing. A press selects the
// selectable under it (or nothing), which is how text inputs get and lose focus.
//
// A press that goes down on an interface control belongs to the interface: the event system tells
// Input (Input::IsPointerPressOnInterface), and the game leaves that press alone until it goes up. A
// control is anything that takes the pointer (a button, a scroll area, an input field: a component with
// a press, click, drag or select handler), interactable or not, whether the press hits it or a raycast
// target inside it (a button's label). A raycast target that holds controls among its children (the
// panel behind a menu's buttons) counts too, so that a press which just misses a button stays the
// interface's. A plain image that holds none (a veil, the joystick's own base) is no control.
//
// It runs at the very start of the frame, from UISystem::OnFrameBegin (added when missing),
// right after the input system applied the frame's input: game Updates already see this frame's
// clicks, drags and the pointer-over state.
class EventSystem : public Behaviour
{
public:
    static EventSystem* current() { return s_Current; }

    GameObject* currentSelectedGameObject() const { return m_Selected.get(); }
    void SetSelectedGameObject(GameObject* _Object);
    // The pointer was over a raycast target when the frame began.
    bool IsPointerOverGameObject() const { return m_Pointer.hovered.get() != nullptr; }
    GameObject* hoveredGameObject() const { return m_Pointer.hovered.get(); }
    // The hovered object is this one or lies below it.
    bool IsHovering(const GameObject& _Object) const;
    const PointerEventData& pointer() const { return m_Pointer; }
    // Screen pixels the pointer must travel from the press before a drag begins.
    float pixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(float _Pixels) { m_DragThreshold = _Pixels; }

    // Raycast targets under a screen point, top-most first (current layout; no update).
    void RaycastAll(Vector2 _ScreenPoint, std::vector<GameObject*>& _Out);
    GameObject* Raycast(Vector2 _ScreenPoint);

    // One frame of pointer routing; UISystem calls it.
    void Process();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Press(GameObject* _Over);
    void Drag();
    void Release(GameObject* _Over);
    void Collect();

    static EventSystem* s_Current;
    PointerEventData m_Pointer;
    bool m_Pressing = false;
    float m_DragThreshold = 10.0f;
    Ref<GameObject> m_Selected;
    bool m_Selecting = false;
    GameObject* CastFromTop(Vector2 _ScreenPoint, std::vector<GameObject*>* _All);

    std::vector<UIHitTarget> m_Targets;
    std::vector<UIClip> m_Clips;
    std::vector<Canvas*> m_Canvases;
    bool m_Collected = false;         // m_Targets hold the hit targets as of m_CollectedHitCount
    uint64_t m_CollectedHitCount = 0;
    uint64_t m_ClipsChangeCount = 0;  // Canvas::changeCount() when m_Clips were measured
    bool m_HoverKnown = false;       // m_Pointer.hovered was cast since the system was enabled
    uint64_t m_HoverChangeCount = 0; // Canvas::changeCount() at that cast
};
