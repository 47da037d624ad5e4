/*
 * Moves objects, starts waves, throws pick-ups and drops meteors without a match behind them.
 * Steady motion and read-outs are done in Update, scaled by the frame time where they move
 * something. Repeated events run as endless sequences started from Start, each pass ending or
 * beginning with a wait. A driver that lacks a reference it needs either does nothing or logs one
 * error and starts no sequence.
 */
#include "showcase/ShowcaseComponents.h"

#include "characters/VisualJoystick.h"
#include "collection/Collectible.h"
#include "collection/Collector.h"
#include "collection/XPCircle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "titan/Shockwaves2.h"
#include "core/FSMManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "titan/ShockwaveManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Layers.h"
#include "engine/render/Renderer.h"
#include "terrain/Tile.h"
#include "terrain/TileSet.h"
#include "titan/Meteor.h"

#include <cmath>

void ShowcaseWanderer::Update()
{
    // Speed over radius is the turn rate in radians per second: radius 4 and speed 2 give 0.5,
    // about 28.6 degrees per second. The floor of 0.1 keeps a zero radius from dividing by zero.
    m_Phase += m_Speed / std::max(m_Radius, 0.1f) * Mathf::Rad2Deg * Time::deltaTime();
    const float a = m_Phase * Mathf::Deg2Rad;
    const Vector3 offset{std::cos(a) * m_Radius, 0.0f, std::sin(a) * m_Radius};
    const Vector3 tangent{-std::sin(a), 0.0f, std::cos(a)};
    transform().SetPosition(m_Center + offset);
    // A negative speed runs the circle backwards, so the tangent is flipped to keep the object
    // facing the way it moves.
    transform().SetRotation(Quaternion::LookRotation(m_Speed >= 0.0f ? tangent : -tangent));
}

void ShowcaseJoystickMover::Update()
{
    if (!m_Joystick)
        return;
    const Vector2 stick = m_Joystick->GetJoystickPosition();
    // Below a stick length of 0.01 (1e-4 squared) the object keeps its place and heading; a zero
    // move would give LookRotation no direction.
    if (stick.sqrMagnitude() < 1e-4f)
        return;
    // Screen up is the arena's +z, towards the titan's side.
    const Vector3 move{stick.x, 0.0f, stick.y};
    Vector3 next = transform().position() + move * (m_Speed * Time::deltaTime());
    const Vector3 flat{next.x, 0.0f, next.z};
    // The disc is centred on the world's origin and ignores height. With a radius of 10, a step to
    // (9, 1, 12) lies 15 out and is pulled back to (6, 1, 8), so a push against the rim slides
    // along it.
    if (flat.magnitude() > m_ArenaRadius)
    {
        const Vector3 clamped = flat.normalized() * m_ArenaRadius;
        next = {clamped.x, next.y, clamped.z};
    }
    transform().SetPosition(next);
    transform().SetRotation(Quaternion::LookRotation(move));
}

void ShowcaseBannerView::Start() { StartSequence(Loop()); }

Sequence ShowcaseBannerView::Loop()
{
    for (;;)
    {
        // Each wait runs from the call to Show or Hide, so the time of the fade counts towards it.
        Show();
        co_await Wait(m_ShownSeconds);
        Hide();
        co_await Wait(m_HiddenSeconds);
    }
}

void ShowcaseWaveStarter::Start()
{
    // Waves live only while the match phase plays.
    if (FSMManager* machine = FSMManager::Instance())
        machine->ChangePhase(GamePhase::GAME);
    // Started after the phase change, so that the first wave already falls in the match phase.
    StartSequence(Blows());
}

Sequence ShowcaseWaveStarter::Blows()
{
    for (;;)
    {
        // The circle's y becomes the floor's z.
        const Vector2 p = Random::insideUnitCircle() * m_ArenaRadius;
        if (ShockwaveManager* waves = ShockwaveManager::Instance())
            waves->CreateWave({p.x, 0.0f, p.y}, false);
        co_await Wait(m_Interval);
    }
}

void ShowcaseWalker::Update()
{
    Vector2 stick = m_Joystick ? m_Joystick->GetJoystickPosition() : Vector2{};
    // Keys push at full speed; with the stick too, the stronger push wins along each axis.
    const float keyX = (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) -
                       (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ? 1.0f : 0.0f);
    const float keyZ = (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) -
                       (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S) ? 1.0f : 0.0f);
    // Opposite keys cancel out to 0, which leaves the stick's own value on that axis.
    if (keyX != 0.0f)
        stick.x = keyX;
    if (keyZ != 0.0f)
        stick.y = keyZ;
    if (stick.sqrMagnitude() < 1e-4f)
        return;
    // Two keys give (1, 1), of length 1.41, and would walk faster diagonally; shortened, each axis
    // gets 0.71. A gentle stick push is shorter than 1 and keeps its slower pace.
    if (stick.sqrMagnitude() > 1.0f)
        stick = stick.normalized();
    // Screen up is the floor's +z.
    const Vector3 move{stick.x, 0.0f, stick.y};
    Vector3 next = transform().position() + move * (m_Speed * Time::deltaTime());
    // Each axis is clamped on its own, so a slanted push against an edge slides along it. The
    // corners' y holds the z limit.
    next.x = Mathf::Clamp(next.x, m_Min.x, m_Max.x);
    next.z = Mathf::Clamp(next.z, m_Min.y, m_Max.y);
    transform().SetPosition(next);
    transform().SetRotation(Quaternion::LookRotation(move));
}

void ShowcasePickupSpout::Start()
{
    if (!m_Pickup)
    {
        Log::Error("ShowcasePickupSpout on \"" + gameObject().name() + "\": m_Pickup is empty, nothing is thrown");
        return;
    }
    StartSequence(Bursts());
}

Sequence ShowcasePickupSpout::Bursts()
{
    for (;;)
    {
        // Read again for each burst, so a spout that moves throws from where it is now.
        const Vector3 from = transform().position();
        for (int i = 0; i < m_BurstCount; ++i)
        {
            GameObject* copy = Instantiate(m_Pickup, from, Quaternion::identity());
            // A failed copy ends only this burst; the wait below still runs before the next try.
            if (!copy)
                break;
            if (Collectible* pickup = copy->GetComponent<Collectible>())
                pickup->Throw(from);
        }
        co_await Wait(m_Interval);
    }
}

void ShowcaseRingFeeder::Update()
{
    if (m_Collector && m_Ring)
        m_Ring->SetProgression(m_Collector->GetCollectibleProgression());
}

void ShowcasePanelPulser::Start()
{
    if (!m_Panel)
    {
        Log::Error("ShowcasePanelPulser on \"" + gameObject().name() + "\": m_Panel is not set, no wave starts");
        return;
    }
    StartSequence(Pulses());
}

Sequence ShowcasePanelPulser::Pulses()
{
    for (int count = 0;; ++count)
    {
        // Checked on every pass, since the panel may go away while the sequence runs.
        if (Shockwaves2* panel = m_Panel.get())
        {
            const Vector3 centre = panel->transform().position();
            // The offset reaches m_Spread of the size to each side: a panel 10 wide with a spread
            // of 0.35 gets waves up to 3.5 from its centre, inside its half width of 5.
            const Vector3 offset{Random::Range(-1.0f, 1.0f) * panel->m_Size.x * m_Spread, 0.0f,
                                 Random::Range(-1.0f, 1.0f) * panel->m_Size.y * m_Spread};
            // Counts 0 and 1 give plain waves and count 2 a charged one, then the pattern repeats.
            panel->CreateWave(centre + offset, count % 3 == 2);
        }
        co_await Wait(m_Interval);
    }
}

void ShowcaseMatchStarter::Start()
{
    if (FSMManager* machine = FSMManager::Instance())
        machine->ChangePhase(GamePhase::GAME);
}

void ShowcaseTileFloor::Start()
{
    if (!m_Container || m_Shades.empty())
    {
        Log::Error("ShowcaseTileFloor on \"" + gameObject().name() + "\": m_Container or m_Shades is not set, no tile is made");
        return;
    }
    const int tileLayer = LayerMask::NameToLayer("Tile");
    for (Transform* piece : m_Container->children())
    {
        GameObject& go = piece->gameObject();
        go.SetLayer(tileLayer);
        // Pieces of one shade share its material instead of each having a copy.
        if (MeshRenderer* renderer = go.GetComponent<MeshRenderer>())
            renderer->SetSharedMaterial(m_Shades[ChequerShade(piece->localPosition(), m_CellSize, m_Shades.size())]);
        // Only the floor axes shrink, each piece about its own origin: a gap of 0.06 leaves 94 %
        // of its width and its full height.
        const Vector3 scale = piece->localScale();
        piece->SetLocalScale({scale.x * (1.0f - m_Gap), scale.y, scale.z * (1.0f - m_Gap)});
        m_Tiles.emplace_back(&go.AddComponent<Tile>());
    }
}

void ShowcaseTileFloor::Update()
{
    // Without the repopping check, a tile already growing back could be started again on every
    // frame.
    for (const Ref<Tile>& tile : m_Tiles)
        if (tile && !tile->IsAvailable() && !tile->repopping() && Time::time() - tile->breakTime() >= tile->repopDuration())
            tile->StartRepop();
}

void ShowcaseMeteorDropper::Start()
{
    if (!m_Meteor)
    {
        Log::Error("ShowcaseMeteorDropper on \"" + gameObject().name() + "\": m_Meteor is empty, nothing falls");
        return;
    }
    StartSequence(Drops());
}

Sequence ShowcaseMeteorDropper::Drops()
{
    for (;;)
    {
        // The wait comes first, so a failed copy, which skips the rest of the pass, still waits
        // before the next try instead of looping without a pause.
        co_await Wait(m_Interval);
        const Vector3 spot{Random::Range(m_Min.x, m_Max.x), 0.0f, Random::Range(m_Min.y, m_Max.y)};
        GameObject* copy = Instantiate(m_Meteor, spot, Quaternion::identity());
        if (!copy)
            continue;
        // Set on the copy, so the template keeps its own radius.
        if (Meteor* meteor = copy->GetComponent<Meteor>())
            meteor->m_ExplosionRadius = m_ExplosionRadius;
        else
            Log::Error("ShowcaseMeteorDropper on \"" + gameObject().name() + "\": m_Meteor carries no Meteor");
    }
}
