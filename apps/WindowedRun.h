#pragma once

struct AppOptions;

// Opens the game window and runs the world until the window closes (or, with --screenshot, until the
// frames are rendered and the picture is written). Returns the process exit code.
int RunWindowed(const AppOptions& _Options);

// Photographs the shop's icon templates into PNG files in --make-icons DIR, in a window of its own (the
// renderer draws them), and exits: 0 when every picture was written.
int RunMakeIcons(const AppOptions& _Options);
