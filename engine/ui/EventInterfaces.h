#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

// The primary pointer as the event system saw it, handed to every pointer handler.
struct PointerEventData
{
    Vector2 position;      // screen pixels from the bottom-left
    Vector2 delta;         // since the previous frame
    Vector2 pressPosition; // where the press began
    Ref<GameObject> hovered;        // the top-most raycast target under the pointer
    Ref<GameObject> rawPointerPress; // the target hit when the press began
    Ref<GameObject> pointerPress;   // the object that took the press (down, up and click)
    Ref<GameObject> pointerDrag;    // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
};

// Components take pointer events by implementing these. The event system looks for the handler from
// the hit object upwards and calls every enabled component of the first object that has one.
class IPointerDownHandler
{
public:
    virtual void OnPointerDown(const PointerEventData& _Event) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler
{
public:
    virtual void OnPointerUp(const PointerEventData& _Event) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// Down and up on the same object.
class IPointerClickHandler
{
public:
    virtual void OnPointerClick(const PointerEventData& _Event) = 0;

protected:
    ~IPointerClickHandler() = default;
};

// On the press, before the pointer has moved: a drag may follow.
class IInitializePotentialDragHandler
{
public:
    virtual void OnInitializePotentialDrag(const PointerEventData& _Event) = 0;

protected:
    ~IInitializePotentialDragHandler() = default;
};

class IBeginDragHandler
{
public:
    virtual void OnBeginDrag(const PointerEventData& _Event) = 0;

protected:
    ~IBeginDragHandler() = default;
};

class IDragHandler
{
public:
    virtual void OnDrag(const PointerEventData& _Event) = 0;

protected:
    ~IDragHandler() = default;
};

class IEndDragHandler
{
public:
    virtual void OnEndDrag(const PointerEventData& _Event) = 0;

protected:
    ~IEndDragHandler() = default;
};

// The event system's selected object (the text input with focus).
class ISelectHandler
{
public:
    virtual void OnSelect() = 0;

protected:
    ~ISelectHandler() = default;
};

class IDeselectHandler
{
public:
    virtual void OnDeselect() = 0;

protected:
    ~IDeselectHandler() = default;
};
