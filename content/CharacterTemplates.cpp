/*
 * Builds the game's two kinds of character, the user's and the bots', from one shared recipe,
 * together with the particle burst they carry as their bump effect. The numbers come from a tuning
 * file that is read and checked once, on first use, and then shared. Each character template holds
 * its own copy of the tuning and runs the recipe whenever an object is made from it. The recipe
 * assembles body, collider, information and name label before the controlling component, which is
 * then handed pointers to the parts it steers.
 */
#include "content/CharacterTemplates.h"

#include "bots/IA.h"
#include "characters/CharacterInfo.h"
#include "characters/Player.h"
#include "content/TuningCheck.h"
#include "engine/assets/CurveRecord.h"
#include "engine/assets/Tuning.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/SelfDestroy.h"

#include <string>
#include <type_traits>

namespace
{
constexpr const char* c_TuningFile = "characters.json";
// One interface unit of the name label in metres.
constexpr float c_LabelUnit = 0.01f;

// Hangs a world-space canvas under the character, so the name moves along with it, and leaves a
// pointer to the text in _Info for whoever sets the name. The text belongs to its own object;
// _Info merely refers to it.
void BuildNameLabel(World& _World, GameObject& _Character, CharacterInfo& _Info, const CharacterTuning& _Tuning)
{
    GameObject& canvasObject = CreateUIObject(_World, "NameCanvas", &_Character.transform());
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    // About half a screen pixel per unit at the game camera's distance keeps the glyphs sharp.
    canvas.SetWorldPixelsPerUnit(0.5f);
    RectTransform& canvasRect = RectTransform::Require(canvasObject);
    // In interface units: at c_LabelUnit metres each, 600 by 120 becomes a panel 6 m wide and 1.2
    // m high.
    canvasRect.SetSizeDelta({600.0f, 120.0f});
    canvasObject.transform().SetLocalPosition({0.0f, _Tuning.m_LabelHeight, 0.0f});
    canvasObject.transform().SetLocalScale({c_LabelUnit, c_LabelUnit, c_LabelUnit});

    GameObject& label = CreateUIObject(_World, "Name", &canvasObject.transform());
    // Filling the whole canvas makes the centred text sit right above the character's origin,
    // whatever the length of the name.
    RectTransform::Require(label).Stretch();
    Text& text = label.AddComponent<Text>();
    text.SetFontSize(_Tuning.m_LabelFontSize);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetOutline(true, Color(0.08f, 0.06f, 0.12f, 0.9f), 4.0f);
    text.SetRaycastTarget(false);
    _Info.m_NameText = &text;
}

// T is Player or a bot class with the bot fields used below. The tuning values are written after
// AddComponent has returned, so the constructor of T can't read them yet. _Tuning must already be
// validated, as nothing is checked here.
template <class T>
GameObject& BuildCharacter(World& _World, const char* _Name, bool _IsPlayer, float _Speed, const CharacterTuning& _Tuning)
{
    GameObject& go = _World.CreateGameObject(_Name);
    go.SetLayer(LayerMask::NameToLayer("Character"));
    Rigidbody& body = go.AddComponent<Rigidbody>();
    // The character sets its own height (jumps, the return to the floor); physics only pushes it about.
    body.SetUseGravity(false);
    // Without this a push off centre would tip the capsule over, and the label with it.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    body.SetMass(_Tuning.m_Mass);
    CapsuleCollider& collider = go.AddComponent<CapsuleCollider>();
    collider.SetRadius(_Tuning.m_CapsuleRadius);
    collider.SetHeight(_Tuning.m_CapsuleHeight);
    // Raised by half its height, so that the object's origin lies at the feet: a capsule 1.8 m
    // high is centred at 0.9 and spans 0 to 1.8.
    collider.SetCenter({0.0f, _Tuning.m_CapsuleHeight * 0.5f, 0.0f});

    CharacterInfo& info = go.AddComponent<CharacterInfo>();
    info.m_IsPlayer = _IsPlayer;
    BuildNameLabel(_World, go, info, _Tuning);

    T& character = go.AddComponent<T>();
    character.m_Rigidbody = &body;
    character.m_Collider = &collider;
    // The cast accepts any integer; it is Validate that keeps both modes to 0 or 1.
    character.m_JoystickMode =
        static_cast<Character::JoystickMode>(_IsPlayer ? _Tuning.m_PlayerJoystickMode : _Tuning.m_JoystickMode);
    character.m_Speed = _Speed;
    character.m_JumpHeight = _Tuning.m_JumpHeight;
    character.m_JumpDuration = _Tuning.m_JumpDuration;
    character.m_JumpCurve = _Tuning.m_JumpCurve;
    character.m_BumpEffect = BumpEffectTemplate();
    // Resolved at compile time: the branch not taken isn't instantiated, so Player needs none of
    // the bot fields and a bot none of the swipe settings.
    if constexpr (std::is_same_v<T, Player>)
    {
        character.m_JumpMode = static_cast<Player::JumpMode>(_Tuning.m_JumpMode);
        character.m_SwipeDetectionRadius = _Tuning.m_SwipeDetectionRadius;
    }
    else
    {
        character.m_DistanceToPrepareJump = _Tuning.m_DistanceToPrepareJump;
        character.m_DistanceToJump = _Tuning.m_DistanceToJump;
        character.m_DistanceToPrepareSwipeJump = _Tuning.m_DistanceToPrepareSwipeJump;
        character.m_DistanceToSwipeJump = _Tuning.m_DistanceToSwipeJump;
        character.m_StandDuration = _Tuning.m_StandDuration;
        character.m_RandomDuration = _Tuning.m_RandomDuration;
    }
    return go;
}
} // namespace

namespace
{
// Text of a range for the log; std::to_string gives six decimals, so {1, 2.5} reads "[1.000000,
// 2.500000]".
std::string Pair(Vector2 _V)
{
    std::string out = "[";
    out += std::to_string(_V.x);
    out += ", ";
    out += std::to_string(_V.y);
    out += "]";
    return out;
}

// Replaces both ends together, so a bad range never ends up half the file's and half built-in. [3,
// 1] fails for its order, [2, 2] passes as a fixed duration, and a NaN fails because every
// comparison with it is false.
void SpellRange(const TuningCheck& _Check, const char* _Field, Vector2& _Value, Vector2 _BuiltIn)
{
    if (_Value.x >= 0.02f && _Value.y >= _Value.x && _Value.y <= 60.0f)
        return;
    _Check.Fail(_Field, "a range [min, max] of seconds from 0.02 to 60, min first", Pair(_Value), Pair(_BuiltIn));
    _Value = _BuiltIn;
}
} // namespace

// Shows the visitor each value with its name. A new member needs a line here to be visited, and
// its own check in Validate, where the same name is spelled again for the messages.
template <class V>
void CharacterTuning::Fields(V& _V)
{
    _V("m_PlayerSpeed", m_PlayerSpeed);
    _V("m_IASpeed", m_IASpeed);
    _V("m_JumpHeight", m_JumpHeight);
    _V("m_JumpDuration", m_JumpDuration);
    CurveField(_V, "m_JumpCurve", m_JumpCurve);
    _V("m_Mass", m_Mass);
    _V("m_CapsuleRadius", m_CapsuleRadius);
    _V("m_CapsuleHeight", m_CapsuleHeight);
    _V("m_JoystickMode", m_JoystickMode);
    _V("m_PlayerJoystickMode", m_PlayerJoystickMode);
    _V("m_JumpMode", m_JumpMode);
    _V("m_SwipeDetectionRadius", m_SwipeDetectionRadius);
    _V("m_DistanceToPrepareJump", m_DistanceToPrepareJump);
    _V("m_DistanceToJump", m_DistanceToJump);
    _V("m_DistanceToPrepareSwipeJump", m_DistanceToPrepareSwipeJump);
    _V("m_DistanceToSwipeJump", m_DistanceToSwipeJump);
    _V("m_StandDuration", m_StandDuration);
    _V("m_RandomDuration", m_RandomDuration);
    _V("m_LabelHeight", m_LabelHeight);
    _V("m_LabelFontSize", m_LabelFontSize);
    _V("m_BotCount", m_BotCount);
}

// Judges the fields one by one against a default-constructed tuning, so one bad value falls back
// alone and the rest of the file still counts.
void CharacterTuning::Validate(const std::string& _File)
{
    const CharacterTuning d;
    const TuningCheck check(_File);
    check.Range("m_PlayerSpeed", m_PlayerSpeed, d.m_PlayerSpeed, 0.0f, 2000.0f, false);
    check.Range("m_IASpeed", m_IASpeed, d.m_IASpeed, 0.0f, 2000.0f, false);
    check.Range("m_JumpHeight", m_JumpHeight, d.m_JumpHeight, 0.0f, 10.0f, false);
    check.Range("m_JumpDuration", m_JumpDuration, d.m_JumpDuration, 0.0f, 5.0f, false);
    check.Curve("m_JumpCurve", m_JumpCurve, d.m_JumpCurve);
    // A jump must start on the floor and reach its top: anything else teleports the character.
    if (m_JumpCurve.keys().empty() || std::abs(m_JumpCurve.Evaluate(0.0f)) > 1e-3f ||
        std::abs(m_JumpCurve.Evaluate(1.0f) - 1.0f) > 1e-3f)
    {
        // The ends may be off by 0.001: a curve finishing at 0.9995 is kept, one finishing at 0.99
        // is replaced. Emptiness is tested first, so Evaluate isn't called on a curve without
        // keys.
        check.Fail("m_JumpCurve", "a curve from 0 at time 0 to 1 at time 1",
                   std::to_string(m_JumpCurve.keys().size()) + " keys", "the built-in curve");
        m_JumpCurve = d.m_JumpCurve;
    }
    // A body far lighter than a person is knocked out of the arena by a touch and flies for ever.
    check.Range("m_Mass", m_Mass, d.m_Mass, 1.0f, 1000.0f);
    check.Range("m_CapsuleRadius", m_CapsuleRadius, d.m_CapsuleRadius, 0.1f, 2.0f);
    check.Range("m_CapsuleHeight", m_CapsuleHeight, d.m_CapsuleHeight, 0.5f, 5.0f);
    // The bounds of the three modes match the enum casts in BuildCharacter; a further mode there
    // needs a wider range here.
    check.Range("m_JoystickMode", m_JoystickMode, d.m_JoystickMode, 0, 1);
    check.Range("m_PlayerJoystickMode", m_PlayerJoystickMode, d.m_PlayerJoystickMode, 0, 1);
    check.Range("m_JumpMode", m_JumpMode, d.m_JumpMode, 0, 1);
    check.Range("m_SwipeDetectionRadius", m_SwipeDetectionRadius, d.m_SwipeDetectionRadius, 0.0f, 50.0f);
    check.Range("m_DistanceToPrepareJump", m_DistanceToPrepareJump, d.m_DistanceToPrepareJump, 0.0f, 50.0f);
    check.Range("m_DistanceToJump", m_DistanceToJump, d.m_DistanceToJump, 0.0f, 50.0f);
    check.Range("m_DistanceToPrepareSwipeJump", m_DistanceToPrepareSwipeJump, d.m_DistanceToPrepareSwipeJump, 0.0f,
                50.0f);
    check.Range("m_DistanceToSwipeJump", m_DistanceToSwipeJump, d.m_DistanceToSwipeJump, 0.0f, 50.0f);
    // A spell runs from x to y seconds: both ends at least a step, and in order.
    SpellRange(check, "m_StandDuration", m_StandDuration, d.m_StandDuration);
    SpellRange(check, "m_RandomDuration", m_RandomDuration, d.m_RandomDuration);
    check.Range("m_LabelHeight", m_LabelHeight, d.m_LabelHeight, 0.0f, 10.0f);
    check.Range("m_LabelFontSize", m_LabelFontSize, d.m_LabelFontSize, 8, 300);
    // The levels offer eight spawn places at the least: the user and seven bots.
    check.Range("m_BotCount", m_BotCount, d.m_BotCount, 1, 7);
}

// The static is initialised by the first call, once even with several threads; later edits to the
// file show only after a restart. Validation comes before the value is published, so callers get
// checked numbers, and the reference stays good until the program ends.
const CharacterTuning& LoadedCharacterTuning()
{
    static const CharacterTuning tuning = [] {
        CharacterTuning t;
        Tuning::Load(c_TuningFile, t);
        t.Validate(Tuning::Path(c_TuningFile).string());
        return t;
    }();
    return tuning;
}

// The lambda captures the tuning by value because it runs later, perhaps when the caller's object
// is gone; changing that object afterwards doesn't affect the template.
Template PlayerTemplate(const CharacterTuning& _Tuning)
{
    return Template("Player", [_Tuning](World& _World) -> GameObject& {
        return BuildCharacter<Player>(_World, "Player", true, _Tuning.m_PlayerSpeed, _Tuning);
    });
}

// Passing false marks the character as not the user's and also makes it take m_JoystickMode
// instead of m_PlayerJoystickMode.
Template IATemplate(const CharacterTuning& _Tuning)
{
    return Template("IA", [_Tuning](World& _World) -> GameObject& {
        return BuildCharacter<IA>(_World, "IA", false, _Tuning.m_IASpeed, _Tuning);
    });
}

Template PlayerTemplate() { return PlayerTemplate(LoadedCharacterTuning()); }

Template IATemplate() { return IATemplate(LoadedCharacterTuning()); }

// One template is made on the first call and copies of it are returned, so calling this for every
// character is fine. It captures nothing: its look is fixed here, not in the tuning.
Template BumpEffectTemplate()
{
    static const Template effect("BumpEffect", [](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("BumpEffect");
        ParticleSystem& ps = root.AddComponent<ParticleSystem>();
        ParticleMainModule& main = ps.main();
        main.duration = 0.5f;
        main.looping = false;
        main.startLifetime = {0.2f, 0.4f};
        main.startSpeed = {4.0f, 7.0f};
        main.startSize = {0.18f, 0.35f};
        main.startColor = {Color::white(), Color::FromBytes(255, 214, 40)};
        main.maxParticles = 24;
        // Simulated in world space, the particles stay where they burst even if the object is
        // moved.
        main.simulationSpace = ParticleSystemSimulationSpace::World;
        ParticleEmissionModule& emission = ps.emission();
        // Nothing trickles out over time; the whole effect is a single burst of 16 at time 0,
        // which fits under the maximum of 24.
        emission.rateOverTime = 0.0f;
        emission.bursts = {{0.0f, 16}};
        ParticleShapeModule& shape = ps.shape();
        shape.shapeType = ParticleSystemShapeType::Sphere;
        shape.radius = 0.3f;
        ps.sizeOverLifetime().enabled = true;
        ps.limitVelocityOverLifetime().enabled = true;
        ps.limitVelocityOverLifetime().dampen = 0.5f;
        // Created with the first effect and shared by all later ones, so altering it would
        // recolour every burst.
        static const MaterialPtr material = Material::Create("Particle", Color::white());
        ps.SetSharedMaterial(material);
        // Must outlast the particles: born at time 0 and living 0.4 s at most, they are gone well
        // before 0.8 s. Longer lifetimes need a longer delay.
        root.AddComponent<SelfDestroy>().m_Delay = 0.8f;
        return root;
    });
    return effect;
}
