#pragma once
#include "engine/core/Color.h"
#include "engine/render/GpuSlot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class FilterMode
{
    Point,
    Bilinear,
};

enum class TextureWrapMode
{
    Repeat,
    Clamp,
};

// An RGBA8 image in memory. Apply() marks it changed so that the renderer uploads it again.
class Texture2D
{
public:
    Texture2D(int _Width, int _Height, Color _Fill = Color::clear());

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    const std::string& name() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    FilterMode filterMode() const { return m_FilterMode; }
    void SetFilterMode(FilterMode _Mode) { m_FilterMode = _Mode; }
    TextureWrapMode wrapMode() const { return m_WrapMode; }
    void SetWrapMode(TextureWrapMode _Mode) { m_WrapMode = _Mode; }

    // (0, 0) is the bottom-left pixel. Out-of-range reads give clear, writes are ignored.
    Color GetPixel(int _X, int _Y) const;
    void SetPixel(int _X, int _Y, Color _Color);
    void Fill(Color _Color);
    const std::vector<uint8_t>& rawData() const { return m_Pixels; }
    std::vector<uint8_t>& rawData() { return m_Pixels; }
    void Resize(int _Width, int _Height);
    void Apply() { m_Version = NextResourceVersion(); }
    uint64_t version() const { return m_Version; }
    // The drawing backend's texture for this image.
    GpuSlot& gpu() const { return m_Gpu; }

    // PNG file bytes, top row first as image files expect.
    std::vector<uint8_t> EncodeToPNG() const;
    bool SavePNG(const std::string& _Path) const;

    // Reads a PNG file (any bit depth or colour type, as RGBA8), named after the file's stem. Null, with
    // an error naming the file and why, when it is missing, not a PNG, broken, or over c_MaxLoadSize a side.
    static std::shared_ptr<Texture2D> LoadPNG(const std::string& _Path);
    // The same from a file's bytes; _Source names it in errors.
    static std::shared_ptr<Texture2D> DecodePNG(const std::vector<uint8_t>& _Bytes, const std::string& _Source);
    static constexpr int c_MaxLoadSize = 4096;

private:
    int m_Width;
    int m_Height;
    std::string m_Name;
    FilterMode m_FilterMode = FilterMode::Bilinear;
    TextureWrapMode m_WrapMode = TextureWrapMode::Clamp;
    std::vector<uint8_t> m_Pixels;
    uint64_t m_Version = NextResourceVersion();
    mutable GpuSlot m_Gpu;
};

using TexturePtr = std::shared_ptr<Texture2D>;
