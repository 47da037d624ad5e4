#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class Camera;

// The titan's face in a corner of the screen while a smash comes down: the match camera follows the
// user's character rigidly, looking down from far below the titan's head, so a second camera in front
// of the face shows it in an inset from the smash's warning until a moment after the fist lands.
class SmashCloseUp : public Behaviour
{
public:
    Ref<Camera> m_Camera;      // the inset's camera, off between smashes
    float m_HoldAfterLanding = 1.2f; // seconds the inset stays after the fist lands

    bool isShowing() const { return m_Coming || m_SinceLanding < m_HoldAfterLanding; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnWarning(Vector3 _CrashPoint);
    void OnLanded(Vector3 _CrashPoint);
    void Show();

    bool m_Coming = false;
    float m_SinceLanding = 1e9f;
};
