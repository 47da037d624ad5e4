#include "match/SpawnPoints.h"
