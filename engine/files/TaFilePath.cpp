/*
 * Holds a path as plain text and works on its characters alone, without asking the system whether
 * anything exists there. The static functions change or test a caller's string, while the getters
 * all go through extractPath and return pieces of the stored path, which stays unchanged.
 */
#include "files/TaFilePath.h"

CTaFilePath::CTaFilePath(const TTaString<char>& text, bool convert) : m_sPath(text)
{
	if (convert)
		ConvertToNativePath(m_sPath);
}

CTaFilePath::CTaFilePath(const char* text, bool convert) : m_sPath(text)
{
	if (convert)
		ConvertToNativePath(m_sPath);
}

// Takes the text as it is; unlike the constructors it offers no separator conversion.
CTaFilePath& CTaFilePath::operator=(const TTaString<char>& text)
{
	m_sPath = text;
	return *this;
}

void CTaFilePath::ConvertToNativePath(TTaString<char>& text)
{
	char* buffer = text.GetBuffer();
	if (buffer == nullptr)
		return;
	for (; *buffer != 0; ++buffer)
	{
		if (*buffer == '/')
			*buffer = '\\';
	}
}

bool CTaFilePath::IsAbsolute(const TTaString<char>& text)
{
	const char* path = text.GetText();
	const int32_t length = text.GetLength();
	if (length > 2 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\')
		return true;
	const bool rootSeparator = path[0] == '\\' || path[0] == '/';
	return length >= 2 && rootSeparator && path[1] != '\\' && path[1] != '/';
}

void CTaFilePath::ConvertToAbsolute(TTaString<char>& path, const TTaString<char>& base)
{
	// Converting comes first because the drive test accepts only '\': "C:/a" becomes "C:\a" and is
	// then left without the base.
	ConvertToNativePath(path);
	if (IsAbsolute(path))
		return;
	TTaString<char> prefix = base;
	if (!prefix.EndsWith("\\"))
		prefix += "\\";
	ConvertToNativePath(prefix);
	path = prefix + path;
}

void CTaFilePath::extractPath(TTaString<char>& directory, TTaString<char>& name, TTaString<char>& extension) const
{
	const int32_t slash = m_sPath.ReverseFind("/", -1, true);
	const int32_t backslash = m_sPath.ReverseFind("\\", -1, true);
	const int32_t separator = slash > backslash ? slash : backslash;
	directory = m_sPath.SubString(0, separator + 1);
	const TTaString<char> rest = m_sPath.SubString(separator + 1, -1);
	// The dot is sought only after the separator, so "v1.2\readme" has no extension.
	// "a\b/c.tar.gz" splits into "a\b/", "c.tar" and "gz"; ".cfg" gives an empty name and "cfg".
	const int32_t dot = rest.ReverseFind(".", -1, true);
	if (dot < 0)
	{
		name = rest;
		extension = TTaString<char>();
		return;
	}
	name = rest.SubString(0, dot);
	extension = rest.SubString(dot + 1, -1);
}

TTaString<char> CTaFilePath::getFilePath() const
{
	TTaString<char> directory, name, extension;
	extractPath(directory, name, extension);
	return directory;
}

TTaString<char> CTaFilePath::getFileName() const
{
	TTaString<char> directory, name, extension;
	extractPath(directory, name, extension);
	return name;
}

TTaString<char> CTaFilePath::getFileExt() const
{
	TTaString<char> directory, name, extension;
	extractPath(directory, name, extension);
	return extension;
}

TTaString<char> CTaFilePath::getFileNameExt() const
{
	TTaString<char> directory, name, extension;
	extractPath(directory, name, extension);
	// The dot extractPath dropped is put back here.
	return name + "." + extension;
}
