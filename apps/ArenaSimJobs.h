#pragma once
#include "apps/ArenaSim.h"

// The independent matches of `arena-sim --jobs N`: match i plays in a child process of its own, from
// fresh progress with the level rotation i-1 and the seed IndependentMatchSeed(seed, i), at most N at a
// time. The results come back through pipes and are reported in match order, so every N gives the same
// report. False (with a message on standard error) when a match could not be played.
bool RunIndependentMatches(const SimOptions& _Options, const std::function<void(const MatchResult&)>& _OnMatch,
                           std::vector<MatchResult>& _Results);

// A match's result as one line of text and back (between the processes).
std::string EncodeMatchResult(const MatchResult& _Result);
bool DecodeMatchResult(const std::string& _Text, MatchResult& _Out);
