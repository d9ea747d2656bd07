// TaFilePath.h -- a path text with separator conversion, an absolute-path test and
// a split into directory, name and extension.
//
// The engine's native separator is '\' (content, identifiers and big-file entry
// names spell paths that way); the platform layer turns it into '/' only when it
// calls the system. A path value is one string; copies copy the text.
#pragma once

#include "core/TaString.h"

class CTaFilePath
{
public:
	CTaFilePath() = default;
	// Copies the text (null gives an empty path); convert applies ConvertToNativePath.
	CTaFilePath(const TTaString<char>& text, bool convert);
	CTaFilePath(const char* text, bool convert);
	CTaFilePath(const CTaFilePath& other) = default;
	CTaFilePath& operator=(const CTaFilePath& other) = default;
	CTaFilePath& operator=(const TTaString<char>& text);
	virtual ~CTaFilePath() = default;

	const TTaString<char>& GetAsString() const { return m_sPath; }
	// Empties the path.
	void SetNull() { m_sPath = TTaString<char>(); }

	// Every '/' becomes '\' in place.
	static void ConvertToNativePath(TTaString<char>& text);

	// True for a drive path: more than 2 characters, an upper-case letter, ':' and
	// '\' ("C:\a"; not "c:\a", "C:/a" or "C:"); and for a path from the system's
	// root: one '\' or '/' followed by a name ("\tmp\a", "/tmp/a"; not "\\server").
	static bool IsAbsolute(const TTaString<char>& text);

	// Native separators; then, unless the path is absolute, the base (native, with a
	// '\' appended unless it ends with one) is put in front.
	static void ConvertToAbsolute(TTaString<char>& path, const TTaString<char>& base);

	// Splits at the later of the last '/' and '\': the directory keeps that
	// separator (empty without one); the rest splits at its last '.' into the name
	// and the extension (without the dot; empty without a dot).
	void extractPath(TTaString<char>& directory, TTaString<char>& name, TTaString<char>& extension) const;
	TTaString<char> getFilePath() const;
	TTaString<char> getFileName() const;
	TTaString<char> getFileExt() const;
	// The name, '.', the extension: a path without an extension gives the name and a dot.
	TTaString<char> getFileNameExt() const;

private:
	TTaString<char> m_sPath;
};
