#pragma once
#include "engine/input/Input.h"

#include <cstdint>
#include <string>
#include <vector>

// A run's input, frame by frame, with what decides the run besides it: played back on the same build it
// gives the same run, in a window or headless.
//
// The file is text, one item a line, in this order:
//   shockwave-arena input recording 1      the format and its version
//   seed 4                                 the random seed
//   scene Game                             the scene the run starts in
//   start 1                                1 when the phase machine jumped to the match (--start)
//   shop 0                                 1 when it opened the shop (--shop)
//   bots -1                                bots in a match (--bots), -1 for the game's own number
//   screen 540 960                         the screen's size in pixels (pointer positions are in it)
//   rate 60                                simulated frames a second
//   frames 5400                            simulated frames the run lasted
//   inputs 2                               input lines below
//   12 down 270 250                        the frame (from 1) whose start applies it, then the event:
//   12 move 301.5 250                        down/move/up X Y (pixels from the bottom left), key NAME 0|1,
//                                            text HEX (UTF-8 bytes), focus 0|1, screen WIDTH HEIGHT (the
//                                            screen took that size), hold 0|1 (the window's presentation
//                                            held game time still from that frame, or let it go)
//   end                                    nothing may follow
// Events of one frame keep their order; frames never go back.
struct InputRecording
{
    uint32_t seed = 0;
    std::string scene = "Boot";
    bool start = false;
    bool shop = false;
    int bots = -1;
    int screenWidth = 540;
    int screenHeight = 960;
    int rate = 60;
    int64_t frames = 0;
    struct Entry
    {
        int64_t frame = 0;
        InputEvent event;
    };
    std::vector<Entry> inputs;
};

std::string FormatInputRecording(const InputRecording& _Recording);
// False with _Why naming the line and what is wrong with it; _Out is then left as it was.
bool ParseInputRecording(const std::string& _Text, InputRecording& _Out, std::string& _Why);
// Whole files; false with _Why saying what went wrong (the caller names the file).
bool WriteInputRecording(const std::string& _Path, const InputRecording& _Recording, std::string& _Why);
bool ReadInputRecording(const std::string& _Path, InputRecording& _Out, std::string& _Why);

// Copies the input waiting for a frame into a recording, just before the frame runs, with a change of the
// screen's size and of the hold on game time (a hit-stop, which only the window's runs have) since the
// last frame: a replay without the window's presentation then runs the same frames.
class InputRecorder
{
public:
    // Takes the screen's size as it is now.
    explicit InputRecorder(InputRecording& _Into);
    // _Frame is the frame about to run (Time::frameCount() + 1).
    void Capture(int64_t _Frame);

private:
    InputRecording& m_Recording;
    int m_Width, m_Height;
    bool m_Held;
};

// Stands in for the live input: before each frame, drops what the window queued and queues the
// recorded events of that frame (and holds or lets go of game time where the recording says so).
class InputPlayer
{
public:
    explicit InputPlayer(const InputRecording& _From) : m_Recording(_From) {}
    void Feed(int64_t _Frame);
    // Every recorded frame has run.
    bool finished(int64_t _FramesRun) const { return _FramesRun >= m_Recording.frames; }

private:
    const InputRecording& m_Recording;
    size_t m_Next = 0;
};
