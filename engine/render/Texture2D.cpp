#include "engine/render/Texture2D.h"

#include <stb_image_write.h>

#include <fstream>

namespace
{
uint8_t ToByte(float _V) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(_V) * 255.0f)); }
} // namespace

Texture2D::Texture2D(int _Width, int _Height, Color _Fill)
    : m_Width(_Width), m_Height(_Height), m_Pixels(static_cast<size_t>(_Width * _Height * 4))
{
    Fill(_Fill);
}

Color Texture2D::GetPixel(int _X, int _Y) const
{
    if (_X < 0 || _Y < 0 || _X >= m_Width || _Y >= m_Height)
        return Color::clear();
    const size_t i = static_cast<size_t>((_Y * m_Width + _X) * 4);
    return Color::FromBytes(m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2], m_Pixels[i + 3]);
}

void Texture2D::SetPixel(int _X, int _Y, Color _Color)
{
    if (_X < 0 || _Y < 0 || _X >= m_Width || _Y >= m_Height)
        return;
    const size_t i = static_cast<size_t>((_Y * m_Width + _X) * 4);
    m_Pixels[i] = ToByte(_Color.r);
    m_Pixels[i + 1] = ToByte(_Color.g);
    m_Pixels[i + 2] = ToByte(_Color.b);
    m_Pixels[i + 3] = ToByte(_Color.a);
}

void Texture2D::Fill(Color _Color)
{
    const uint8_t rgba[4] = {ToByte(_Color.r), ToByte(_Color.g), ToByte(_Color.b), ToByte(_Color.a)};
    for (size_t i = 0; i < m_Pixels.size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            m_Pixels[i + k] = rgba[k];
}

void Texture2D::Resize(int _Width, int _Height)
{
    m_Width = _Width;
    m_Height = _Height;
    m_Pixels.assign(static_cast<size_t>(_Width * _Height * 4), 0);
    Apply();
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const
{
    std::vector<uint8_t> png;
    if (m_Width <= 0 || m_Height <= 0)
        return png;
    const int stride = m_Width * 4;
    // Rows are stored bottom-up; a PNG starts at the top.
    const uint8_t* lastRow = m_Pixels.data() + static_cast<size_t>((m_Height - 1) * stride);
    stbi_write_png_to_func(
        [](void* _Context, void* _Data, int _Size) {
            auto* out = static_cast<std::vector<uint8_t>*>(_Context);
            const auto* bytes = static_cast<const uint8_t*>(_Data);
            out->insert(out->end(), bytes, bytes + _Size);
        },
        &png, m_Width, m_Height, 4, lastRow, -stride);
    return png;
}

bool Texture2D::SavePNG(const std::string& _Path) const
{
    const std::vector<uint8_t> png = EncodeToPNG();
    std::ofstream file(_Path, std::ios::binary);
    if (!file || png.empty())
        return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}
