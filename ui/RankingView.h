#pragma once
#include "engine/core/Color.h"
#include "ui/View.h"

#include <string>
#include <vector>

class CharacterSlot;

// The ranking of every character of the match, one slot per rank from the first.
class RankingView : public View<RankingView>
{
public:
    // Set by the builder: at least as many slots as a match has characters.
    std::vector<Ref<CharacterSlot>> m_Slots;

    // Fills the slot of rank _Index; an index past the slots is logged and ignored.
    void SetCharacterSlot(int _Index, const std::string& _Name, const Color& _Color, bool _IsPlayer, bool _IsDead);

private:
    bool m_ReportedShortList = false;
};
