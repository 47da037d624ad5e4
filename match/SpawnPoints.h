#pragma once
#include "util/SingletonMB.h"

// Marks the object of a level that holds the spawn places (the places themselves are on Level).
class SpawnPoints : public SingletonMB<SpawnPoints>
{
};
