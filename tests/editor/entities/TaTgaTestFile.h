// A TGA file of one colour for the tests that show sprite pictures.
#pragma once

#include <QByteArray>
#include <QRgb>

namespace ta_editor_test
{

// Raw true colour, 24 bits, bottom-up: each pixel blue, green, red.
inline QByteArray SolidTga24(int width, int height, QRgb colour)
{
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = char(width & 0xff);
    tga[13] = char(width >> 8);
    tga[14] = char(height & 0xff);
    tga[15] = char(height >> 8);
    tga[16] = 24;
    const char pixel[3] = {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour))};
    for (int i = 0; i < width * height; ++i)
        tga.append(pixel, 3);
    return tga;
}

} // namespace ta_editor_test
