#pragma once
#include "ui/View.h"

class Text;

// The user's currency counter.
class CurrencyView : public View<CurrencyView>
{
public:
    // Set by the builder.
    Ref<Text> m_Currency;

    void SetCurrency(int _Currency);
};
