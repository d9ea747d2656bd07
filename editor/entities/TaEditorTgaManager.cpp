#include "entities/TaEditorTgaManager.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include <cstdint>

#include "files/TaTgaImage.h"

namespace
{

// The checks both operations share: the suffix (exactly "tga"), a regular
// file (a FIFO or device would block or never end), opened for reading, and
// a whole header.
bool OpenTga(const QString& path, QFile& file, STaTgaHeader& header)
{
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("tga") || !info.isFile())
        return false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(TA_TGA_HEADER_SIZE);
    return TaTgaReadHeader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), header);
}

} // namespace

bool CTaEditorTgaManager::GetTgaData(const QString& path, QImage* image)
{
    QFile file;
    STaTgaHeader header;
    if (!image || !OpenTga(path, file, header))
        return false;
    // Only raw true colour of 24 or 32 bits: the engine's reader would take
    // grey and run-length pictures too, which the editor's previews do not.
    if (header.ImageType != e_tga_type_true_color || (header.PixelDepth != 24 && header.PixelDepth != 32))
        return false;
    // The pixels must follow the ID field and the colour map whole before
    // the file is read into memory.
    const uint64_t needed = TA_TGA_HEADER_SIZE + header.GetPixelDataOffset() +
                            uint64_t(header.Width) * header.Height * (header.PixelDepth / 8);
    if (uint64_t(file.size()) < needed || !file.seek(0))
        return false;
    const QByteArray bytes = file.read(qint64(needed));
    CTaTgaImage decoded;
    if (!decoded.Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
        return false;

    const int width = int(decoded.GetWidth());
    const int height = int(decoded.GetHeight());
    const bool alpha = header.PixelDepth == 32;
    QImage result(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (result.isNull())
        return false;
    // The decoded pixels are blue, green, red, alpha, the top row first.
    const uint8_t* source = decoded.GetPixels().data();
    for (int y = 0; y < height; ++y)
    {
        uchar* target = result.scanLine(y);
        for (int x = 0; x < width; ++x, source += 4)
        {
            if (alpha)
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
    STaTgaHeader header;
    if (!size || !OpenTga(path, file, header))
        return false;
    *size = QSize(header.Width, header.Height);
    return true;
}
