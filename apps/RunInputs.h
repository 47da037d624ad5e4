#pragma once
#include "apps/SimAutopilot.h"
#include "engine/input/InputRecording.h"

#include <memory>

struct AppOptions;

// What feeds the frames of a game run: the live input or the autopilot's, written down when --record
// asks, or a recording played back in their place (--replay).
class RunInputs
{
public:
    // _Replay, when given, outlives this. The recording takes the screen's size as it is now.
    RunInputs(const AppOptions& _Options, const InputRecording* _Replay);

    // Before each simulated frame, with the frame's input queued.
    void BeforeFrame();
    // A replay has run all the frames its recording holds.
    bool replayFinished() const;
    // The run ends: writes the recording when one was asked for; false (logged) when it could not be.
    bool Finish();

private:
    const AppOptions& m_Options;
    const InputRecording* m_Replay;
    std::unique_ptr<InputPlayer> m_Player;
    InputRecording m_Recording;
    std::unique_ptr<InputRecorder> m_Recorder;
    std::unique_ptr<SimAutopilot> m_Autopilot;
};
