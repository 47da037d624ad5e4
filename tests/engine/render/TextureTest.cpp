/*
 * Sends pictures through PNG and back, on disk and in memory, and checks that the loader refuses
 * bad files. Pattern supplies pictures whose pixels give away a flip, swapped axes or lost alpha,
 * while stb_image decodes the bytes independently to settle which row comes first. The last test
 * cuts its broken files from a good one and reads the log for the reason of the refusal.
 */
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>
#include <vector>

namespace
{
// Every pixel different, alpha included, and no symmetry a flip or a transpose would keep.
Texture2D Pattern(int _Width, int _Height)
{
    Texture2D texture(_Width, _Height);
    // The channels fit in a byte at the sizes used here: in the 4 by 4 picture the last pixel gets
    // 123, 187, 255 and 162.
    for (int y = 0; y < _Height; ++y)
        for (int x = 0; x < _Width; ++x)
            texture.SetPixel(x, y, Color::FromBytes(static_cast<uint8_t>(40 * x + 3), static_cast<uint8_t>(60 * y + 7),
                                                    static_cast<uint8_t>(17 * (x + y * _Width)),
                                                    static_cast<uint8_t>(255 - 30 * y - x)));
    return texture;
}
} // namespace

TEST(TexturePngTest, ASavedPictureLoadsBackPixelForPixelBottomRowFirst)
{
    const Texture2D original = Pattern(5, 3);
    TempDir dir;
    const std::string path = dir.File("Pattern.png");
    ASSERT_TRUE(original.SavePNG(path));

    // Capturing starts after the save, so the entries counted below come from the load alone.
    LogCapture log;
    const TexturePtr loaded = Texture2D::LoadPNG(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(loaded->name(), "Pattern");
    ASSERT_EQ(loaded->width(), 5);
    ASSERT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->rawData(), original.rawData());
}

TEST(TexturePngTest, TheFileStartsWithTheTopRowAsOtherImageToolsRead)
{
    // A round trip alone would pass with both directions flipped the wrong way.
    const Texture2D original = Pattern(4, 3);
    const std::vector<uint8_t> png = original.EncodeToPNG();
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the first four bytes are one whole
    // pixel.
    stbi_uc* rows = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(height, 3);
    const Color firstInFile = Color::FromBytes(rows[0], rows[1], rows[2], rows[3]);
    stbi_image_free(rows);
    // Row 0 is the bottom, so in a picture 3 high the top row is y = 2.
    EXPECT_EQ(firstInFile, original.GetPixel(0, 2));

    const TexturePtr decoded = Texture2D::DecodePNG(png, "memory");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetPixel(0, 2), firstInFile);
    EXPECT_EQ(decoded->GetPixel(3, 0), original.GetPixel(3, 0));
}

TEST(TexturePngTest, BadFilesGiveNullAndOneErrorNamingTheFileAndWhy)
{
    TempDir dir;
    const std::vector<uint8_t> good = Pattern(4, 4).EncodeToPNG();
    dir.Write("Notes.png", "not a picture at all");
    // The signature, then half a header; then a whole header with the picture cut short.
    dir.Write("Cut.png", std::string(good.begin(), good.begin() + 20));
    // Dropping 16 bytes removes the 12-byte IEND chunk and the 4-byte checksum of the chunk before
    // it.
    dir.Write("Short.png", std::string(good.begin(), good.end() - 16));
    // One pixel past the load limit on one side is enough; saving must still succeed, since the
    // limit belongs to loading.
    ASSERT_TRUE(Texture2D(Texture2D::c_MaxLoadSize + 1, 1).SavePNG(dir.File("Wide.png")));
    std::filesystem::create_directories(dir / "Folder.png");

    struct Case
    {
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {"Missing.png", "no such file"},
        {"Folder.png", "not a file"},
        {"Notes.png", "not a PNG file"},
        {"Cut.png", "a broken PNG file"},
        {"Short.png", "a broken PNG file"},
        {"Wide.png", "larger than 4096 a side"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per file keeps the counts apart; the size check then rules out extra
        // messages of other levels.
        LogCapture log;
        EXPECT_FALSE(Texture2D::LoadPNG(dir.File(c.file))) << c.file;
        EXPECT_EQ(CountLines(log, LogLevel::Error, {dir.File(c.file), c.why}), 1) << c.file;
        EXPECT_EQ(log.Entries().size(), 1u) << c.file;
    }
}
