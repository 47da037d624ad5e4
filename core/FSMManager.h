#pragma once
#include "core/GamePhase.h"
#include "util/SingletonMB.h"
#include "engine/core/Event.h"

// The game-phase machine: announces every change to all subscribers, then stores it.
class FSMManager : public SingletonMB<FSMManager>
{
public:
    using OnGamePhaseChanged = Event<GamePhase, GamePhase>;
    // Static, so it outlives a scene reload; subscribers remove themselves on destruction.
    static inline OnGamePhaseChanged onGamePhaseChanged;

    GamePhase CurrentPhase() const { return m_CurrentPhase; }
    // Accepts any phase, the current one included; subscribers still read the old phase meanwhile.
    void ChangePhase(GamePhase _GamePhase);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    GamePhase m_CurrentPhase = GamePhase::MAIN_MENU;
    bool m_Announced = false;
};
