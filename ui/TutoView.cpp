/*
 * Plays the hint at the start of a match: Show fades the view in, decides on the words and starts
 * the sequence that glides the hand. That sequence loops until Hide stops it or an object it needs
 * is gone. The count of hints that carried words is kept by the save manager.
 */
#include "ui/TutoView.h"

#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "ui/SettingsView.h"

void TutoView::Show()
{
    View<TutoView>::Show();
    ShowWords();
    m_PointIndex = 0;
    // A second Show without a Hide would otherwise leave two sequences moving the same hand.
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
        // Three points give the legs 0 to 1, 1 to 2 and 2 to 0.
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
        // The hand or the point may have gone during the last wait, so both are checked again.
        if (!m_Hand || !m_Points[to])
            co_return;
        m_Hand->SetPosition(m_Points[to]->position());
        m_PointIndex = static_cast<int>(to);
    }
}

std::string TutoView::Words(int _JumpMode)
{
    // The stick is dragged alike in both steering modes; the jump mode decides what lifting does.
    return _JumpMode == 1 ? "Drag to steer\nJumps by itself" : "Drag to steer\nLift to jump";
}

void TutoView::ShowWords()
{
    Text* words = m_Words.get();
    if (!words)
        return;
    SaveManager* save = SaveManager::Instance();
    // Counts of 0, 1 and 2 show the words; from 3 on, or without a save manager, the label is
    // switched off.
    const bool early = save && save->GetTutorialCount() < c_WordsMatches;
    words->gameObject().SetActive(early);
    if (!early)
        return;
    save->AddTutorialCount();
    const SettingsView* settings = SettingsView::Instance();
    words->SetText(Words(settings ? settings->jumpMode() : 0));
}
