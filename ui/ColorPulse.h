#pragma once
#include "engine/core/Color.h"
#include "engine/core/Sequence.h"

#include <functional>

// An endless two-half colour pulse: _From to _To, then back, each half taking _HalfPulseSeconds of game
// time. _From and _To are read every frame, so they must outlive the sequence (fields of its owner).
Sequence ColorPulse(std::function<void(const Color&)> _Apply, const Color& _From, const Color& _To,
                    float _HalfPulseSeconds);
