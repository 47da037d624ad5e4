#pragma once
#include "util/SingletonMB.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

// Base of every interface screen: a scene singleton of its own type that shows and hides its part of
// the interface with a timed fade of one canvas group. T is the concrete view (class MainMenuView :
// public View<MainMenuView>), so each view type has its own Instance and its own three events.
template <class T>
class View : public SingletonMB<T>
{
public:
    using StateEvent = Event<>;
    // Per view type: raised right after Show or Hide asked for a change, and once at the end of each fade.
    static inline StateEvent OnHide;
    static inline StateEvent OnShow;
    static inline StateEvent OnTransitionFinished;

    // Tuning, set by the builder before the view wakes.
    float m_FadeInDuration = 0.3f;
    float m_FadeOutDuration = 0.3f;
    // Fades on interface time rather than game time, so that the view fades while the game is paused.
    bool m_FadesOnInterfaceTime = false;
    Ref<CanvasGroup> m_Group;

    // Fades in from transparent, even when already shown.
    virtual void Show()
    {
        Transition(true);
        OnShow.Raise();
    }
    // Fades out unless already hidden (or hiding); the event is raised either way.
    virtual void Hide()
    {
        if (m_Visible)
            Transition(false);
        OnHide.Raise();
    }

    bool IsVisible() const { return m_Visible; }
    bool IsInTransition() const { return m_InTransition; }

protected:
    void Awake() override { Init(); }

    // Hidden at once, whatever alpha the builder left.
    virtual void Init()
    {
        m_Visible = false;
        if (CanvasGroup* group = Group())
        {
            group->SetAlpha(0.0f);
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
        }
    }

    void Update() override
    {
        m_InterfaceClock += Time::unscaledDeltaTime();
        if (!m_InTransition)
            return;
        // A zero-length fade jumps to its end state on the next step.
        const float t = m_Duration > 0.0f ? (Now() - m_StartTime) / m_Duration : 1.0f;
        CanvasGroup* group = Group();
        if (t < 1.0f)
        {
            if (group)
                group->SetAlpha(m_Visible ? t : 1.0f - t);
            return;
        }
        m_InTransition = false;
        if (group)
        {
            group->SetAlpha(m_Visible ? 1.0f : 0.0f);
            group->SetInteractable(m_Visible);
            group->SetBlocksRaycasts(m_Visible);
        }
        OnTransitionFinished.Raise();
    }

    bool m_Visible = false;

private:
    void Transition(bool _Visible)
    {
        m_Visible = _Visible;
        m_StartTime = Now();
        m_InTransition = true;
        m_Duration = _Visible ? m_FadeInDuration : m_FadeOutDuration;
        // A view takes no input while it fades, in either direction.
        if (CanvasGroup* group = Group())
        {
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
        }
    }

    // A view without its group still keeps its state and events; it says once that it cannot fade.
    CanvasGroup* Group()
    {
        if (CanvasGroup* group = m_Group.get())
            return group;
        if (!m_ReportedMissingGroup)
        {
            Log::Error(SingletonLookup<T>::SimpleTypeName() + " on '" + this->gameObject().name() +
                       "' has no m_Group; it cannot fade");
            m_ReportedMissingGroup = true;
        }
        return nullptr;
    }

    float Now() const { return m_FadesOnInterfaceTime ? static_cast<float>(m_InterfaceClock) : Time::time(); }

    float m_StartTime = 0.0f;
    double m_InterfaceClock = 0.0; // seconds of interface time since the view woke
    float m_Duration = 0.0f;
    bool m_InTransition = false;
    bool m_ReportedMissingGroup = false;
};
