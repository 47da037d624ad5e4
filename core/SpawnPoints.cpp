#include "core/SpawnPoints.h"
