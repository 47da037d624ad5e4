/*
 * Keeps an RGBA8 image as one byte array with the bottom row first, and converts it to and from
 * PNG, whose rows run from the top, by reversing the row order both ways. LoadPNG() reads the file
 * and hands its bytes to DecodePNG(); each refusal on that path logs a reason and yields null.
 * SetPixel() and Fill() change only the bytes, so the caller must call Apply() afterwards to give
 * the image a new version, while Resize() and DecodePNG() do so themselves.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Clamps before scaling, so out-of-range colours saturate instead of wrapping: 0.2 becomes 51, and
// 1.7 becomes 255.
uint8_t ToByte(float _V) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(_V) * 255.0f)); }

// Every PNG file starts with these eight bytes.
constexpr std::array<uint8_t, 8> c_PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The size test comes first, since std::equal would read past the end of a shorter file.
bool HasPngSignature(const std::vector<uint8_t>& _Bytes)
{
    return _Bytes.size() >= c_PngSignature.size() &&
           std::equal(c_PngSignature.begin(), c_PngSignature.end(), _Bytes.begin());
}

// What the decoder said, when it said anything.
std::string Broken()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr && reason[0] != '\0' ? std::string("a broken PNG file (") + reason + ")"
                                                   : "a broken PNG file";
}

// Returns null so that a caller can log and give up in a single return statement.
std::shared_ptr<Texture2D> Refuse(const std::string& _Source, const std::string& _Why)
{
    Log::Error("Cannot load the picture " + _Source + ": " + _Why);
    return nullptr;
}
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
    // Four bytes per pixel, row by row: in an image 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4
    // = 36.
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
    // Old pixels are not carried over; the whole image becomes transparent black.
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
    // The negative stride makes the writer step backwards from the last stored row: for a 2 x 3
    // image the stride is 8, and rows are read at offsets 16, 8 and 0. The callback appends, as
    // output may come in pieces.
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
    // An empty result from EncodeToPNG(), as an image without pixels gives, counts as a failure.
    if (!file || png.empty())
        return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::string& _Path)
{
    // With an error code the file checks report failure by returning false instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(_Path, error))
        return Refuse(_Path, "no such file");
    if (!std::filesystem::is_regular_file(_Path, error))
        return Refuse(_Path, "not a file");
    std::ifstream file(_Path, std::ios::binary);
    if (!file)
        return Refuse(_Path, "the file cannot be read");
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::shared_ptr<Texture2D> texture = DecodePNG(bytes, _Path);
    // The stem drops folder and extension: "art/hero.png" is named "hero".
    if (texture)
        texture->SetName(std::filesystem::path(_Path).stem().string());
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::DecodePNG(const std::vector<uint8_t>& _Bytes, const std::string& _Source)
{
    // stb_image knows other formats as well, so the signature is what limits this to PNG. Empty
    // input is refused here too.
    if (!HasPngSignature(_Bytes))
        return Refuse(_Source, "not a PNG file");
    // The decoder takes the length as an int, so this must precede the cast.
    if (_Bytes.size() > static_cast<size_t>(INT_MAX))
        return Refuse(_Source, "the file is too large");
    const int length = static_cast<int>(_Bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(_Bytes.data(), length, &width, &height, &channels))
        return Refuse(_Source, Broken());
    // Checked before decoding, so that a damaged header cannot ask for gigabytes.
    if (width > c_MaxLoadSize || height > c_MaxLoadSize)
        return Refuse(_Source, std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
                                   std::to_string(c_MaxLoadSize) + " a side");
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(_Bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr)
        return Refuse(_Source, Broken());

    // Both sides are at most 4096 here, so the constructor's int product peaks at 4096 * 4096 * 4
    // = 67,108,864 and cannot overflow.
    auto texture = std::make_shared<Texture2D>(width, height);
    // A PNG starts at the top row; the texture's rows run bottom-up.
    const size_t stride = static_cast<size_t>(width) * 4;
    // With a height of 3, file row 0 lands in texture row 2 and file row 2 in texture row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(texture->m_Pixels.data() + static_cast<size_t>(height - 1 - y) * stride,
                    pixels + static_cast<size_t>(y) * stride, stride);
    // The decoder's buffer belongs to this function and may go only after the last row is copied.
    stbi_image_free(pixels);
    texture->Apply();
    return texture;
}
