#pragma once

// Registers every scene ("Boot" 0, "Game" 1, ...) and template of the game. Safe to call more than once.
void RegisterContent();
