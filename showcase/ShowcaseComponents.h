#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/View.h"

namespace CustomPackages
{
class VisualJoystick;
}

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
