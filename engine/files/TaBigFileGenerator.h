// TaBigFileGenerator.h -- writes big files (format in TaBigFile.h): collect
// entries with AddFile, write them with Save (again after more AddFile calls if
// wanted).
//
// Save writes to a temporary file beside the target and renames it into place
// only when the table and every entry's bytes were written in full: a source that
// went missing or changed size since AddFile, or a failed write, makes Save fail
// and leaves no output (an earlier file of that name stays whole). Sources are
// copied in 1 MiB pieces; the table is built in memory once.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "files/TaBigFile.h"

#include <cstdint>

class CTaBigFileGenerator
{
public:
	CTaBigFileGenerator() = default;
	CTaBigFileGenerator(const CTaBigFileGenerator&) = delete;
	CTaBigFileGenerator& operator=(const CTaBigFileGenerator&) = delete;
	virtual ~CTaBigFileGenerator() = default;

	// Adds the source file as an entry. crc must be the identifier value of the
	// entry name, or readers will not find it. False when the source cannot be
	// opened, the name is longer than the table allows, or the archive would pass
	// 2 GiB. Duplicates are not checked.
	bool AddFile(const TTaString<char>& sourcePath, const TTaString<char>& entryName, uint64_t crc);

	// Writes the big file, little-endian unless bigEndian (every number reversed,
	// names unchanged); headerOnly writes the table alone (its offsets still point
	// past it). The file layer's swap flag is set aside while it writes.
	bool Save(const TTaString<char>& path, bool bigEndian, bool headerOnly);

	int32_t GetEntryCount() const { return m_FAT.GetEntryCount(); }
	// The table with every entry's offset laid out.
	const CTaBigFileFAT& GetFAT() const;

protected:
	// Lays the entries out behind the table, once after entries were added:
	// during generation an entry's offset counts from the count word (4 less
	// than in the file); SerialTo adds the 4.
	void UpdateAbsolutePos() const;

private:
	bool WriteEntries(CTaFile& output);

	mutable CTaBigFileFAT m_FAT;
	CTaArray<TTaString<char>> m_aSourcePaths;
	CTaArray<int> m_aSizes;
	// The table's serial size (the FAT's ComputeSerialSize) and the sum of
	// the entries' sizes.
	int64_t m_iTableSize = 4;
	int64_t m_iDataSize = 0;
	mutable bool m_bLaidOut = true;
};
