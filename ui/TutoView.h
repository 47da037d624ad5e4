#pragma once
#include "engine/core/Sequence.h"
#include "ui/View.h"

#include <vector>

class Transform;

// The hint at the start of a match: a hand that glides from point to point, round and round.
class TutoView : public View<TutoView>
{
public:
    // Set by the builder: the hand picture and the points it visits in order (at least one).
    Ref<Transform> m_Hand;
    std::vector<Ref<Transform>> m_Points;
    float m_PointDuration = 0.6f;

    int m_PointIndex = 0;
    SequenceHandle m_MoveCoroutine;

    void Show() override;
    void Hide() override;

private:
    Sequence MoveHand();
};
