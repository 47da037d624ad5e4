#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class Camera;
class Swipe;

// The sweeping hand in the same corner inset as the smash's face: the match camera sees only the
// forearm crossing the frame, so for as long as a sweep lasts a second camera hangs above the open hand,
// on the titan's side of it, looking down along the fingers.
class SweepCloseUp : public Behaviour
{
public:
    Ref<Camera> m_Camera;          // the inset's camera, off between sweeps
    Vector3 m_HandMiddle;          // the middle of the open hand, in the hand's own space
    float m_Height = 0.0f;         // above the hand's middle
    float m_Back = 0.0f;           // from the hand's middle towards the titan, along the floor

    bool isShowing() const { return m_Swipe.get() != nullptr; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnStarted(Swipe& _Swipe);
    void Show();

    Ref<Swipe> m_Swipe;
};
