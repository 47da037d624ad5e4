#pragma once
#include "titan/FallingObject.h"

// A rock dropped by the match manager: lands at height 0 and starts an uncharged wave there.
class Rock : public FallingObject
{
protected:
    float LandingHeight() const override { return 0.0f; }
    void OnLanded(Vector3 _Ground) override;
};
