#include "ui/TutoView.h"

#include "engine/core/Transform.h"

void TutoView::Show()
{
    View<TutoView>::Show();
    m_PointIndex = 0;
    StopSequence(m_MoveCoroutine);
    if (m_Points.empty() || !m_Hand)
    {
        Log::Error("TutoView on '" + gameObject().name() + "' needs m_Hand and at least one of m_Points");
        return;
    }
    m_MoveCoroutine = StartSequence(MoveHand());
}

void TutoView::Hide()
{
    View<TutoView>::Hide();
    StopSequence(m_MoveCoroutine);
}

Sequence TutoView::MoveHand()
{
    const size_t count = m_Points.size();
    while (true)
    {
        const size_t from = static_cast<size_t>(m_PointIndex) % count;
        const size_t to = (from + 1) % count;
        float t = 0.0f;
        while (t < 1.0f)
        {
            // A zero leg duration arrives at once rather than dividing by zero.
            t = m_PointDuration > 0.0f ? t + Time::deltaTime() / m_PointDuration : 1.0f;
            if (!m_Hand || !m_Points[from] || !m_Points[to])
                co_return;
            m_Hand->SetPosition(Vector3::Slerp(m_Points[from]->position(), m_Points[to]->position(), t));
            co_await NextFrame();
        }
        if (!m_Hand || !m_Points[to])
            co_return;
        m_Hand->SetPosition(m_Points[to]->position());
        m_PointIndex = static_cast<int>(to);
    }
}
