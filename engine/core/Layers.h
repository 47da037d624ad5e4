#pragma once
#include <initializer_list>
#include <string>

// The physics layer table: 32 named slots shared by every scene.
class LayerMask
{
public:
    static constexpr int Count = 32;
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& _Name);
    static const std::string& LayerToName(int _Layer);
    static int GetMask(std::initializer_list<const char*> _Names);
    static constexpr int Everything = -1;
};
