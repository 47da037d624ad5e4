#pragma once

struct AppOptions;

// Opens the game window and runs the world until the window closes (or, with --screenshot, until the
// frames are rendered and the picture is written). Returns the process exit code.
int RunWindowed(const AppOptions& _Options);
