#include "ui/RankingView.h"

#include "ui/CharacterSlot.h"

#include <algorithm>

void RankingView::SetCharacterSlot(int _Index, const std::string& _Name, const Color& _Color, bool _IsPlayer,
                                   bool _IsDead)
{
    const int last = static_cast<int>(m_Slots.size()) - 1;
    if (_Index > last && !_IsPlayer)
        return;
    CharacterSlot* slot = _Index >= 0 && last >= 0 ? m_Slots[static_cast<size_t>(std::min(_Index, last))].get() : nullptr;
    if (!slot)
    {
        // A setup fault of the layout or of the caller; said once, not four times a second.
        if (!m_ReportedBadSlot)
            Log::Error("RankingView on \"" + gameObject().name() + "\": no slot " + std::to_string(_Index) +
                       " for \"" + _Name + "\" (m_Slots holds " + std::to_string(m_Slots.size()) + ")");
        m_ReportedBadSlot = true;
        return;
    }
    if (_Index <= last)
    {
        slot->Refresh(_Name, _Color, _IsPlayer, _IsDead);
        return;
    }
    // The user past the leaders: the last line says where the user stands.
    m_RankedName.assign(std::to_string(_Index + 1));
    m_RankedName.append(". ");
    m_RankedName.append(_Name);
    slot->Refresh(m_RankedName, _Color, _IsPlayer, _IsDead);
}
