/*
 * Spawns an edge marker from a template for each registered object, hands it everything it needs
 * to place itself, and keeps it listed until it is unregistered. The screen size is measured once,
 * in Init, and passed to each marker as it registers. Registration therefore has to come after the
 * view has woken.
 */
#include "ui/ScreenMarkerView.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/ScreenMarker.h"

#include <algorithm>

void ScreenMarkerView::Init()
{
    View<ScreenMarkerView>::Init();
    // The whole scale down to the screen, so that the view may sit anywhere below the canvas root.
    if (const RectTransform* rect = RectTransform::Of(gameObject()))
    {
        // A rectangle 1000 wide under a total scale of 0.5 counts as 500 pixels.
        const Vector3 scale = transform().lossyScale();
        m_ScreenSize = {rect->rect().width * scale.x, rect->rect().height * scale.y};
    }
    else
        Log::Error("ScreenMarkerView on \"" + gameObject().name() + "\" has no RectTransform; markers cannot be placed");
}

ScreenMarker* ScreenMarkerView::RegisterCharacter(Transform* _Target, const Color& _Color)
{
    GameObject* copy = Instantiate(m_ScreenMarker, &transform());
    ScreenMarker* marker = copy ? copy->GetComponentInChildren<ScreenMarker>(true) : nullptr;
    if (!marker)
    {
        Log::Error("ScreenMarkerView on \"" + gameObject().name() + "\": m_ScreenMarker \"" + m_ScreenMarker.name() +
                   "\" spawns no ScreenMarker");
        if (copy)
            Destroy(copy);
        return nullptr;
    }
    marker->Init(_Target, _Color, m_ScreenRect.get(), Camera::main(), m_ScreenSize, m_Margins);
    m_ScreenMarkers.push_back(marker);
    return marker;
}

void ScreenMarkerView::UnregisterMarker(ScreenMarker* _Marker)
{
    if (!_Marker)
        return;
    // The sweep also drops empty references, so markers that went away by other means do not pile
    // up.
    std::erase_if(m_ScreenMarkers, [_Marker](const Ref<ScreenMarker>& _M) { return !_M || _M.get() == _Marker; });
    Destroy(&_Marker->gameObject());
}
