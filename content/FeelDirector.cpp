/*
 * Turns match events into camera shakes, hit-stops, flashes, squash and dust. Awake subscribes the
 * director to events of the character, smash, falling object and match classes, and reduced motion
 * stops every handler before it shows anything. A user kill and the user's death both go through
 * HitStop, which sets a frame deadline and holds game time; Update lets time run again once the
 * deadline is reached, and OnDestroy does so if the director goes first. Smash and hazard landings
 * share Shake, which weakens a blow by its distance from the user's character.
 */
#include "content/FeelDirector.h"

#include "camera/CameraShake.h"
#include "camera/MainCamera.h"
#include "characters/Character.h"
#include "characters/CharacterModel.h"
#include "characters/CharacterSquash.h"
#include "characters/HitFlash.h"
#include "characters/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "match/GameManager.h"
#include "titan/FallingObject.h"
#include "titan/Meteor.h"
#include "titan/Smash.h"
#include "ui/SelfDestroy.h"
#include "ui/SettingsView.h"

#include <algorithm>
#include <string>

void OpenMatchFeel(World& _World)
{
    // A second call on the same world adds nothing.
    if (!_World.GetSystem<MatchFeelSystem>())
        _World.AddSystem<MatchFeelSystem>();
}

void FeelDirector::Awake()
{
    if (MainCamera* camera = MainCamera::Instance())
    {
        // A shake already on the camera's object is reused. With no main camera m_Shake stays
        // empty, and both Update and Shake pass over it.
        CameraShake* shake = camera->gameObject().GetComponent<CameraShake>();
        m_Shake = shake ? shake : &camera->gameObject().AddComponent<CameraShake>();
    }
    m_Dust = LandingDustTemplate();
    Character::onJumped.Add(this, &FeelDirector::OnJumped);
    Character::onLanded.Add(this, &FeelDirector::OnLanded);
    Character::onDied.Add(this, &FeelDirector::OnDied);
    Smash::onLanded.Add(this, &FeelDirector::OnSmashLanded);
    FallingObject::onLanded.Add(this, &FeelDirector::OnHazardLanded);
    GameManager::onUserKill.Add(this, &FeelDirector::OnUserKill);
}

void FeelDirector::OnDestroy()
{
    // The events outlive the director, so each Add in Awake needs its matching Remove here; one
    // left behind would call into a destroyed object.
    Character::onJumped.Remove(this, &FeelDirector::OnJumped);
    Character::onLanded.Remove(this, &FeelDirector::OnLanded);
    Character::onDied.Remove(this, &FeelDirector::OnDied);
    Smash::onLanded.Remove(this, &FeelDirector::OnSmashLanded);
    FallingObject::onLanded.Remove(this, &FeelDirector::OnHazardLanded);
    GameManager::onUserKill.Remove(this, &FeelDirector::OnUserKill);
    // A hold must never outlive the match that asked for it.
    Release();
}

void FeelDirector::Update()
{
    // Read again each frame, so a change of the setting during a match reaches the camera without
    // a notification.
    if (CameraShake* shake = m_Shake.get())
        shake->SetGentle(ReducedMotion());
    // The frames of a hit-stop are counted as the game shows them; a pause over one waits it out.
    if (m_HoldUntil >= 0 && !Time::paused() && Time::frameCount() >= m_HoldUntil)
        Release();
}

bool FeelDirector::ReducedMotion() const
{
    // Without a settings view the answer is false, so the effects play in full.
    const SettingsView* settings = SettingsView::Instance();
    return settings && settings->settings().m_ReducedMotion;
}

namespace
{
// The squash and stretch of the character's animated body, made on its first jump.
CharacterSquash* SquashOf(Character& _Character)
{
    // Null when the character has no model or the model has no body; callers then skip the squash.
    CharacterModel* model = _Character.model();
    GameObject* body = model ? model->m_Model.get() : nullptr;
    if (!body)
        return nullptr;
    CharacterSquash* squash = body->GetComponent<CharacterSquash>();
    return squash ? squash : &body->AddComponent<CharacterSquash>();
}
} // namespace

void FeelDirector::OnJumped(Character& _Character)
{
    if (ReducedMotion())
        return;
    if (CharacterSquash* squash = SquashOf(_Character))
        squash->Stretch();
}

void FeelDirector::OnLanded(Character& _Character)
{
    if (ReducedMotion())
        return;
    if (CharacterSquash* squash = SquashOf(_Character))
        squash->Squash();
    // Independent of the squash: a character without a body still raises dust.
    if (m_Dust)
        Spawn(m_Dust, _Character.transform().position() + Vector3::up() * 0.1f, Quaternion::identity());
}

void FeelDirector::OnDied(Character& _Character)
{
    if (ReducedMotion())
        return;
    // Only a death by wave flashes, and it is the ragdoll's renderer that does.
    if (_Character.deathCause() == Character::DeathCause::WAVE)
        if (CharacterModel* model = _Character.model())
            if (Renderer* skin = model->m_RagdollRenderer.get())
            {
                HitFlash* flash = model->gameObject().GetComponent<HitFlash>();
                (flash ? *flash : model->gameObject().AddComponent<HitFlash>()).Flash(*skin);
            }
    // Checked whatever the cause of death; the deaths of other characters hold nothing here.
    if (dynamic_cast<const Player*>(&_Character))
        HitStop();
}

void FeelDirector::OnSmashLanded(Vector3 _Point) { Shake(_Point, c_SmashShake); }

void FeelDirector::OnHazardLanded(FallingObject& _Object, Vector3 _Point)
{
    // Whatever is not a meteor shakes as a rock.
    Shake(_Point, dynamic_cast<Meteor*>(&_Object) ? c_MeteorShake : c_RockShake);
}

void FeelDirector::OnUserKill(int /*_KillCount*/) { HitStop(); }

void FeelDirector::Shake(Vector3 _Point, float _Strength)
{
    CameraShake* shake = m_Shake.get();
    if (!shake || ReducedMotion())
        return;
    const GameManager* match = GameManager::Instance();
    const Player* user = match ? match->GetPlayer() : nullptr;
    float reach = c_UnseenUserShake;
    if (user && !user->IsDead())
    {
        Vector3 offset = _Point - user->transform().position();
        // Height is dropped, so a user in mid-jump feels the same blow as one on the ground.
        offset.y = 0.0f;
        const float d = offset.magnitude() / c_ShakeReach;
        // The fall-off is smooth and starts at once: 1 at the user's feet, 0.5 at 10 m, 0.2 at 20
        // m, 0.1 at 30 m.
        reach = 1.0f / (1.0f + d * d);
    }
    const float strength = _Strength * reach;
    // At 30 m a smash still kicks with 0.1, while a rock's 0.05 is dropped.
    if (strength >= c_LeastShake)
        shake->Kick(strength);
}

void FeelDirector::HitStop()
{
    if (ReducedMotion())
        return;
    // A hit on frame 100 holds until frame 105. Another on frame 102 moves the deadline to 107, so
    // holds extend rather than stack and one Release ends them.
    m_HoldUntil = Time::frameCount() + c_HitStopFrames;
    Time::SetHeld(true);
}

void FeelDirector::Release()
{
    // Held time is left alone unless this director holds it, so OnDestroy can call this at any
    // moment.
    if (m_HoldUntil < 0)
        return;
    m_HoldUntil = -1;
    Time::SetHeld(false);
}

Template LandingDustTemplate()
{
    // Static, so every caller shares one template.
    static const Template effect("LandingDust", [](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("LandingDust");
        static const MaterialPtr material = Material::Create("Particle", Color::white());
        constexpr int c_Puffs = 10;
        for (int i = 0; i < c_Puffs; ++i)
        {
            // Round the ring, each a little off the last in speed and size, rising slightly.
            GameObject& puff = _World.CreateGameObject("Puff" + std::to_string(i));
            puff.transform().SetParent(&root.transform(), false);
            puff.transform().SetLocalEulerAngles({-12.0f, 36.0f * static_cast<float>(i), 0.0f});
            // Since 7 and 10 share no factor, i * 7 % 10 runs 0, 7, 4, 1, 8, 5, 2, 9, 6, 3: each
            // step once, with neighbours far apart. k therefore spans 0 to 1 in ninths.
            const float k = static_cast<float>((i * 7) % c_Puffs) / static_cast<float>(c_Puffs - 1);
            ParticleSystem& ps = puff.AddComponent<ParticleSystem>();
            ParticleMainModule& main = ps.main();
            main.duration = 0.5f;
            main.looping = false;
            main.startLifetime = {0.45f + 0.15f * k, 0.45f + 0.15f * k};
            main.startSpeed = {2.2f + 1.4f * k, 2.2f + 1.4f * k};
            main.startSize = {0.55f + 0.3f * k, 0.55f + 0.3f * k};
            // Darker than the sandy floor, so the puff reads on it.
            const Color dust = Color::FromBytes(168, 148, 122, 235);
            main.startColor = {dust, dust};
            main.maxParticles = 1;
            main.simulationSpace = ParticleSystemSimulationSpace::World;
            ParticleEmissionModule& emission = ps.emission();
            emission.rateOverTime = 0.0f;
            // With no steady rate and no looping, this burst is the puff's single cloud.
            emission.bursts = {{0.0f, 1}};
            ps.shape().enabled = false;
            ps.sizeOverLifetime().enabled = true;
            ps.sizeOverLifetime().size = AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.5f);
            ps.colorOverLifetime().enabled = true;
            ps.colorOverLifetime().start = Color::white();
            ps.colorOverLifetime().end = Color::white().WithAlpha(0.0f);
            ps.limitVelocityOverLifetime().enabled = true;
            ps.limitVelocityOverLifetime().limit = 0.4f;
            ps.limitVelocityOverLifetime().dampen = 0.8f;
            ps.SetSharedMaterial(material);
        }
        // Longer than the longest puff's life of 0.6 s, so none is cut off while fading.
        root.AddComponent<SelfDestroy>().m_Delay = 0.8f;
        return root;
    });
    return effect;
}
