#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/core/World.h"

// A short shake of the camera it sits on, for a blow that lands near the user, and, for reduced motion, a
// gentle follow instead: the camera trails its pose a little, so a bump or a glide never jolts the picture.
// Both are an offset laid over the camera's pose after everything else has placed the camera, and taken
// off again before the next frame begins, so the camera's own pose rules never see it and nothing of the
// game reads it. It runs on
// interface time (it goes on through a hit-stop) but stands still while the game is paused. It draws no
// random numbers: the wobble is a sum of fixed waves.
class CameraShake : public Behaviour
{
public:
    static constexpr float c_MaxOffset = 0.45f; // metres, at full strength
    static constexpr float c_Decay = 2.2f;      // strength lost per second
    static constexpr float c_Frequency = 19.0f; // wobbles per second
    static constexpr float c_GentleLag = 0.2f;   // seconds for the gentle follow to close most of a gap
    static constexpr float c_GentleSnap = 6.0f;  // metres: a farther jump (a new pose, a new scene) is taken at once

    // Adds a blow of _Strength (0..1); the stronger of the shake going and the new one wins. Nothing while
    // gentle.
    void Kick(float _Strength);
    void SetGentle(bool _Gentle);
    bool gentle() const { return m_Gentle; }
    float strength() const { return m_Strength; }
    // The offset laid over the camera this frame (zero when at rest).
    Vector3 offset() const { return m_Applied; }

    // Called by the system below, after the frame's updates and at the next frame's start.
    void Lay();
    void Lift();

protected:
    void Awake() override;

private:
    float m_Strength = 0.0f;
    float m_Clock = 0.0f;
    Vector3 m_Applied = Vector3::zero();
    Vector3 m_Rest = Vector3::zero();
    bool m_Laid = false;
    bool m_Gentle = false;
    bool m_Following = false; // the gentle follow has a position of its own yet
    Vector3 m_Follow = Vector3::zero();
};

// Lays the shakes over their cameras once the frame's updates are done, and lifts them as the next frame
// begins.
class CameraShakeSystem : public WorldSystem
{
public:
    void Track(CameraShake& _Shake) { m_Shake = &_Shake; }
    void OnFrameBegin() override;
    void OnAfterUpdate() override;

private:
    Ref<CameraShake> m_Shake;
};
