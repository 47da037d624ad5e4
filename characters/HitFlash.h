#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Renderer;

// A white flash of a body's skin that fades back to its own colour: how a character caught by a wave
// shows the hit. For the eye only; it runs on game time, so a pause or a hit-stop holds it.
class HitFlash : public Behaviour
{
public:
    static constexpr float c_Duration = 0.22f;

    // Turns _Skin's material white and fades it back to the colour it has now.
    void Flash(Renderer& _Skin);
    bool IsFlashing() const { return m_Elapsed < c_Duration; }

protected:
    void Update() override;

private:
    void Paint(float _Whiteness);

    Ref<Renderer> m_Skin;
    Color m_Base;
    float m_Elapsed = c_Duration;
};
