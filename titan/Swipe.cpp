#include "titan/Swipe.h"

#include "core/IGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ui/markers/ScreenMarkersManager.h"

using CustomPackages::ScreenMarkersManager;

void Swipe::Awake()
{
    // Without a marker manager (tools, tests) the sweep simply shows no warning.
    m_ScreenMarkersManager = ScreenMarkersManager::Instance();
    m_GameManager = IGameManager::Instance();
    BeginSweep();
}

void Swipe::OnEnable()
{
    // A copy taken again from its pool after its sweep ended sweeps anew.
    if (!m_Ended)
        return;
    m_Ended = false;
    BeginSweep();
}

void Swipe::BeginSweep()
{
    if (m_ScreenMarkersManager)
        m_ScreenMarkersManager->CreateSwipeTarget();
    m_SwipeTarget = true;
    if (m_GameManager)
    {
        m_GameManager->RegisterSwipe(this);
        m_Registered = true;
    }
}

void Swipe::Start()
{
    m_SwipeCoroutine = StartSequence(SwipeCoroutine());
    onStarted.Raise(*this);
}

void Swipe::SetArm(Arm _Arm, InplaceFunction<void()> _CallBack)
{
    arm = _Arm;
    m_CallBack = std::move(_CallBack);
}

void Swipe::ClearSwipeMarker()
{
    if (m_ScreenMarkersManager)
        m_ScreenMarkersManager->ClearSwipeTarget();
    m_SwipeTarget = false;
}

void Swipe::LateUpdate()
{
    if (m_SwipeTarget && m_ScreenMarkersManager)
        m_ScreenMarkersManager->MoveSwipeTarget(this);
}

Sequence Swipe::SwipeCoroutine()
{
    // The sweep lasts a fixed time, whatever the animation does.
    co_await Wait(c_Duration);
    ClearSwipeMarker();
    if (m_Registered && m_GameManager)
        m_GameManager->RemoveSwipe(this);
    m_Registered = false;
    // Taken out first: the callback may start the next attack.
    InplaceFunction<void()> callBack = std::move(m_CallBack);
    if (callBack)
        callBack();
    m_Ended = true;
    Recycle(gameObject()); // destroyed unless it came from a pool
}

void Swipe::OnDestroy()
{
    // Cut short (a scene unload or a destroyed hand): leave no registration and no warning behind, and
    // call the titan back all the same, or it would wait for this sweep for ever.
    if (m_SwipeTarget)
        ClearSwipeMarker();
    if (m_Registered && m_GameManager)
        m_GameManager->RemoveSwipe(this);
    m_Registered = false;
    InplaceFunction<void()> callBack = std::move(m_CallBack);
    if (callBack)
        callBack();
}
