/*
 * Holds a render target's description and gives it a new version when its real size changes, which
 * tells the backend to remake the GPU side.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace
{
int CheckedDepth(int _Bits)
{
    if (_Bits == 0 || _Bits == 16 || _Bits == 24 || _Bits == 32)
        return _Bits;
    Log::Warning("RenderTexture: depth buffer of " + std::to_string(_Bits) + " bits is not supported, using 24");
    return 24;
}
} // namespace

RenderTexture::RenderTexture(int _Width, int _Height, int _DepthBits, RenderTextureFormat _Format)
    : m_Width(1), m_Height(1), m_Depth(CheckedDepth(_DepthBits)), m_Format(_Format)
{
    // The 1 x 1 set above gives SetSize a defined size to compare with.
    SetSize(_Width, _Height);
}

void RenderTexture::SetSize(int _Width, int _Height)
{
    if (_Width < 1 || _Height < 1)
        Log::Error("RenderTexture '" + m_Name + "': size " + std::to_string(_Width) + " x " + std::to_string(_Height) +
                   " is invalid, clamped to at least 1 x 1");
    const int w = std::max(_Width, 1), h = std::max(_Height, 1);
    // Compared after clamping, so asking for 0 x 0 on a 1 x 1 target keeps its version.
    if (w == m_Width && h == m_Height)
        return;
    m_Width = w;
    m_Height = h;
    m_Version = NextResourceVersion();
}
