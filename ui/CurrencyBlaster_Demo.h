#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CurrencyBlaster;

// Fires a burst of 20 coins when the space key goes down: for trying the effect in a test scene.
class CurrencyBlaster_Demo : public Behaviour
{
public:
    static constexpr int c_DemoAmount = 20;

    // Set by the builder.
    Ref<CurrencyBlaster> m_CurrencyBlaster;

protected:
    void Update() override;
};
