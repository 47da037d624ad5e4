#pragma once
// A screen of 540 x 960 pixels (canvas scale 0.5) seen through a camera at (0, 95, -200) looking along
// +z: at z = 0 the view spans about x in [-65, 65] and y in [-20, 210]. A marker manager stretched over
// the canvas, with a marker template (arrow image, label, canvas group) and a sweep marker template.
// The phase machine and, on request, a match with the user's character come from the match fixture.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/match/MatchManagerFixture.h"
#include "ui/markers/ScreenMarker.h"
#include "ui/markers/ScreenMarkersManager.h"
#include "ui/markers/Target.h"

using CustomPackages::Margin;
using CustomPackages::MarginSide;
using CustomPackages::MarginType;
using CustomPackages::ScreenMarker;
using CustomPackages::ScreenMarkersManager;

inline constexpr Color c_ArrowColor{0.2f, 0.4f, 0.6f, 1.0f};

struct MarkerParts
{
    bool image = true;
    bool group = true;
    bool marker = true;
};

inline Template MarkerTemplate(MarkerParts _Parts = {})
{
    return Template("Marker", [_Parts](World& _World) -> GameObject& {
        GameObject& root = CreateUIObject(_World, "Marker");
        if (_Parts.group)
            root.AddComponent<CanvasGroup>();
        if (_Parts.image)
        {
            GameObject& arrow = CreateUIObject(_World, "Arrow", &root.transform());
            arrow.AddComponent<Image>().SetColor(c_ArrowColor);
        }
        GameObject& label = CreateUIObject(_World, "Label", &root.transform());
        label.transform().SetLocalPosition({0.0f, 60.0f, 0.0f});
        Text& text = label.AddComponent<Text>();
        if (_Parts.marker)
        {
            ScreenMarker& marker = root.AddComponent<ScreenMarker>();
            marker.m_Text = &text;
            marker.m_TextTr = RectTransform::Of(label);
            marker.m_FromColor = Color::white();
            marker.m_ToColor = Color::red();
        }
        return root;
    });
}

inline Template SwipeMarkerTemplate()
{
    return Template("SwipeMarker", [](World& _World) -> GameObject& {
        GameObject& root = CreateUIObject(_World, "SwipeMarker");
        root.AddComponent<Image>();
        return root;
    });
}

class MarkersFixture : public MatchManagerFixture
{
protected:
    static constexpr Vector3 c_CameraPosition{0.0f, 95.0f, -200.0f};

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    ScreenMarkersManager* markers = nullptr;

    void SetUp() override
    {
        MatchManagerFixture::SetUp();
        GameObject& cam = world().CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition(c_CameraPosition);
        camera = &cam.AddComponent<Camera>();

        GameObject& canvasObject = CreateUIObject(world(), "Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();

        world().BeginBuild();
        GameObject& manager = CreateUIObject(world(), "ScreenMarkers", &canvasObject.transform());
        RectTransform::Of(manager)->Stretch();
        markers = &manager.AddComponent<ScreenMarkersManager>();
        markers->m_MarkerPrefab = MarkerTemplate();
        markers->m_MarkerSwipePrefab = SwipeMarkerTemplate();
        markers->m_SwipeWarningRadius = 4.0f;
        world().EndBuild();
    }

    Transform& MakeTarget(const std::string& _Name, Vector3 _Position)
    {
        Transform& t = world().CreateGameObject(_Name).transform();
        t.SetPosition(_Position);
        return t;
    }
    ScreenMarker& MarkerOf(int _Index) { return *markers->Markers().at(static_cast<size_t>(_Index)).get(); }
    // Where the marker's downward side points, on screen.
    static Vector2 Pointing(const Transform& _T) { return (_T.rotation() * Vector3::down()).xy(); }
};
