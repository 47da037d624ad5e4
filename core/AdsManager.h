#pragma once
#include "util/SingletonMB.h"

namespace Corvatool
{
// Where a full-screen advertisement would show: before a match starts and before the next one loads.
// The game ships without ads, so it shows nothing.
class AdsManager : public SingletonMB<AdsManager>
{
public:
    void ShowFS();
};
} // namespace Corvatool
