#pragma once
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "engine/core/Color.h"
#include "ui/View.h"

#include <vector>

class RectTransform;
class ScreenMarker;
class Transform;

// Keeps a marker at the screen's edge for each registered object that leaves a screen area. Its own
// rectangle times its scale stands for the screen in pixels, so it belongs on the canvas root.
class ScreenMarkerView : public View<ScreenMarkerView>
{
public:
    // Set by the builder.
    Template m_ScreenMarker; // carries a ScreenMarker
    Ref<RectTransform> m_ScreenRect;
    Vector4 m_Margins{40.0f, 40.0f, 40.0f, 40.0f}; // pixels: x bottom, y top, z left, w right

    // A new marker that follows _Target in _Color; null (logged) when the template has no ScreenMarker.
    ScreenMarker* RegisterCharacter(Transform* _Target, const Color& _Color);
    void UnregisterMarker(ScreenMarker* _Marker);

    const std::vector<Ref<ScreenMarker>>& markers() const { return m_ScreenMarkers; }
    Vector2 screenSize() const { return m_ScreenSize; }

protected:
    void Init() override;

private:
    std::vector<Ref<ScreenMarker>> m_ScreenMarkers;
    Vector2 m_ScreenSize;
};
