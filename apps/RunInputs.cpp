/*
 * Chooses a run's source of input once, at construction, and serves it frame by frame. A replay
 * excludes the autopilot and the recorder; otherwise both are optional and can work together.
 * BeforeFrame must run ahead of each simulated frame, and Finish once after the last.
 */
#include "apps/RunInputs.h"

#include "apps/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

RunInputs::RunInputs(const AppOptions& _Options, const InputRecording* _Replay) : m_Options(_Options), m_Replay(_Replay)
{
    if (m_Replay)
    {
        m_Player = std::make_unique<InputPlayer>(*m_Replay);
        return;
    }
    if (m_Options.autopilot)
    {
        m_Autopilot = std::make_unique<SimAutopilot>();
        // Seeded from the run's seed, so the autopilot's choices repeat with it.
        m_Autopilot->UseOwnRandom(m_Options.seed ^ 0x5EEDu);
    }
    if (!m_Options.record.empty())
    {
        m_Recording.seed = m_Options.seed;
        m_Recording.scene = m_Options.scene;
        m_Recording.start = m_Options.start;
        m_Recording.shop = m_Options.shop;
        m_Recording.bots = m_Options.bots;
        m_Recording.screenWidth = Screen::width();
        m_Recording.screenHeight = Screen::height();
        m_Recorder = std::make_unique<InputRecorder>(m_Recording);
    }
}

void RunInputs::BeforeFrame()
{
    // The frame about to run, hence one past the count.
    const int64_t frame = Time::frameCount() + 1;
    if (m_Player)
    {
        m_Player->Feed(frame);
        return;
    }
    // Before the capture, so that the recording includes the autopilot's pointer events.
    if (m_Autopilot)
        m_Autopilot->Update();
    if (m_Recorder)
        m_Recorder->Capture(frame);
}

// Uses the count itself, since the frame has run by then.
bool RunInputs::replayFinished() const { return m_Player && m_Player->finished(Time::frameCount()); }

bool RunInputs::Finish()
{
    if (!m_Recorder)
        return true;
    std::string why;
    if (!WriteInputRecording(m_Options.record, m_Recording, why))
    {
        Log::Error("The recording \"" + m_Options.record + "\" " + why);
        return false;
    }
    Log::Info("Recorded " + std::to_string(m_Recording.frames) + " frames and " +
              std::to_string(m_Recording.inputs.size()) + " inputs to " + m_Options.record);
    return true;
}
