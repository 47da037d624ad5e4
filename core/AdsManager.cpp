#include "core/AdsManager.h"

namespace Corvatool
{
void AdsManager::ShowFS() {}
} // namespace Corvatool
