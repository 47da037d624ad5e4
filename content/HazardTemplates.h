#pragma once
#include "content/TitanTuning.h"
#include "engine/core/Component.h"
#include "engine/core/PreparedCopies.h"
#include "engine/core/Template.h"

#include <vector>

// The titan's attack objects and the falling hazards, built in code, with their effects.
//
// "Smash": the Smash the fist follows, a blob shadow for the fist, its navigation obstacle ("Obstacle"),
//   the dust burst where it lands and the red warning ring on the crash point.
// "Swipe": the Swipe that rides in the sweeping hand, trailing dust.
// "Rock_Boulder", "Rock_Slab", "Rock_Spikes": a Rock each, spinning as it falls, with its blob shadow
//   ("Shadow"), obstacle and a dust-and-chips burst where it lands.
// "Meteor": a glowing Meteor with a fiery trail, shadow, obstacle and a blast where it explodes.
// "WarningMarker": a red ring lying on the floor (spawned 0.5 above it).
// "WaveDust": the dust a ground wave throws up as it rolls out.

Template SmashTemplate(const TitanTuning& _Tuning);
Template SwipeTemplate(const TitanTuning& _Tuning);
std::vector<Template> RockTemplates(const TitanTuning& _Tuning);
std::vector<Template> MeteorTemplates(const TitanTuning& _Tuning);
Template WarningMarkerTemplate(const TitanTuning& _Tuning);
Template SmashHitEffectTemplate(const TitanTuning& _Tuning);
Template RockHitEffectTemplate(const TitanTuning& _Tuning);
Template MeteorHitEffectTemplate(const TitanTuning& _Tuning);
Template WaveDustTemplate(const TitanTuning& _Tuning);

// The same from assets/tuning/titan.json, read once and kept.
Template SmashTemplate();
Template SwipeTemplate();
std::vector<Template> RockTemplates();
std::vector<Template> MeteorTemplates();
Template WarningMarkerTemplate();
Template WaveDustTemplate();
// The copies a match keeps ready: the smashes, the rocks, the blows' hits and warning rings, and the
// waves' dust.
std::vector<PreparedCopies::Entry> HazardCopies();
