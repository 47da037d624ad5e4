#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

// A tappable control: onClick fires when the pointer goes down and up on it while it is interactable.
// It squashes a little while held.
class Button : public Selectable, public IPointerClickHandler
{
public:
    Button() { SetPressedScale(0.92f); }

    Event<> onClick;
    // Every button's click, after its own handlers (the interface's click sound).
    static inline Event<> onAnyClick;

    void OnPointerClick(const PointerEventData& _Event) override;
};
