#pragma once
#include "engine/render/GpuSlot.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

enum class RenderTextureFormat
{
    ARGB32, // 8-bit colour
    Depth,  // depth only, readable by shaders
    ARGBHalf,
};

// A texture cameras draw into. Headless it is only its description; the drawing backend creates the
// GPU side (in gpu()) and remakes it when version() changes.
class RenderTexture
{
public:
    RenderTexture(int _Width, int _Height, int _DepthBits = 24, RenderTextureFormat _Format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Create(int _Width, int _Height, int _DepthBits = 24,
                                                 RenderTextureFormat _Format = RenderTextureFormat::ARGB32)
    {
        return std::make_shared<RenderTexture>(_Width, _Height, _DepthBits, _Format);
    }

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // Bits of the depth buffer: 0, 16, 24 or 32 (others are logged and taken as 24). The GL backend gives
    // 32 a float depth buffer and every other value a 24-bit one.
    int depth() const { return m_Depth; }
    RenderTextureFormat format() const { return m_Format; }
    const std::string& name() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    FilterMode filterMode() const { return m_FilterMode; }
    void SetFilterMode(FilterMode _Mode) { m_FilterMode = _Mode; }

    // Sizes below 1 are logged and clamped to 1.
    void SetSize(int _Width, int _Height);
    uint64_t version() const { return m_Version; }
    GpuSlot& gpu() const { return m_Gpu; }

private:
    int m_Width;
    int m_Height;
    int m_Depth;
    RenderTextureFormat m_Format;
    std::string m_Name;
    FilterMode m_FilterMode = FilterMode::Bilinear;
    uint64_t m_Version = NextResourceVersion();
    mutable GpuSlot m_Gpu;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// A texture property's value: an image or a render target (or nothing).
struct TextureSlot
{
    TexturePtr texture;
    RenderTexturePtr renderTexture;

    TextureSlot() = default;
    TextureSlot(TexturePtr _Texture) : texture(std::move(_Texture)) {}
    TextureSlot(RenderTexturePtr _Target) : renderTexture(std::move(_Target)) {}
    explicit operator bool() const { return texture || renderTexture; }
    bool operator==(const TextureSlot&) const = default;
};
