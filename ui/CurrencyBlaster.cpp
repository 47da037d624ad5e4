/*
 * Throws coins out from the blaster, holds them, then shrinks them into the top-right corner of
 * the camera's view and recycles them. Each Blast runs its own sequence, so bursts can overlap;
 * they share the count of active bursts and a stock of spare coin lists, which finished bursts
 * refill. The end callback comes last, and it comes even when no coin could be spawned.
 */
#include "ui/CurrencyBlaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float c_CornerScale = 0.01f;

float Step(float _T, float _Duration) { return _Duration > 0.0f ? _T + Time::deltaTime() / _Duration : 1.0f; }
} // namespace

void CurrencyBlaster::Awake()
{
    if (!m_MainCamera)
        m_MainCamera = Camera::main();
    m_SpareBursts.reserve(c_BurstsAtOnce);
}

void CurrencyBlaster::Blast(int _Amount, Callback _OnEnd) { StartSequence(BlastSequence(_Amount, std::move(_OnEnd))); }

// _OnEnd is taken by value, so the sequence owns it across all the frames it waits.
Sequence CurrencyBlaster::BlastSequence(int _Amount, Callback _OnEnd)
{
    ++m_ActiveBursts;
    std::vector<RuntimeCurrency> coins;
    // A spare list was cleared before it was stored, so it arrives empty but can bring its old
    // capacity, sparing an allocation.
    if (!m_SpareBursts.empty())
    {
        coins = std::move(m_SpareBursts.back());
        m_SpareBursts.pop_back();
    }
    // A negative amount counts as 0 here; cast directly to size_t it would ask for an enormous
    // list.
    coins.reserve(static_cast<size_t>(std::max(_Amount, 0)));
    if (_Amount > 0 && !m_CurrencyPrefab && !m_ReportedMissingPrefab)
    {
        // The burst still runs its course, so the reward lands on time.
        Log::Error("CurrencyBlaster on \"" + gameObject().name() + "\": m_CurrencyPrefab is not set; the burst flies no coins");
        m_ReportedMissingPrefab = true;
    }

    for (int i = 0; i < _Amount && m_CurrencyPrefab; ++i)
    {
        GameObject* instance = Spawn(m_CurrencyPrefab, &transform());
        if (!instance)
            break;
        RuntimeCurrency coin;
        coin.m_Instance = instance;
        coin.m_LocalFromPos = Vector3::zero();
        {
            // A burst is only seen: its draws must not move the game's stream.
            const Random::LooksScope looks;
            const Vector3 direction = Random::rotationUniform() * Vector3::forward();
            const float radius = Random::Range(m_BlastRadiusRange.x, m_BlastRadiusRange.y);
            // Positions are local to the blaster, the coins' parent, so a burst moves along with
            // it.
            coin.m_LocalToPos = direction * radius;
            // Whole turns only, so every coin ends the burst facing as it started.
            coin.m_ToAngle = 360.0f * static_cast<float>(Random::Range(m_FlipCountRange.x, m_FlipCountRange.y));
        }
        coin.m_FromAngle = 0.0f;
        instance->transform().SetLocalPosition(coin.m_LocalFromPos);
        coins.push_back(coin);
    }

    // Burst.
    float t = 0.0f;
    // Runs at least once and also with an empty list, which keeps the timing the same with or
    // without coins.
    do
    {
        t = Step(t, m_MovementDuration);
        // The curve's value is clamped too, so a curve that overshoots cannot carry a coin beyond
        // its target.
        const float c = Mathf::Clamp01(m_MovementCurve.Evaluate(t));
        for (const RuntimeCurrency& coin : coins)
            if (GameObject* instance = coin.m_Instance.get())
            {
                Transform& tr = instance->transform();
                tr.SetLocalPosition(coin.m_LocalFromPos + (coin.m_LocalToPos - coin.m_LocalFromPos) * c);
                tr.SetLocalRotation(Quaternion::AngleAxis(coin.m_FromAngle + (coin.m_ToAngle - coin.m_FromAngle) * c,
                                                          Vector3::up()));
            }
        co_await NextFrame();
    } while (t < 1.0f);

    co_await Wait(m_PauseDuration);

    // Aim at the top-right corner of the screen, at about the blaster's depth.
    if (!m_MainCamera)
        m_MainCamera = Camera::main();
    const Camera* camera = m_MainCamera.get();
    if (!camera && !coins.empty())
        Log::Error("CurrencyBlaster on \"" + gameObject().name() + "\": no main camera; the coins shrink where they are");
    for (RuntimeCurrency& coin : coins)
        if (GameObject* instance = coin.m_Instance.get())
        {
            Transform& tr = instance->transform();
            // The flight starts from where the coin is now, so a burst curve that ends short of 1
            // causes no jump.
            coin.m_LocalFromPos = tr.localPosition();
            coin.m_LocalToPos = coin.m_LocalFromPos;
            if (camera)
            {
                // Only the distance along world z counts: a blaster at z = 5 and a camera at z =
                // -5 give a depth of 10.
                const float depth = std::fabs(transform().position().z - camera->transform().position().z);
                const Vector3 corner = camera->ViewportToWorldPoint({1.0f, 1.0f, depth});
                // Into the blaster's own space: it rides on the camera, which is turned and moves.
                coin.m_LocalToPos = transform().InverseTransformPoint(corner);
            }
            // Taken from the coin itself, so a template scaled to 2 shrinks to 0.02.
            coin.m_LocalFromScale = tr.localScale();
            coin.m_LocalToScale = coin.m_LocalFromScale * c_CornerScale;
        }

    // Flight to the corner; the scale follows time, not the curve, so it always ends at 1%.
    t = 0.0f;
    do
    {
        t = Step(t, m_CornerMovementDuration);
        const float c = Mathf::Clamp01(m_CornerMovementCurve.Evaluate(t));
        const float s = Mathf::Clamp01(t);
        for (const RuntimeCurrency& coin : coins)
            if (GameObject* instance = coin.m_Instance.get())
            {
                Transform& tr = instance->transform();
                tr.SetLocalPosition(coin.m_LocalFromPos + (coin.m_LocalToPos - coin.m_LocalFromPos) * c);
                tr.SetLocalScale(coin.m_LocalFromScale + (coin.m_LocalToScale - coin.m_LocalFromScale) * s);
            }
        co_await NextFrame();
    } while (t < 1.0f);

    for (const RuntimeCurrency& coin : coins)
        if (GameObject* instance = coin.m_Instance.get())
            Recycle(*instance);
    // Lowered before the event and the callback, so both already see this burst as finished.
    --m_ActiveBursts;
    // Reports the coins spawned, which can be fewer than _Amount, and must read the size before
    // the list is cleared.
    onCoinsLanded.Raise(static_cast<int>(coins.size()));
    coins.clear();
    // The list is back in stock before _OnEnd runs, so a Blast started from there can reuse it.
    m_SpareBursts.push_back(std::move(coins));
    if (_OnEnd)
        _OnEnd();
}

void CurrencyBlaster::OnDrawGizmos()
{
    Gizmos::DrawWireSphere(transform().position(), m_BlastRadiusRange.x);
    Gizmos::DrawWireSphere(transform().position(), m_BlastRadiusRange.y);
}
