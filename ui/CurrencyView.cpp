/*
 * Writes the count into the label as a plain decimal number, or does nothing without a label.
 */
#include "ui/CurrencyView.h"

#include "engine/ui/Text.h"

#include <string>

void CurrencyView::SetCurrency(int _Currency)
{
    if (Text* label = m_Currency.get())
        label->SetText(std::to_string(_Currency));
}
