#include "engine/ui/Graphic.h"

bool Graphic::Raycast(Vector2 _ScreenPoint) const
{
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), _ScreenPoint);
}
