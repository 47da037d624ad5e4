#pragma once
#include "engine/core/Color.h"
#include "ui/View.h"

#include <string>
#include <vector>

class CharacterSlot;

// The ranking of the match, one slot per rank from the first. A crowd larger than the slots shows the
// leaders in every slot but the last; the last takes the user's line, with its rank, when the user
// stands past them, and the next rank otherwise.
class RankingView : public View<RankingView>
{
public:
    // Set by the builder.
    std::vector<Ref<CharacterSlot>> m_Slots;

    // Fills the slot of rank _Index. The ranks come in order from 0 at each refresh; one past the slots
    // is shown only when it is the user's. A negative index or a missing slot is logged once and ignored.
    void SetCharacterSlot(int _Index, const std::string& _Name, const Color& _Color, bool _IsPlayer, bool _IsDead);

private:
    bool m_ReportedBadSlot = false;
    std::string m_RankedName; // the user's line past the leaders: rank and name, kept to reuse its memory
};
