#pragma once
#include "engine/core/Color.h"
#include "ui/View.h"

class Text;

// The user's kill counter: "Kills : N", flashing bigger and red each time it changes.
class KillView : public View<KillView>
{
public:
    static constexpr const char* c_Prefix = "Kills : ";
    static constexpr float c_FlashScale = 1.5f;
    static constexpr float c_FlashSpeed = 4.0f; // each half of the flash takes 0.25 s

    // Set by the builder.
    Ref<Text> m_KillCount;

    // Shows the new count and restarts the flash from its start.
    void SetKillCount(int _Count);

private:
    Sequence Flash();
    void ApplyFlash(float _Scale, const Color& _Color);

    SequenceHandle m_AnimCoroutine;
};
