// TaSaveGame: the game API of raw save files: a block of bytes written to or
// read from a file the game names, through the engine's file layer (engine
// paths, '\' or '/' separators). A save is written to a temporary file that
// replaces the old one only once every byte is written, so a failed save
// leaves the old file whole. Static functions only. Main thread only.
#pragma once

struct TaSaveGame
{
    // Writes `size` bytes of `data` as the whole file. False when the file
    // cannot be opened, a byte cannot be written or the new file cannot
    // replace the old one (then kept whole).
    static bool Save(const char* path, const void* data, unsigned int size);
    // Reads up to `size` bytes of the file into `buffer`; `read` is then 1
    // when all `size` bytes were there, else 0 (a shorter file, or size 0).
    // False, with `read` untouched, when the file cannot be opened.
    static bool Load(const char* path, void* buffer, unsigned int size, unsigned int& read);
};
