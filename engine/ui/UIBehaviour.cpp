#include "engine/ui/UIBehaviour.h"

#include "engine/ui/Canvas.h"

UIBehaviour::~UIBehaviour()
{
    // Freed after the frame it died in: the event system must not keep a pointer to it past that.
    if (HasRole(UIRole_Graphic) || HasRole(UIRole_CanvasGroup) || HasRole(UIRole_Mask))
        Canvas::MarkHitTargetsChanged();
}

void UIBehaviour::OnEnable()
{
    MarkLayoutForRebuild();
    if (ShapesHits())
        Canvas::MarkHitTargetsChanged(transform());
}

void UIBehaviour::OnDisable()
{
    MarkLayoutForRebuild();
    if (ShapesHits())
        Canvas::MarkHitTargetsChanged(transform());
}

void UIBehaviour::MarkLayoutForRebuild() const { Canvas::MarkLayoutForRebuild(transform()); }
