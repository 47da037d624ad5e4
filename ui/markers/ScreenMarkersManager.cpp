/*
 * Puts warnings at the screen's margin for targets that are out of view. AddTarget spawns a marker
 * for a target and files it; each Update first reads the screen and margins again, then places,
 * turns and fades the markers against that fresh rectangle. RemoveTarget takes a marker off the
 * list and hands its object back to the world. The sweep marker runs apart from that list through
 * its own create, move and clear calls. The end phases of the game switch it off, and only Awake
 * switches it on again.
 */
#include "ui/markers/ScreenMarkersManager.h"

#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/markers/ScreenMarker.h"

namespace CustomPackages
{
namespace
{
// Height added to a target's y before it is compared with the show and fade distances.
constexpr float c_HeightOffset = 3.0f;

// The turn about the view axis that brings a marker's downward side onto _Direction.
Quaternion PointDownTowards(Vector2 _Direction, float _ExtraDegrees = 0.0f)
{
    // A direction of (1, 0) gives +90 degrees, and a z turn of 90 swings (0, -1) onto (1, 0).
    const float angle = Vector3::SignedAngle(Vector3::down(), {_Direction.x, _Direction.y, 0.0f}, Vector3::forward());
    return Quaternion::Euler(0.0f, 0.0f, angle + _ExtraDegrees);
}

std::string NameOf(const Transform* _Target) { return _Target ? _Target->gameObject().name() : "null"; }
} // namespace

void ScreenMarkersManager::Awake()
{
    m_Canvas = GetComponentInParent<Canvas>();
    if (!m_Canvas)
        Log::Error("ScreenMarkersManager \"" + gameObject().name() +
                   "\" is not under a Canvas; its margins are read at scale 1 and its markers are not drawn");
    m_FSMManager = FSMManager::Instance();
    // OnDestroy removes this same pair of object and method, so the two calls must change
    // together.
    FSMManager::onGamePhaseChanged.Add(this, &ScreenMarkersManager::OnGamePhaseChanged);
    // Every falling object and blow in play at once has a marker: filing one allocates nothing.
    m_Markers.reserve(c_RoomForMarkers);
    m_ShowSwipeMarker = true;
}

void ScreenMarkersManager::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Remove(this, &ScreenMarkersManager::OnGamePhaseChanged);
}

void ScreenMarkersManager::Start() { Init(); }

void ScreenMarkersManager::Update()
{
    Init();
    ScreenMarkerUpdate();
}

// Only the x scale is read, so the canvas is taken to be scaled evenly.
float ScreenMarkersManager::CanvasScale() const { return m_Canvas ? m_Canvas->transform().localScale().x : 1.0f; }

void ScreenMarkersManager::Init()
{
    m_ScreenSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const float canvasScale = CanvasScale();
    // Margins on the same side add up: two on the left worth 20 and 30 pixels move the left edge
    // in by 50.
    float sides[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // by MarginSide
    for (const Margin& margin : m_Margins)
    {
        const int side = static_cast<int>(margin.marginSide());
        // A side outside the four known values is skipped, as it would index past the array.
        if (side >= 0 && side < 4)
            sides[side] += margin.GetValue(canvasScale, m_ScreenSize);
    }
    const float left = sides[static_cast<int>(MarginSide::LEFT)];
    const float top = sides[static_cast<int>(MarginSide::TOP)];
    const float right = sides[static_cast<int>(MarginSide::RIGHT)];
    const float bottom = sides[static_cast<int>(MarginSide::BOTTOM)];
    // Position and size, with y counted from the bottom. On a 1000 x 800 screen with left and
    // right 50, top 40 and bottom 60 this is {50, 60, 900, 700}, so x runs from 50 to 950 and y
    // from 60 to 760.
    m_MarginRect = {left, bottom, m_ScreenSize.x - left - right, m_ScreenSize.y - bottom - top};
    // A camera set with the scene is kept. While there is none, the lookup is tried again each
    // frame, because Update calls Init.
    if (!m_Cam)
        m_Cam = Camera::main();
}

void ScreenMarkersManager::ScreenMarkerUpdate()
{
    const Camera* camera = m_Cam.get();
    if (!camera)
        return;
    // Entries whose marker has gone are passed over but stay in the list; only RemoveTarget
    // shortens it.
    for (size_t i = 0; i < m_Markers.size(); ++i)
        if (ScreenMarker* marker = m_Markers[i].get())
            UpdateMarker(*marker, *camera);
}

void ScreenMarkersManager::UpdateMarker(ScreenMarker& _Marker, const Camera& _Camera)
{
    const Transform* target = _Marker.Target();
    if (!target)
    {
        // The target went without being removed: nothing left to point at.
        _Marker.Hide(m_ShowDuration);
        return;
    }
    const Vector3 p = target->position();
    const Transform& cam = _Camera.transform();
    // A negative dot product means more than 90 degrees between the view axis and the line to the
    // target.
    const bool behind = Vector3::Dot(cam.forward(), (p - cam.position()).normalized()) < 0.0f;

    const Vector3 projected = _Camera.WorldToScreenPoint(p);
    Vector2 s{projected.x, projected.y};
    if (behind)
    {
        // A point behind the camera projects mirrored: flip it back across the margin rectangle and put
        // it on the bottom edge, the side nearest to the user.
        s = {m_MarginRect.xMin() + m_MarginRect.xMax() - s.x, 0.0f};
    }
    // Taken from the screen's centre to the point before clamping, so the marker keeps the
    // target's true bearing even when its own position is held at a corner.
    const Vector2 dir = (s - m_ScreenSize * 0.5f).normalized();
    const float height = p.y + c_HeightOffset;

    // Both conditions must hold: out of the margin rectangle (or behind the camera), and low
    // enough. With a show distance of 100, a target at y 96 compares as 99 and may be shown, one
    // at y 97 compares as 100 and is not.
    if (!((behind || !m_MarginRect.Contains(s)) && height < m_ShowDistance))
    {
        _Marker.Hide(m_ShowDuration);
        return;
    }
    // Show and Hide are called on every frame their case holds, not just on the change, so both
    // must bear repeated calls.
    _Marker.Show(m_ShowDuration);
    Transform& t = _Marker.transform();
    // Clamping moves the point to the margin: with x from 50 to 950, a projection at 1200 lands on
    // 950. The 0 set for a target behind the camera rises to yMin here.
    t.SetPosition({Mathf::Clamp(s.x, m_MarginRect.xMin(), m_MarginRect.xMax()),
                   Mathf::Clamp(s.y, m_MarginRect.yMin(), m_MarginRect.yMax()), 0.0f});
    t.SetRotation(PointDownTowards(dir));

    // 0 at or below the fade distance, 1 at the show distance.
    const float range = m_ShowDistance - m_FadeDistance;
    // With show distance 100 and fade distance 20, a height of 60 gives 40 / 80 = 0.5. A minimum
    // alpha of 0.3 then yields 0.65 and a minimum scale of 0.2 yields 0.6. When the range is not
    // positive the fade becomes a step, which avoids dividing by zero.
    const float f = range > 0.0f ? Mathf::Clamp01((height - m_FadeDistance) / range) : (height > m_FadeDistance ? 1.0f : 0.0f);
    if (m_UseAlphaFade && _Marker.GetImage())
    {
        Color c = _Marker.GetImage()->color();
        c.a = 1.0f + (m_MinAlphaValue - 1.0f) * f;
        _Marker.SetColor(c);
    }
    if (m_UseScaleFade)
    {
        const float scale = 1.0f + (m_MinScaleValue - 1.0f) * f;
        // z stays 1: a flat z scale would make the marker's matrix singular for the pointer's hit tests.
        t.SetLocalScale({scale, scale, 1.0f});
    }
}

// The list is not searched for the target first, so adding one twice makes two markers, and each
// needs its own RemoveTarget.
void ScreenMarkersManager::AddTarget(Transform* _Target)
{
    if (!_Target)
    {
        Log::Error("ScreenMarkersManager: AddTarget was given no target; no marker made");
        return;
    }
    if (!m_MarkerPrefab)
    {
        Log::Error("ScreenMarkersManager \"" + gameObject().name() + "\": m_MarkerPrefab is empty; no marker for \"" +
                   NameOf(_Target) + "\"");
        return;
    }
    GameObject* copy = world().Spawn(m_MarkerPrefab, &transform());
    ScreenMarker* marker = copy ? copy->GetComponent<ScreenMarker>() : nullptr;
    if (!marker)
        Log::Error("ScreenMarkersManager: the marker template \"" + m_MarkerPrefab.name() +
                   "\" has no ScreenMarker; no marker for \"" + NameOf(_Target) + "\"");
    if (!marker || !marker->Init(_Target))
    {
        if (copy)
            world().Destroy(copy); // a broken copy is not kept for later
        return;
    }
    // Reached only after Init has accepted the target, so a copy that failed never enters the
    // list.
    m_Markers.emplace_back(marker);
}

void ScreenMarkersManager::RemoveTarget(Transform* _Target)
{
    // A null target skips the search and ends in the warning. Without that test it would match a
    // marker whose own target has gone.
    for (auto it = m_Markers.begin(); _Target && it != m_Markers.end(); ++it)
    {
        ScreenMarker* marker = it->get();
        if (marker && marker->Target() == _Target)
        {
            // The erase invalidates the iterator, hence the marker pointer fetched beforehand and
            // the return right after.
            m_Markers.erase(it);
            world().Recycle(marker->gameObject());
            return;
        }
    }
    Log::Warning("Trying to remove the marker for" + NameOf(_Target) + "but no marker was found");
}

void ScreenMarkersManager::CreateSwipeTarget()
{
    if (!m_ShowSwipeMarker)
        return;
    if (!m_MarkerSwipePrefab)
    {
        Log::Error("ScreenMarkersManager \"" + gameObject().name() + "\": m_MarkerSwipePrefab is empty; no sweep marker");
        return;
    }
    // One sweep marker at a time: a second one would be left behind, never cleared.
    ClearSwipeTarget();
    GameObject* copy = world().Spawn(m_MarkerSwipePrefab, &transform());
    if (!copy)
        return;
    // Kept even when the copy has no RectTransform, so ClearSwipeTarget can still recycle it;
    // MoveSwipeTarget leaves such a marker alone.
    m_MarkerSwipeInstance = copy;
    m_UITarget = RectTransform::Of(*copy);
    if (!m_UITarget)
        Log::Error("ScreenMarkersManager: the sweep marker template \"" + m_MarkerSwipePrefab.name() +
                   "\" has no RectTransform; the marker stays where it was made");
}

void ScreenMarkersManager::MoveSwipeTarget(const Component* _Swipe)
{
    if (!m_ShowSwipeMarker || !_Swipe || !m_UITarget)
        return;
    IGameManager* game = IGameManager::Instance();
    const Transform* player = game ? game->GetPlayerTransform() : nullptr;
    const Camera* camera = Camera::main();
    if (!player || !camera)
        return;
    m_PlayerPos = player->position();
    Vector3 n = m_PlayerPos - _Swipe->transform().position();
    // Height is dropped before normalizing so that n has full length on the ground. A sweep at (0,
    // 5, 0) and a player at (3, 0, 4) give (0.6, 0, 0.8).
    n.y = 0.0f;
    n.Normalize();
    // World x and z stand for screen x and y. The extra 180 degrees turn the marker's downward
    // side from n to -n, towards the sweep.
    m_UITarget->transform().SetRotation(PointDownTowards({n.x, n.z}, 180.0f));

    // The warning point lies on the sweep's side of the player: with the numbers above and a
    // radius of 2 it is (1.8, 0, 2.4).
    const Vector3 warning = m_PlayerPos - n * m_SwipeWarningRadius;
    const Vector3 v = camera->WorldToViewportPoint(warning);
    const RectTransform* container = m_UIContainer ? m_UIContainer.get() : RectTransform::Of(gameObject());
    if (!container)
        return;
    const Rect r = container->rect();
    // Viewport coordinates run from 0 to 1 and the anchored position is an offset from the centre:
    // 0.75 across a width of 1000 becomes 250.
    m_UITarget->SetAnchoredPosition({v.x * r.width - r.width * 0.5f, v.y * r.height - r.height * 0.5f});
}

void ScreenMarkersManager::ClearSwipeTarget()
{
    if (GameObject* marker = m_MarkerSwipeInstance.get())
        world().Recycle(*marker);
    // Emptying both references makes a second clear do nothing and stops MoveSwipeTarget until a
    // new marker is made.
    m_MarkerSwipeInstance.Reset();
    m_UITarget.Reset();
}

void ScreenMarkersManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    if (_NewPhase == GamePhase::PENDING_FAILURE || _NewPhase == GamePhase::PRE_VICTORY)
    {
        // Blocks later create and move calls; ClearSwipeTarget does not look at the flag, so the
        // marker on screen still goes.
        m_ShowSwipeMarker = false;
        ClearSwipeTarget();
    }
}
} // namespace CustomPackages
