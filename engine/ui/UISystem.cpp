/*
 * Updates the canvases before the current event system, if active and of this world, processes
 * input; Ensure reuses a system the world already has.
 */
#include "engine/ui/UISystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

void UISystem::OnFrameBegin()
{
    Canvas::UpdateCanvases(m_World);
    EventSystem* events = EventSystem::current();
    if (events && &events->world() == &m_World && events->isActiveAndEnabled())
        events->Process();
}

UISystem& UISystem::Ensure(World& _World)
{
    if (UISystem* system = _World.GetSystem<UISystem>())
        return *system;
    return _World.AddSystem<UISystem>(_World);
}
