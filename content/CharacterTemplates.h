#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

#include <string>

// The designer's values of the fighters, in assets/tuning/characters.json. Speeds are the movement
// factor of the characters (metres a second = speed x physics step), lengths in metres.
struct CharacterTuning
{
    float m_PlayerSpeed = 320.0f;
    float m_IASpeed = 220.0f;
    float m_JumpHeight = 2.2f;
    float m_JumpDuration = 0.8f;
    // The rise to the top of the jump (time and value from 0 to 1); also the glide back to the floor.
    AnimationCurve m_JumpCurve = AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    float m_Mass = 70.0f;
    float m_CapsuleRadius = 0.4f;
    float m_CapsuleHeight = 1.8f;
    int m_JoystickMode = 1; // the bots': 0: the knob gives the direction; 1: it gives the velocity
    // The user's character until the settings say otherwise: 1, it stops when the stick is let go (0 runs on).
    int m_PlayerJoystickMode = 1;
    int m_JumpMode = 0; // 0: releasing the joystick jumps; 1: the user's character jumps waves by itself
    float m_SwipeDetectionRadius = 5.0f;
    float m_DistanceToPrepareJump = 10.0f;
    float m_DistanceToJump = 2.5f;
    float m_DistanceToPrepareSwipeJump = 10.0f;
    float m_DistanceToSwipeJump = 4.0f;
    Vector2 m_StandDuration{3.0f, 6.0f};  // seconds a bot stands still (min, max)
    Vector2 m_RandomDuration{1.5f, 3.0f}; // seconds a bot wanders before drawing again (min, max)
    float m_LabelHeight = 2.4f;  // of the name over the feet
    int m_LabelFontSize = 42;    // interface units; the label shows 0.01 m a unit
    int m_BotCount = 7;          // bots in a match

    template <class V>
    void Fields(V& _V);

    // Puts every value outside its range back to the built-in one, logging the file, field and value.
    void Validate(const std::string& _File);
};

// Reads the tuning file once; problems are logged and the values concerned keep their built-in ones.
const CharacterTuning& LoadedCharacterTuning();

// "Player": the user's character. "IA": a bot. Both on the "Character" layer, with a capsule, a body
// that the character moves itself (no gravity, no spin), the name label and the name service.
Template PlayerTemplate(const CharacterTuning& _Tuning);
Template IATemplate(const CharacterTuning& _Tuning);
Template PlayerTemplate();
Template IATemplate();

// A burst of white and yellow sparks where two characters bump; it removes itself.
Template BumpEffectTemplate();
