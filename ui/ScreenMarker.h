#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class Camera;
class Image;
class RectTransform;
class Transform;

// A character's marker at the screen's inner margin, made by ScreenMarkerView: it points at a scene object
// outside a screen area and hides while the object's screen point lies inside it. Not to be confused with
// CustomPackages::ScreenMarker (ui/markers), the hazards' warning arrows that ScreenMarkersManager places.
class ScreenMarker : public Behaviour
{
public:
    // Set by the builder of the marker template.
    Ref<Image> m_MarkerImg;
    Ref<RectTransform> m_MarkerTr;

    // Copied at Init.
    Ref<Transform> m_Target;
    Ref<Camera> m_MainCamera;
    Ref<RectTransform> m_ScreenRect;
    Vector2 m_ScreenSize;  // pixels
    Vector4 m_Margins;     // pixels: x bottom, y top, z left, w right
    bool m_HasFadeDistance = false;
    float m_FadeDistance = 0.0f; // pixels

    void Init(Transform* _Target, const Color& _Color, RectTransform* _ScreenRect, Camera* _MainCamera,
              Vector2 _ScreenSize, Vector4 _Margins);
    // Fades the marker out as the target's screen point goes beyond the margin, fully at this distance.
    void SetFadeDistance(float _FadeDistance);

protected:
    void Update() override;
};
