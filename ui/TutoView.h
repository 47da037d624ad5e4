#pragma once
#include "engine/core/Sequence.h"
#include "ui/View.h"

#include <string>
#include <vector>

class SaveManager;
class SettingsView;
class Text;
class Transform;

// The hint at the start of a match: a hand that glides from point to point, round and round, and for
// the first few matches the words that say what the finger does in the chosen modes.
class TutoView : public View<TutoView>
{
public:
    // Matches whose hint carries the words; later hints show the hand alone.
    static constexpr int c_WordsMatches = 3;

    // Set by the builder: the hand picture and the points it visits in order (at least one), and the
    // label of the words.
    Ref<Transform> m_Hand;
    std::vector<Ref<Transform>> m_Points;
    float m_PointDuration = 0.6f;
    Ref<Text> m_Words;

    int m_PointIndex = 0;
    SequenceHandle m_MoveCoroutine;

    void Show() override;
    void Hide() override;

    // What the words say for a jump mode of the settings (1 jumps by itself, 0 on lifting the finger).
    static std::string Words(int _JumpMode);

private:
    Sequence MoveHand();
    void ShowWords();
};
