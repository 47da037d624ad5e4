#pragma once
#include "engine/core/NumberText.h"

#include <cstdint>
#include <optional>
#include <string>

// Bots a match can take on the command line: 200 characters with the user.
constexpr int c_MaxBots = 199;

// Options shared by the game and the simulator.
struct AppOptions
{
    std::string scene = "Boot";
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    bool analytics = true;
    bool fullscreen = false;
    bool headless = false;
    float seconds = 3.0f; // headless run length
    int bots = -1;        // bots in the match; the tuning's when negative
    bool secondsGiven = false; // a windowed run then ends after them too
    std::string screenshot;
    int frames = 120;
    bool benchRender = false; // render as fast as possible and print frame rate and draw calls
    bool debugDraw = false;   // every debug-panel switch on from the start
    bool start = false; // development switch: jump to GAME once the scene is built
    bool shop = false;  // development switch: open the shop once the scene is built
    std::string makeIcons; // a folder: photograph the shop's icons into it and exit
    std::string makeTiles; // a folder: cut the floors of tuning/tilesets.json into tile sets there and exit
    bool autopilot = false; // development switch: the autopilot steers the user's character
    std::string record;     // a file: write the run's seed, settings and input there when it ends
    std::string replay;     // a file: play the run it holds back instead of taking live input
    int maxFps = 0;         // the window draws at most this many frames a second (0: the game's own pace)
    bool help = false;
};

// Parses argv; on a bad option answers false and fills _Error with a line naming it. Options that
// cannot work together, and a screenshot that could not be written, are refused here too.
bool ParseAppOptions(int _Argc, const char* const* _Argv, AppOptions& _Out, std::string& _Error);
std::string AppHelpText(const std::string& _Program);


// Why a file cannot be written at _Path, checked before any work starts: empty when its folder exists
// and takes new files; otherwise the system's reason ("No such file or directory", "Permission denied").
std::string CannotWriteFile(const std::string& _Path);
