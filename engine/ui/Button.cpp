/*
 * Drops clicks on an inactive or non-interactable button, raising neither event.
 */
#include "engine/ui/Button.h"

void Button::OnPointerClick(const PointerEventData& /*_Event*/)
{
    if (isActiveAndEnabled() && IsInteractable())
    {
        onClick.Raise();
        onAnyClick.Raise();
    }
}
