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

    void OnPointerClick(const PointerEventData& _Event) override;
};
