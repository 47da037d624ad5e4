/*
 * Tests screen points against a graphic's rectangle and reports a changed raycast flag so that hit
 * targets are collected again.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

bool Graphic::Raycast(Vector2 _ScreenPoint) const
{
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), _ScreenPoint);
}

void Graphic::SetRaycastTarget(bool _On)
{
    if (m_RaycastTarget == _On)
        return;
    m_RaycastTarget = _On;
    Canvas::MarkHitTargetsChanged();
}
