#pragma once

struct AppOptions;
struct InputRecording;

// Opens the game window and runs the world until the window closes (or, with --screenshot, until the
// frames are rendered and the picture is written; with a replay, until its frames have run). Returns the
// process exit code.
int RunWindowed(const AppOptions& _Options, const InputRecording* _Replay);

// Photographs the shop's icon templates into PNG files in --make-icons DIR, in a window of its own (the
// renderer draws them), and exits: 0 when every picture was written.
int RunMakeIcons(const AppOptions& _Options);
