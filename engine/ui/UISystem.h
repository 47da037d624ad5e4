#pragma once
#include "engine/core/World.h"

// The interface's part of the frame, at its very start: fits the canvases to the screen, lays them out
// and lets the event system route the pointer. It must come after the input system; the first Canvas
// or EventSystem of a world adds it when it is missing.
class UISystem : public WorldSystem
{
public:
    explicit UISystem(World& _World) : m_World(_World) {}
    void OnFrameBegin() override;
    static UISystem& Ensure(World& _World);

private:
    World& m_World;
};
