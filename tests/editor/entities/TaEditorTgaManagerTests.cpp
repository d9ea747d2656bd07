// The editor's TGA reader: a table of pictures checked against Pillow reading
// the same files, and the files it must refuse without reading past them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/TaTestSupport.h"
#include "../TaEditorTestSupport.h"
#include "entities/TaEditorTgaManager.h"

namespace
{

using ta_editor_test::WriteFile;

// A TGA file made field by field: the header, an image-ID field, a colour
// map, then the pixels (blue, green, red and alpha per pixel, in file order).
struct STga
{
    // The defaults give a readable file of one uncompressed true-colour pixel, so a test sets only
    // the fields it is about.
    int type = 2;
    int depth = 24;
    int width = 1;
    int height = 1;
    // Bit 0x10 means pixels run right to left and bit 0x20 means rows run from the top; with both
    // clear the first pixel is the bottom-left one.
    int descriptor = 0;
    int idLength = 0;
    int colorMapEntries = 0;  // with 24-bit entries
};

// A colour per (file order) pixel index that tells pixels apart.
void PixelColour(int index, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a)
{
    // Values wrap at 256: index 0 gives red 17, green 200, blue 3, alpha 255, and index 7 gives
    // red 276 - 256 = 20. The odd factors keep each channel from repeating within 256 pixels.
    r = uint8_t(17 + index * 37);
    g = uint8_t(200 - index * 11);
    b = uint8_t(index * 71 + 3);
    a = uint8_t(255 - index * 23);
}

// A negative pixelCount writes width × height pixels. A smaller count cuts the file short while
// the header still states the full size. Only depth 32 changes the pixel layout; with 8 or 16 in
// the header three bytes per pixel still follow.
QByteArray MakeTga(const STga& tga, int pixelCount = -1)
{
    // The header is 18 bytes; those not set below, such as the picture's origin, stay zero.
    QByteArray bytes(18, '\0');
    bytes[0] = char(tga.idLength);
    bytes[1] = char(tga.colorMapEntries > 0 ? 1 : 0);
    bytes[2] = char(tga.type);
    // Two-byte header fields are little-endian, so a width of 300 would be stored as 0x2c, 0x01.
    bytes[5] = char(tga.colorMapEntries & 0xff);
    bytes[6] = char(tga.colorMapEntries >> 8);
    bytes[7] = char(tga.colorMapEntries > 0 ? 24 : 0);
    bytes[12] = char(tga.width & 0xff);
    bytes[13] = char(tga.width >> 8);
    bytes[14] = char(tga.height & 0xff);
    bytes[15] = char(tga.height >> 8);
    bytes[16] = char(tga.depth);
    // The low four descriptor bits count the alpha bits, so a 32-bit file with descriptor 0x20
    // gets 0x28.
    bytes[17] = char(tga.descriptor | (tga.depth == 32 ? 8 : 0));
    // The filler bytes are not zero, so a reader that starts the pixels too early gets visibly
    // wrong colours.
    for (int i = 0; i < tga.idLength; ++i)
        bytes.append(char(0xA0 + i));
    for (int i = 0; i < tga.colorMapEntries * 3; ++i)
        bytes.append(char(0x55));
    if (pixelCount < 0)
        pixelCount = tga.width * tga.height;
    for (int i = 0; i < pixelCount; ++i)
    {
        uint8_t r, g, b, a;
        PixelColour(i, r, g, b, a);
        bytes.append(char(b));
        bytes.append(char(g));
        bytes.append(char(r));
        if (tga.depth == 32)
            bytes.append(char(a));
    }
    return bytes;
}

// Pillow's reading of each file: width, height and the RGBA bytes row by
// row from the top (Debian's python3-pil; the system Python holds it).
std::map<std::string, std::string> ReadWithPillow(const QStringList& paths)
{
    // Prints one line per path with four fields split by spaces, so the paths must hold no space.
    // The conversion gives 24-bit pictures an alpha of 255.
    const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "for p in sys.argv[1:]:\n"
        "    im = Image.open(p)\n"
        "    im.load()\n"
        "    print(p, im.size[0], im.size[1], im.convert('RGBA').tobytes().hex())\n";
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", script} + paths);
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value;
    // the caller notices missing results by the size of the map.
    EXPECT_TRUE(python.waitForFinished(ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    std::map<std::string, std::string> read;
    // Splitting after the last newline leaves an empty piece, which the field count drops.
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
    {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4)
            read[fields[0].toStdString()] = (fields[1] + " " + fields[2] + " " + fields[3]).toStdString();
    }
    return read;
}

// The same text for the reader's picture.
std::string Describe(const QImage& image)
{
    // QImage::pixel reports alpha 255 for a format without alpha, which agrees with Pillow's
    // converted 24-bit pictures.
    QByteArray rgba;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = image.pixel(x, y);
            rgba.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p))).append(char(qAlpha(p)));
        }
    return (QByteArray::number(image.width()) + " " + QByteArray::number(image.height()) + " " + rgba.toHex())
        .toStdString();
}

TEST(TaEditorTgaManager, PicturesEqualPillows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<STga> table;
    // At 24 bits the widths 1, 3 and 5 make rows of 3, 9 and 15 bytes. QImage pads its rows to
    // multiples of four, so copying the pixels as one block would show up here.
    for (int depth : {24, 32})
        for (int descriptor : {0x00, 0x10, 0x20, 0x30})
            for (int width : {1, 3, 5})
            {
                STga tga;
                tga.depth = depth;
                tga.descriptor = descriptor;
                tga.width = width;
                tga.height = 3;
                table.push_back(tga);
            }
    STga withId;
    withId.width = 3;
    withId.height = 2;
    withId.idLength = 7;
    table.push_back(withId);
    STga withMap = withId;
    withMap.idLength = 0;
    // Four entries of three bytes put 12 bytes between the header and the first pixel.
    withMap.colorMapEntries = 4;
    withMap.depth = 32;
    withMap.descriptor = 0x20;
    table.push_back(withMap);
    STga withBoth = withMap;
    withBoth.idLength = 3;
    withBoth.descriptor = 0x10;
    table.push_back(withBoth);

    // Pillow cannot take a colour map beside true-colour pixels: it reads a
    // twin of such a file without the map (the same pixels).
    QStringList paths;
    QStringList pillowPaths;
    // Both path lists keep the table's order, so index i means the same pixels in each even where
    // Pillow reads the twin.
    for (size_t i = 0; i < table.size(); ++i)
    {
        paths << dir.filePath(QString("p%1.tga").arg(i));
        WriteFile(paths.back(), MakeTga(table[i]));
        pillowPaths << paths.back();
        if (table[i].colorMapEntries > 0)
        {
            STga twin = table[i];
            twin.colorMapEntries = 0;
            pillowPaths.back() = dir.filePath(QString("twin%1.tga").arg(i));
            WriteFile(pillowPaths.back(), MakeTga(twin));
        }
    }
    const std::map<std::string, std::string> pillow = ReadWithPillow(pillowPaths);
    // The script stops at the first file it cannot open, so a short map must end the test before
    // the lookups below.
    ASSERT_EQ(pillow.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "depth " << table[i].depth << ", descriptor 0x" << std::hex
                                        << table[i].descriptor << std::dec << ", width " << table[i].width
                                        << ", ID " << table[i].idLength << ", map " << table[i].colorMapEntries);
        QImage image;
        ASSERT_TRUE(CTaEditorTgaManager::GetTgaData(paths[int(i)], &image));
        EXPECT_EQ(image.format(), table[i].depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        EXPECT_EQ(Describe(image), pillow.at(pillowPaths[int(i)].toStdString()));
        QSize size;
        ASSERT_TRUE(CTaEditorTgaManager::GetTgaSize(paths[int(i)], &size));
        EXPECT_EQ(size, QSize(table[i].width, table[i].height));
    }
}

TEST(TaEditorTgaManager, BottomUpPictureComesUprightWithAlphaKept)
{
    QTemporaryDir dir;
    STga tga;
    tga.depth = 32;
    tga.width = 2;
    tga.height = 2;
    const QString path = dir.filePath("a.tga");
    WriteFile(path, MakeTga(tga));
    QImage image;
    ASSERT_TRUE(CTaEditorTgaManager::GetTgaData(path, &image));
    // The file's first pixel is the bottom-left one.
    uint8_t r, g, b, a;
    // With two pixels per row from the bottom, indices 0 and 1 fill y = 1, and 2 and 3 fill y = 0.
    // Index 3 is thus the top-right pixel, with alpha 255 - 69 = 186.
    PixelColour(0, r, g, b, a);
    EXPECT_EQ(image.pixel(0, 1), qRgba(r, g, b, a));
    PixelColour(3, r, g, b, a);
    EXPECT_EQ(image.pixel(1, 0), qRgba(r, g, b, a));
    // The picture owns its pixels: the file gone and rewritten changes nothing.
    const std::string before = Describe(image);
    ASSERT_TRUE(QFile::remove(path));
    WriteFile(path, QByteArray(64, '\x7f'));
    QImage copy = image;
    EXPECT_EQ(Describe(copy), before);
}

TEST(TaEditorTgaManager, RefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The base file is readable, 18 + 4 × 4 × 3 = 66 bytes, so each variant is refused for what it
    // changes.
    STga plain;
    plain.width = 4;
    plain.height = 4;
    STga sixteen = plain;
    sixteen.depth = 16;
    STga rle = plain;
    rle.type = 10;
    STga mapped = plain;
    mapped.type = 1;
    mapped.depth = 8;
    mapped.colorMapEntries = 2;
    // The pixel count, 4294836225, does not fit a signed 32-bit integer, and the byte count does
    // not fit 32 bits at all. The file itself holds only 64 bytes after the header.
    STga huge = plain;
    huge.width = 65535;
    huge.height = 65535;
    STga nullWidth = plain;
    nullWidth.width = 0;
    STga nullHeight = plain;
    nullHeight.height = 0;
    // The file made from this has 78 bytes, but its ID field claims to end at byte 218.
    STga idBeyondEnd = plain;
    idBeyondEnd.idLength = 200;
    struct SCase
    {
        const char* name;
        QByteArray bytes;
        bool sizeRead;  // GetTgaSize still reads the header's size
    };
    // The first and last rows hold a readable picture and fail by name alone: the suffix must be a
    // final, lower-case ".tga". The others fail by content, and the size is still read wherever
    // all 18 header bytes are there.
    const SCase cases[] = {
        {"image.TGA", MakeTga(plain), false},
        {"sixteen.tga", MakeTga(sixteen), true},
        {"rle.tga", MakeTga(rle), true},
        {"mapped.tga", MakeTga(mapped), true},
        {"short.tga", MakeTga(plain, 15), true},
        {"huge.tga", MakeTga(huge, 0) + QByteArray(64, '\x11'), true},
        {"nullwidth.tga", MakeTga(nullWidth), true},
        {"nullheight.tga", MakeTga(nullHeight), true},
        {"idbeyond.tga", MakeTga(idBeyondEnd, 0).left(18) + QByteArray(60, '\x22'), true},
        {"header.tga", MakeTga(plain).left(17), false},
        {"empty.tga", QByteArray(), false},
        {"image.tga.png", MakeTga(plain), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        WriteFile(path, c.bytes);
        // A red pixel stands in the output beforehand, to show that a refused read leaves the
        // caller's picture as it was.
        QImage image(1, 1, QImage::Format_RGB888);
        image.fill(Qt::red);
        EXPECT_FALSE(CTaEditorTgaManager::GetTgaData(path, &image));
        EXPECT_EQ(image.size(), QSize(1, 1));
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        // The header's unsigned fields cannot yield -7, so an unchanged value means nothing was
        // written.
        QSize size(-7, -7);
        EXPECT_EQ(CTaEditorTgaManager::GetTgaSize(path, &size), c.sizeRead);
        if (!c.sizeRead)
        {
            EXPECT_EQ(size, QSize(-7, -7));
        }
    }
    QSize size;
    ASSERT_TRUE(CTaEditorTgaManager::GetTgaSize(dir.filePath("huge.tga"), &size));
    EXPECT_EQ(size, QSize(65535, 65535));

    // No picture or size to fill, a missing file, a folder and a FIFO (which
    // would block a reader) named like pictures.
    WriteFile(dir.filePath("good.tga"), MakeTga(plain));
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaData(dir.filePath("good.tga"), nullptr));
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaSize(dir.filePath("good.tga"), nullptr));
    QImage image;
    // The same file reads well with a picture to fill, so the two refusals above come from the
    // null pointers.
    EXPECT_TRUE(CTaEditorTgaManager::GetTgaData(dir.filePath("good.tga"), &image));
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaData(dir.filePath("missing.tga"), &image));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tga"));
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaData(dir.filePath("folder.tga"), &image));
    // No process writes to the FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo.tga")).constData(), 0600), 0);
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaData(dir.filePath("fifo.tga"), &image));
    EXPECT_FALSE(CTaEditorTgaManager::GetTgaSize(dir.filePath("fifo.tga"), &size));
}

} // namespace
