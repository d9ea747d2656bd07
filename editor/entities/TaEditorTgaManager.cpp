#include "entities/TaEditorTgaManager.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace
{

// The 18-byte header of a TGA file (little-endian fields).
constexpr int kHeaderSize = 18;
constexpr int kIdLength = 0;          // bytes of the image-ID field after the header
constexpr int kColorMapType = 1;      // 0 none, 1 present
constexpr int kImageType = 2;         // 2 uncompressed true colour
constexpr int kColorMapLength = 5;    // 16-bit count of colour-map entries
constexpr int kColorMapEntryBits = 7; // bits per colour-map entry
constexpr int kWidth = 12;            // 16-bit
constexpr int kHeight = 14;           // 16-bit
constexpr int kPixelDepth = 16;       // bits per pixel
constexpr int kDescriptor = 17;       // 0x10 right-to-left, 0x20 top-to-bottom
constexpr uint8_t kRightOrigin = 0x10;
constexpr uint8_t kTopOrigin = 0x20;

struct SHeader
{
    uint8_t bytes[kHeaderSize];
    uint16_t U16(int at) const { return uint16_t(bytes[at] | (bytes[at + 1] << 8)); }
};

// The checks both operations share: the suffix (exactly "tga"), a regular
// file (a FIFO or device would block or never end), opened for reading, and
// a whole header.
bool OpenTga(const QString& path, QFile& file, SHeader& header)
{
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("tga") || !info.isFile())
        return false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(reinterpret_cast<char*>(header.bytes), kHeaderSize) == kHeaderSize;
}

} // namespace

bool CTaEditorTgaManager::GetTgaData(const QString& path, QImage* image)
{
    QFile file;
    SHeader header;
    if (!image || !OpenTga(path, file, header))
        return false;
    // Only uncompressed true colour: run-length (10) and colour-mapped (1)
    // pictures are not read as if they were raw pixels.
    if (header.bytes[kImageType] != 2)
        return false;
    const int depth = header.bytes[kPixelDepth];
    if (depth != 24 && depth != 32)
        return false;
    const int width = header.U16(kWidth);
    const int height = header.U16(kHeight);
    if (width == 0 || height == 0)
        return false;
    // The image-ID field and a colour map (present but unused by a true-colour
    // picture) come between the header and the pixels.
    int64_t offset = kHeaderSize + header.bytes[kIdLength];
    if (header.bytes[kColorMapType] != 0)
        offset += int64_t(header.U16(kColorMapLength)) * ((header.bytes[kColorMapEntryBits] + 7) / 8);
    const int bytesPerPixel = depth / 8;
    const int64_t rowBytes = int64_t(width) * bytesPerPixel;  // the file's rows are packed
    const int64_t pixelBytes = rowBytes * height;
    if (file.size() - offset < pixelBytes || !file.seek(offset))
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(pixelBytes));
    if (file.read(reinterpret_cast<char*>(pixels.data()), pixelBytes) != pixelBytes)
        return false;

    QImage result(width, height, depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (result.isNull())
        return false;
    const uint8_t descriptor = header.bytes[kDescriptor];
    const bool top = (descriptor & kTopOrigin) != 0;
    const bool right = (descriptor & kRightOrigin) != 0;
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* source = pixels.data() + rowBytes * row;
        uchar* target = result.scanLine(top ? row : height - 1 - row);
        for (int column = 0; column < width; ++column, source += bytesPerPixel)
        {
            // The file holds blue, green, red (and alpha).
            const int x = right ? width - 1 - column : column;
            if (depth == 32)
                reinterpret_cast<QRgb*>(target)[x] = qRgba(source[2], source[1], source[0], source[3]);
            else
            {
                target[3 * x] = source[2];
                target[3 * x + 1] = source[1];
                target[3 * x + 2] = source[0];
            }
        }
    }
    *image = result;
    return true;
}

bool CTaEditorTgaManager::GetTgaSize(const QString& path, QSize* size)
{
    QFile file;
    SHeader header;
    if (!size || !OpenTga(path, file, header))
        return false;
    *size = QSize(header.U16(kWidth), header.U16(kHeight));
    return true;
}
