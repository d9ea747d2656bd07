// CTaEditorTgaManager: reads uncompressed true-colour TGA images (image type
// 2, 24 or 32 bits per pixel) for the editor's previews and for extensions.
// No state; both operations are static. The file is outside input: every
// size it claims is checked against the bytes it holds before anything is
// allocated, and a file this reader does not understand gives false, never a
// partly read picture.
#pragma once

class QImage;
class QSize;
class QString;

class CTaEditorTgaManager
{
public:
    // Reads the picture into *image, upright, in a QImage that owns its
    // pixels (Format_ARGB32 with the file's alpha for 32 bits, Format_RGB888
    // for 24 bits). False, with *image untouched, for a null image pointer, a
    // suffix other than "tga" (letter case counts), a file that is not a
    // readable regular file, another image type or depth, a null size, or a
    // file shorter than its header claims.
    static bool GetTgaData(const QString& path, QImage* image);
    // Reads the width and height of the header into *size; the pixels are
    // not read. The same checks of pointer, suffix and file as GetTgaData.
    static bool GetTgaSize(const QString& path, QSize* size);
};
