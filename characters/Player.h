#pragma once
#include "characters/Character.h"

#include <cstdint>
#include <vector>

namespace CustomPackages
{
class VisualJoystick;
}

// The user's character: the on-screen joystick (or the arrows and WASD on a desktop) steers it, lifting
// the finger (or pressing space) jumps, or it jumps by itself in front of waves and the titan's arm.
// Lifting a finger that went down on an interface control is no jump.
class Player : public Character
{
public:
    enum class JumpMode : int32_t
    {
        RELEASE_TO_JUMP = 0,
        AUTO_JUMP = 1,
    };

    // Set by the template.
    JumpMode m_JumpMode = JumpMode::RELEASE_TO_JUMP;
    float m_SwipeDetectionRadius = 5.0f;
    // The in-game joystick; found in the scene when the template leaves it empty.
    Ref<CustomPackages::VisualJoystick> m_Joystick;

    // A wave crest closer than this, ahead of the character, makes it jump.
    static constexpr float c_WaveJumpDistance = 6.0f;
    static constexpr float c_WaveJumpAngle = 90.0f;
    // An arm seen within this angle of the heading is jumped; from further behind it kills.
    static constexpr float c_ArmJumpAngle = 120.0f;

    void AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor) override;
    // Takes the steering and jump modes from the saved settings; a mode never chosen (or a saved value
    // that names no mode, which is logged) keeps the template's.
    void ApplySettings();

    // Read-outs for tests.
    Vector3 direction() const { return m_Direction; }
    bool hasNearestWavePos() const { return m_HasNearestWavePos; }
    float nearestWaveDistance() const { return m_NearestWaveDistance; }

protected:
    void Awake() override;
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase) override;
    void FixedUpdate() override;
    // Keeps a release that came in a frame without a physics step for the next step.
    void Update() override;

private:
    void Steer();
    void ReadSteering(Vector2& _Position, Vector2& _Direction) const;
    void AutoJump();
    void FindJoystick();
    static bool ReleasedThisFrame();

    Vector3 m_Direction;
    JoystickMode m_TemplateJoystickMode = JoystickMode::DIRECTION;
    JumpMode m_TemplateJumpMode = JumpMode::RELEASE_TO_JUMP;
    bool m_HasNearestWavePos = false;
    Vector3 m_NearestWavePos;
    float m_NearestWaveDistance = 0.0f;
    std::vector<Collider*> m_ArmBuffer;
    bool m_PendingRelease = false;
    int64_t m_LastStepFrame = -1;
};
