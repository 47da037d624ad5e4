/*
 * Switches a camera on when Smash announces a warning and off again once m_HoldAfterLanding
 * seconds have passed since the landing, as counted by Update.
 */
#include "titan/SmashCloseUp.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "titan/Smash.h"

void SmashCloseUp::Awake()
{
    Smash::onWarningShown.Add(this, &SmashCloseUp::OnWarning);
    Smash::onLanded.Add(this, &SmashCloseUp::OnLanded);
    Show();
}

void SmashCloseUp::OnDestroy()
{
    Smash::onWarningShown.Remove(this, &SmashCloseUp::OnWarning);
    Smash::onLanded.Remove(this, &SmashCloseUp::OnLanded);
}

void SmashCloseUp::OnWarning(Vector3 /*_CrashPoint*/)
{
    m_Coming = true;
    Show();
}

void SmashCloseUp::OnLanded(Vector3 /*_CrashPoint*/)
{
    m_Coming = false;
    m_SinceLanding = 0.0f;
    Show();
}

void SmashCloseUp::Update()
{
    // The timer also runs before the landing, but m_Coming keeps the inset on until OnLanded
    // restarts the count.
    m_SinceLanding += Time::deltaTime();
    Show();
}

void SmashCloseUp::Show()
{
    if (Camera* camera = m_Camera.get(); camera && camera->enabled() != isShowing())
        camera->SetEnabled(isShowing());
}
