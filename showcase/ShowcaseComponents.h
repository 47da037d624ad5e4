#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "ui/View.h"

#include <vector>

namespace CustomPackages
{
class VisualJoystick;
}
class Collector;
class Shockwaves2;
class Tile;
class XPCircle;

// Small drivers that bring the showcase scene to life; the match itself uses none of them.

// Walks its object round a circle on the floor.
class ShowcaseWanderer : public Behaviour
{
public:
    Vector3 m_Center;
    float m_Radius = 4.0f;
    float m_Speed = 2.0f; // units per second along the circle
    float m_Phase = 0.0f; // degrees

protected:
    void Update() override;
};

// Moves its object along the joystick's direction, kept inside a disc.
class ShowcaseJoystickMover : public Behaviour
{
public:
    Ref<CustomPackages::VisualJoystick> m_Joystick;
    float m_Speed = 6.0f;
    float m_ArenaRadius = 10.0f;

protected:
    void Update() override;
};

// Puts the wave tiles in play and starts a wave at a random point of the floor every interval.
class ShowcaseWaveStarter : public Behaviour
{
public:
    float m_Interval = 1.0f;
    float m_ArenaRadius = 10.0f;

protected:
    void Start() override;

private:
    Sequence Blows();
};

// A banner that fades in and out on a loop, to show the view fades.
class ShowcaseBannerView : public View<ShowcaseBannerView>
{
public:
    float m_ShownSeconds = 2.0f;
    float m_HiddenSeconds = 1.5f;

protected:
    void Start() override;

private:
    Sequence Loop();
};

// The drivers of the lab scene, which shows the toolbox pieces the match leaves out.

// Walks its object by the arrow keys, WASD and the joystick, kept inside a rectangle of the floor.
class ShowcaseWalker : public Behaviour
{
public:
    Ref<CustomPackages::VisualJoystick> m_Joystick;
    float m_Speed = 6.0f;
    Vector2 m_Min{-5.0f, -5.0f}; // the floor rectangle's low corner (x, z)
    Vector2 m_Max{5.0f, 5.0f};   // and its high corner

protected:
    void Update() override;
};

// Throws a burst of pick-ups from its object every interval.
class ShowcasePickupSpout : public Behaviour
{
public:
    Template m_Pickup; // must carry a Collectible
    int m_BurstCount = 3;
    float m_Interval = 2.0f;

protected:
    void Start() override;

private:
    Sequence Bursts();
};

// Shows a collector's progress on its ring.
class ShowcaseRingFeeder : public Behaviour
{
public:
    Ref<Collector> m_Collector;
    Ref<XPCircle> m_Ring;

protected:
    void Update() override;
};

// Starts a wave at a random point of a wave panel every interval; every third one is charged.
class ShowcasePanelPulser : public Behaviour
{
public:
    Ref<Shockwaves2> m_Panel;
    float m_Interval = 1.0f;
    float m_Spread = 0.35f; // share of the panel's size around its centre where waves start

protected:
    void Start() override;

private:
    Sequence Pulses();
};

// Turns the pieces a floor was cut into (the children of m_Container) into breakable tiles on the
// "Tile" layer, shaded like a chequer board and drawn a little apart so that the cells read, and grows
// each broken tile back once its repop delay has passed.
class ShowcaseTileFloor : public Behaviour
{
public:
    Ref<Transform> m_Container;
    std::vector<MaterialPtr> m_Shades; // alternating by cell
    float m_CellSize = 1.0f;
    float m_Gap = 0.06f; // share of a cell left open between pieces

    const std::vector<Ref<Tile>>& tiles() const { return m_Tiles; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Ref<Tile>> m_Tiles;
};

// Drops a meteor at a random spot of a floor rectangle every interval.
class ShowcaseMeteorDropper : public Behaviour
{
public:
    Template m_Meteor; // must carry a Meteor
    float m_Interval = 4.0f;
    // Meteors burst below the floor (at the wave floor's height): the blast must reach up to the tiles.
    float m_ExplosionRadius = 3.7f;
    Vector2 m_Min{-1.0f, -1.0f}; // the rectangle's low corner (x, z)
    Vector2 m_Max{1.0f, 1.0f};   // and its high corner

protected:
    void Start() override;

private:
    Sequence Drops();
};

// Puts the scene in the match phase once it is built, so that its services play.
class ShowcaseMatchStarter : public Behaviour
{
protected:
    void Start() override;
};
