#pragma once
#include "content/LevelShapes.h"
#include "content/LevelTuning.h"
#include "engine/core/Template.h"

#include <vector>

// The arenas. A level copy is a floating platform of breakable pieces with everything a match needs
// from it: the Level component (spawn places, rock disc), the SpawnPoints object, a WaveSpawn area,
// wave tiles over the whole floor, and the LevelFloor that bakes the navigation mesh when the copy is
// created. The titan stands past the +z edge and the camera looks along +z from behind the -z edge,
// so nothing stands on the +z side. The scene must hold its ShockwaveManager before a level is
// created: the wave tiles register with it as they wake.

// The normal levels in rotation order: Round, Square, Cross, Ring, Colossal, Islands. The match
// manager plays the colossal level at every fourth place of the rotation, so place 4 never plays as a
// normal level; it holds the colossal template, which is what plays there.
std::vector<Template> LevelTemplates();
// The bigger arena of the colossal titan.
Template ColossalLevelTemplate();
// The same from given tuning (more spawn places for a crowded simulation, for example).
std::vector<Template> LevelTemplates(const LevelsTuning& _Tuning);
Template ColossalLevelTemplate(const LevelsTuning& _Tuning);

// The ground plans the templates build, from the tuning given (for tools and tests): the normal
// levels Round, Square, Cross, Ring, Islands, and the colossal one.
std::vector<LevelLayout> LevelLayouts(const LevelsTuning& _Tuning);
LevelLayout ColossalLevelLayout(const LevelsTuning& _Tuning);
