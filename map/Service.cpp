/*
 * Switches a component's play loops on and off with the game phase. Awake catches up with a match
 * already running and then subscribes; from there OnGamePhaseChanged sets m_IsPlaying through Play
 * and Stop, and the three engine hooks test it.
 */
#include "map/Service.h"

#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void Service::Awake()
{
    FSMManager* machine = FSMManager::Instance();
    if (!machine)
        Log::Warning("Service on \"" + gameObject().name() +
                     "\": no FSMManager in the scene; it waits for a phase change to start");
    else if (machine->CurrentPhase() == GamePhase::GAME)
    {
        Init();
        Play();
    }
    FSMManager::onGamePhaseChanged.Add(this, &Service::OnGamePhaseChanged);
}

// An override must call this, or the event keeps a handler for a destroyed object.
void Service::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &Service::OnGamePhaseChanged); }

void Service::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    // The range test relies on FAILURE, PRE_VICTORY and VICTORY standing together in the enum.
    if (_NewPhase >= GamePhase::FAILURE && _NewPhase <= GamePhase::VICTORY)
        Stop();
    else if (_NewPhase == GamePhase::GAME)
        Play();
    else if (_NewPhase == GamePhase::MAIN_MENU)
        Init();
}

void Service::Play() { m_IsPlaying = true; }

void Service::Stop() { m_IsPlaying = false; }

void Service::Update()
{
    if (m_IsPlaying)
        PlayLoop();
}

void Service::FixedUpdate()
{
    if (m_IsPlaying)
        FixedPlayLoop();
}

void Service::LateUpdate()
{
    if (m_IsPlaying)
        LatePlayLoop();
}
