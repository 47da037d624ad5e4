#pragma once
#include "engine/ui/UIBehaviour.h"

// Clips the graphics below it (and its own) to its rectangle's screen box, for drawing and for
// raycasts. A scroll area's viewport carries one.
class RectMask2D : public UIBehaviour
{
public:
    RectMask2D() : UIBehaviour(UIRole_Mask) {}

protected:
    bool ShapesHits() const override { return true; }
};
