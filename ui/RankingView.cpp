#include "ui/RankingView.h"

#include "ui/CharacterSlot.h"

void RankingView::SetCharacterSlot(int _Index, const std::string& _Name, const Color& _Color, bool _IsPlayer,
                                   bool _IsDead)
{
    CharacterSlot* slot = _Index >= 0 && _Index < static_cast<int>(m_Slots.size())
                              ? m_Slots[static_cast<size_t>(_Index)].get()
                              : nullptr;
    if (!slot)
    {
        // A setup fault of the layout; said once, not four times a second.
        if (!m_ReportedShortList)
            Log::Error("RankingView on \"" + gameObject().name() + "\": no slot " + std::to_string(_Index) +
                       " for \"" + _Name + "\" (m_Slots holds " + std::to_string(m_Slots.size()) + ")");
        m_ReportedShortList = true;
        return;
    }
    slot->Refresh(_Name, _Color, _IsPlayer, _IsDead);
}
