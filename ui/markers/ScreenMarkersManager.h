#pragma once
// Interface agreed between the hazards and the marker manager; the implementation fills the rest.
#include "core/GamePhase.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "ui/markers/Margin.h"
#include "util/SingletonMB.h"

#include <vector>

class Camera;
class Canvas;
class Component;
class FSMManager;
class GameObject;
class RectTransform;
class Transform;

namespace CustomPackages
{
class ScreenMarker;

// Warnings at the screen's inner margin for hazards out of view: one marker per registered target,
// placed each frame at the margin point nearest to where the target projects, turned towards it and
// faded in while the target is off screen and low enough, growing and brightening as it comes down.
// Also the one warning beside the user's character for the titan's sweep. Lives under a screen canvas.
class ScreenMarkersManager : public SingletonMB<ScreenMarkersManager>
{
public:
    // Set with the scene.
    Ref<Camera> m_Cam;            // the main camera when left empty
    Template m_MarkerPrefab;      // its root carries a ScreenMarker, an Image (or a child one) and a CanvasGroup
    float m_SwipeWarningRadius = 0.0f;
    Ref<RectTransform> m_UIContainer; // where the sweep marker is placed; the manager's own rectangle when empty
    Template m_MarkerSwipePrefab;
    std::vector<Margin> m_Margins;
    bool showMargins = true; // editor display only
    float m_ShowDistance = 100.0f;
    float m_ShowDuration = 0.3f;
    float m_FadeDistance = 20.0f;
    bool m_UseAlphaFade = true;
    float m_MinAlphaValue = 0.3f;
    bool m_UseScaleFade = true;
    float m_MinScaleValue = 0.2f;

    // One marker follows the target at the screen's margin while it exists.
    void AddTarget(Transform* _Target);
    // Removes the first marker of the target; warns when it has none.
    void RemoveTarget(Transform* _Target);
    // The warning beside the user's character for the titan's sweep.
    void CreateSwipeTarget();
    void MoveSwipeTarget(const Component* _Swipe);
    void ClearSwipeTarget();

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    // Reads the margins and the screen again (each frame, so a resize applies at once).
    void Init();
    void ScreenMarkerUpdate();

    const std::vector<Ref<ScreenMarker>>& Markers() const { return m_Markers; }
    Rect marginRect() const { return m_MarginRect; }
    Vector2 screenSize() const { return m_ScreenSize; }
    GameObject* swipeMarker() const { return m_MarkerSwipeInstance.get(); }
    bool showSwipeMarker() const { return m_ShowSwipeMarker; }
    Vector3 playerPos() const { return m_PlayerPos; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateMarker(ScreenMarker& _Marker, const Camera& _Camera);
    float CanvasScale() const;

    static constexpr int c_RoomForMarkers = 32;

    std::vector<Ref<ScreenMarker>> m_Markers;
    Vector2 m_ScreenSize;
    Rect m_MarginRect;
    Ref<Canvas> m_Canvas;
    Ref<FSMManager> m_FSMManager;
    Vector3 m_PlayerPos;
    Ref<RectTransform> m_UITarget;
    Ref<GameObject> m_MarkerSwipeInstance;
    bool m_ShowSwipeMarker = true;
};
} // namespace CustomPackages
