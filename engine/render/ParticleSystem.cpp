/*
 * Spawns, ages and moves particles on the CPU. LateUpdate feeds the frame time to Step, which
 * first moves or removes the living, then advances the emission clock and spawns through Emit and
 * EmitOne; Simulate drives the same Step in short slices. Three flags steer it: m_Playing runs
 * until the last particle of a finished cycle is gone, m_Emitting only while the cycle spawns, and
 * m_Paused freezes everything. Step leaves size and colour outdated, and RefreshLooks works them
 * out when the particles are read.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace
{
constexpr float c_Gravity = 9.81f;
// Simulate() steps no longer than this, so that a fast-forward matches frame-by-frame play closely.
constexpr float c_MaxSimulateStep = 1.0f / 60.0f;
} // namespace

// Equal ends take no random number, so turning a constant into a range shifts the draws that
// follow it.
float MinMaxFloat::Draw() const { return min == max ? min : Random::Range(min, max); }

// One random factor blends the whole colour, so results lie on the line between the two ends.
Color MinMaxColor::Draw() const { return min == max ? min : Color::Lerp(min, max, Random::value()); }

void ParticleSystem::Awake() { Reserve(); }

// Switched on, a system that plays by itself plays from the start: a copy taken again from its pool
// shows its effect anew.
void ParticleSystem::OnEnable()
{
    if (!m_Main.playOnAwake)
        return;
    // Play returns early on a system that is still playing, so it has to be stopped first to start
    // over.
    Stop(true);
    Play();
}

void ParticleSystem::LateUpdate() { Step(Time::deltaTime()); }

// A negative maxParticles cast to size_t would become an enormous reservation, hence the floor at
// 0.
void ParticleSystem::Reserve() { m_Particles.reserve(static_cast<size_t>(std::max(m_Main.maxParticles, 0))); }

void ParticleSystem::Play()
{
    m_Paused = false;
    // Resuming from a pause ends here and keeps the clock. So does a call while a finished cycle
    // still has live particles: it does not begin a new one.
    if (m_Playing)
        return;
    Reserve();
    m_Playing = true;
    m_Emitting = true;
    m_Time = 0.0f;
    m_Delay = m_Main.startDelay;
    m_EmitCarry = 0.0f;
}

void ParticleSystem::Stop(bool _Clear)
{
    m_Playing = false;
    m_Emitting = false;
    // Lifting the pause lets leftover particles go on ageing, since Step returns at once while
    // paused.
    m_Paused = false;
    if (_Clear)
        Clear();
}

void ParticleSystem::Pause() { m_Paused = true; }

void ParticleSystem::Clear()
{
    m_Particles.clear();
    // Has to fall with the list, or RefreshLooks would index past its end.
    m_StaleLooks = 0;
}

void ParticleSystem::Emit(int _Count)
{
    // The cap is tested before each spawn; what does not fit is dropped and not owed to a later
    // frame.
    for (int i = 0; i < _Count && particleCount() < m_Main.maxParticles; ++i)
        EmitOne();
}

void ParticleSystem::Simulate(float _Seconds, bool _Restart)
{
    if (_Restart)
    {
        Stop(true);
        Play();
    }
    else if (!m_Playing)
        Play();
    m_Paused = false;
    // 0.04 seconds runs as two steps of 1/60 and a last one of about 0.0067. Step applies
    // simulationSpeed on top of these lengths.
    for (float left = _Seconds; left > 0.0f; left -= c_MaxSimulateStep)
        Step(std::min(left, c_MaxSimulateStep));
    m_Paused = true;
}

void ParticleSystem::EmitOne()
{
    // Particles are only seen: their draws must not move the game's stream.
    const Random::LooksScope looks;
    Vector3 position;
    Vector3 direction = Vector3::forward();
    const ParticleShapeModule& s = m_Shape;
    if (s.enabled)
    {
        // The inner edge as a fraction of the radius: thickness 0.25 with radius 2 spawns between
        // 1.5 and 2 from the centre.
        const float inner = 1.0f - Mathf::Clamp01(s.radiusThickness);
        switch (s.shapeType)
        {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere:
            direction = Random::onUnitSphere();
            // Mirroring the wrong half keeps the spread even and needs no second draw.
            if (s.shapeType == ParticleSystemShapeType::Hemisphere && direction.z < 0.0f)
                direction.z = -direction.z;
            position = direction * (s.radius * Random::Range(inner, 1.0f));
            break;
        case ParticleSystemShapeType::Cone:
        {
            // Spread grows towards the rim, reaching the cone's angle there.
            const Vector2 u = Random::insideUnitCircle();
            // The clamp at 89 degrees keeps the tangent finite. At 45 degrees the spread is 1, so
            // a particle halfway to the rim leans about 26.6 degrees and one on the rim the full
            // 45.
            const float spread = std::tan(Mathf::Clamp(s.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            position = Vector3(u.x, u.y, 0.0f) * s.radius;
            direction = Vector3(u.x * spread, u.y * spread, 1.0f).normalized();
            break;
        }
        case ParticleSystemShapeType::Circle:
        {
            const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
            direction = {std::cos(a), std::sin(a), 0.0f};
            position = direction * (s.radius * Random::Range(inner, 1.0f));
            break;
        }
        case ParticleSystemShapeType::Box:
            position = {Random::Range(-0.5f, 0.5f) * s.boxSize.x, Random::Range(-0.5f, 0.5f) * s.boxSize.y,
                        Random::Range(-0.5f, 0.5f) * s.boxSize.z};
            break;
        }
    }

    Particle p;
    // The floor keeps a newborn alive and its normalised age free of a division by zero.
    p.startLifetime = std::max(m_Main.startLifetime.Draw(), 1e-4f);
    p.remainingLifetime = p.startLifetime;
    const float speed = m_Main.startSpeed.Draw();
    p.startSize = m_Main.startSize.Draw();
    p.startColor = m_Main.startColor.Draw();
    p.rotation = m_Main.startRotation.Draw();
    p.angularVelocity = m_RotationOverLifetime.enabled ? m_RotationOverLifetime.angularVelocity.Draw() : 0.0f;
    // World particles are converted once, at birth, and so stay behind when the object moves.
    // Local ones remain in object space until simulationToWorldMatrix is applied.
    if (m_Main.simulationSpace == ParticleSystemSimulationSpace::World)
    {
        position = transform().TransformPoint(position);
        direction = transform().TransformDirection(direction);
    }
    p.position = position;
    p.velocity = direction * speed;
    // Worked out here for age 0 because newborns lie beyond the m_StaleLooks range until their
    // first step.
    p.size = p.startSize * (m_SizeOverLifetime.enabled ? m_SizeOverLifetime.size.Evaluate(0.0f) : 1.0f);
    p.color = m_ColorOverLifetime.enabled ? p.startColor * m_ColorOverLifetime.start : p.startColor;
    m_Particles.push_back(p);
}

// The window includes _From but not _To, so a burst on the boundary of two steps fires once, in
// the later one.
void ParticleSystem::EmitBursts(float _From, float _To)
{
    for (const ParticleBurst& b : m_Emission.bursts)
        if (b.time >= _From && b.time < _To)
            Emit(b.count);
}

void ParticleSystem::Step(float _DeltaTime)
{
    if (m_Paused || _DeltaTime <= 0.0f)
        return;
    const float dt = _DeltaTime * m_Main.simulationSpeed;

    // Move the living first; the newly born start from their spawn point.
    Vector3 gravity = Vector3::down() * (c_Gravity * m_Main.gravityModifier);
    // Local velocities are in the object's axes, so world down has to be turned into them.
    if (m_Main.simulationSpace == ParticleSystemSimulationSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    // The power makes damping independent of the frame rate: with dampen 0.5, two half-second
    // steps each keep 0.707 of the excess, together the same 0.5 as one full second. Limit 2 and
    // speed 6 thus give speed 4 after a second.
    const float keepExcess = m_LimitVelocity.enabled ? std::pow(1.0f - Mathf::Clamp01(m_LimitVelocity.dampen), dt) : 1.0f;
    std::erase_if(m_Particles, [&](Particle& _P) {
        _P.remainingLifetime -= dt;
        if (_P.remainingLifetime <= 0.0f)
            return true;
        _P.velocity += gravity * dt;
        if (m_LimitVelocity.enabled)
        {
            const float speed = _P.velocity.magnitude();
            if (speed > m_LimitVelocity.limit && speed > 0.0f)
                _P.velocity *= (m_LimitVelocity.limit + (speed - m_LimitVelocity.limit) * keepExcess) / speed;
        }
        _P.position += _P.velocity * dt;
        _P.rotation += _P.angularVelocity * dt;
        return false;
    });
    // Every survivor has aged; the newly born below keep the size and colour of their birth.
    m_StaleLooks = m_Particles.size();

    if (m_Playing && m_Emitting && m_Emission.enabled)
    {
        float emitTime = dt;
        if (m_Delay > 0.0f)
        {
            // Time left over once the delay ends is still emitted: a delay of 0.010 in a step of
            // 0.016 leaves 0.006.
            m_Delay -= dt;
            emitTime = m_Delay < 0.0f ? -m_Delay : 0.0f;
            m_Delay = std::max(m_Delay, 0.0f);
        }
        if (emitTime > 0.0f)
        {
            float from = m_Time;
            float to = m_Time + emitTime;
            // The floor guarantees that the wrapping loop below ends; a zero duration would never
            // reduce the time.
            const float duration = std::max(m_Main.duration, 1e-3f);
            bool ended = false;
            if (!m_Main.looping && to >= duration)
            {
                to = duration;
                ended = true;
            }
            // Uses the whole span, so it has to precede the wrapping below. At 10 a second and 60
            // steps a second, each step adds about 0.167, and a particle appears roughly every
            // sixth step.
            m_EmitCarry += m_Emission.rateOverTime * (to - from);
            const int count = static_cast<int>(m_EmitCarry);
            m_EmitCarry -= static_cast<float>(count);
            Emit(count);
            while (m_Main.looping && to >= duration)
            {
                // A long step can cross several cycles: with duration 1, going from 0.9 to 2.3
                // checks bursts in 0.9 to 1, then 0 to 1, and finally 0 to 0.3.
                EmitBursts(from, duration);
                from = 0.0f;
                to -= duration;
            }
            // The last cycle of a one-shot system includes its final instant.
            EmitBursts(from, ended ? std::nextafter(to, Mathf::Infinity) : to);
            m_Time = to;
            if (ended)
                m_Emitting = false;
        }
    }
    else if (m_Playing && m_Emitting)
    {
        // Emission switched off: the clock still runs so that a one-shot system ends.
        m_Time += dt;
        // Bursts whose time passes while emission is off are not made up later.
        if (!m_Main.looping && m_Time >= m_Main.duration)
            m_Emitting = false;
        else if (m_Main.looping && m_Main.duration > 0.0f)
            m_Time = Mathf::Repeat(m_Time, m_Main.duration);
    }

    // A finished one-shot system stops once its last particle is gone.
    if (m_Playing && !m_Emitting && m_Particles.empty())
        m_Playing = false;
}

const std::vector<Particle>& ParticleSystem::particles() const
{
    RefreshLooks();
    return m_Particles;
}

void ParticleSystem::RefreshLooks() const
{
    // Newborns are appended, so the outdated particles are always the first ones. Values derive
    // from startSize and startColor, never from the previous result, so repeated refreshes do not
    // compound: 3 of 4 seconds left is age 0.25, and a curve value of 0.75 there turns start size
    // 2 into 1.5.
    for (size_t i = 0; i < m_StaleLooks; ++i)
    {
        Particle& p = m_Particles[i];
        const float age = p.normalizedAge();
        p.size = p.startSize * (m_SizeOverLifetime.enabled ? m_SizeOverLifetime.size.Evaluate(age) : 1.0f);
        p.color = m_ColorOverLifetime.enabled
                      ? p.startColor * Color::Lerp(m_ColorOverLifetime.start, m_ColorOverLifetime.end, age)
                      : p.startColor;
    }
    m_StaleLooks = 0;
}

int ParticleSystem::GetParticles(std::vector<Particle>& _Out) const
{
    RefreshLooks();
    _Out.assign(m_Particles.begin(), m_Particles.end());
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& _Particles)
{
    // The list is emptied before _Particles is read, so pass a separate copy such as the one
    // GetParticles fills.
    m_Particles.clear();
    m_StaleLooks = 0; // taken as given
    for (const Particle& p : _Particles)
    {
        if (particleCount() >= m_Main.maxParticles)
            break;
        if (p.remainingLifetime > 0.0f)
            m_Particles.push_back(p);
    }
}

Matrix4x4 ParticleSystem::simulationToWorldMatrix() const
{
    // World positions were already transformed at birth; applying the transform again would move
    // them twice.
    return m_Main.simulationSpace == ParticleSystemSimulationSpace::Local ? transform().localToWorldMatrix()
                                                                          : Matrix4x4::identity();
}
