#pragma once
#include "core/GamePhase.h"
#include "engine/core/Component.h"

// Base of the components that live by the game phases: initialised on the way back to the main menu,
// playing while a match runs, stopped when the match is won. Subclasses put their per-frame work in
// the play loops, which run only while the service plays.
class Service : public Behaviour
{
public:
    // Subclasses extend these, calling the base.
    virtual void Play();
    virtual void Stop();

    bool isPlaying() const { return m_IsPlaying; }

protected:
    // A service created mid-match initialises and plays at once, then follows the phase machine.
    // Subclasses that extend it call this first.
    void Awake() override;
    void OnDestroy() override;

    // Stops on FAILURE, PRE_VICTORY and VICTORY, plays on GAME, initialises on MAIN_MENU; any other
    // phase leaves it as it is.
    virtual void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    virtual void Init() {}
    virtual void PlayLoop() {}
    virtual void FixedPlayLoop() {}
    virtual void LatePlayLoop() {}

    // The engine hooks gate the play loops; override the loops instead.
    void Update() final;
    void FixedUpdate() final;
    void LateUpdate() final;

    bool m_IsPlaying = false;
};
