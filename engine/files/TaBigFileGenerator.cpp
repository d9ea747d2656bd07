#include "files/TaBigFileGenerator.h"

#include "files/TaFileSystemUnCached.h"

#include <climits>
#include <vector>

bool CTaBigFileGenerator::AddFile(const TTaString<char>& sourcePath, const TTaString<char>& entryName, uint64_t crc)
{
	if (entryName.GetLength() > CTaBigFileFAT::MAX_NAME_LENGTH)
		return false;
	CTaFile source;
	if (source.Open(sourcePath, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
		return false;
	const int size = source.GetSize();
	source.Close();

	// Offsets and sizes are stored as 32-bit values the reader takes as signed.
	// The table's size and the data's are kept as entries come: adding stays
	// linear for a folder of many thousand files.
	const int64_t total = m_iTableSize + entryName.GetLength() + 17 + 4 + size + m_iDataSize;
	if (size < 0 || total > INT_MAX)
		return false;

	m_FAT.AddEntry(CTaBigFileEntry(crc, entryName, 0, size));
	m_aSourcePaths.Add(sourcePath);
	m_aSizes.Add(size);
	m_iTableSize += entryName.GetLength() + 17; // the entry's row of the table
	m_iDataSize += size;
	// Each entry moves every offset (the table grows): they are laid out
	// when the table is read or written.
	m_bLaidOut = false;
	return true;
}

const CTaBigFileFAT& CTaBigFileGenerator::GetFAT() const
{
	UpdateAbsolutePos();
	return m_FAT;
}

void CTaBigFileGenerator::UpdateAbsolutePos() const
{
	if (m_bLaidOut)
		return;
	m_bLaidOut = true;
	int64_t position = m_iTableSize;
	for (int32_t i = 0; i < m_FAT.GetEntryCount(); ++i)
	{
		CTaBigFileEntry& entry = m_FAT.GetEntry(i);
		entry.m_iAbsolutePos = static_cast<int32_t>(position);
		position += entry.m_iSize;
	}
}

bool CTaBigFileGenerator::WriteEntries(CTaFile& output)
{
	std::vector<uint8_t> buffer;
	for (int32_t i = 0; i < m_FAT.GetEntryCount(); ++i)
	{
		CTaFile source;
		if (source.Open(m_aSourcePaths[i], e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
			return false;
		// A source that changed since AddFile would move every later entry.
		int left = m_aSizes[i];
		if (source.GetSize() != left)
			return false;
		buffer.resize(static_cast<size_t>(left < (1 << 20) ? left : (1 << 20)));
		while (left > 0)
		{
			const int piece = left < static_cast<int>(buffer.size()) ? left : static_cast<int>(buffer.size());
			if (source.Read(buffer.data(), piece) != piece || output.Write(buffer.data(), piece) != piece)
				return false;
			left -= piece;
		}
	}
	return true;
}

bool CTaBigFileGenerator::Save(const TTaString<char>& path, bool bigEndian, bool headerOnly)
{
	// The table and the data are laid out byte by byte here; the process-wide swap
	// flag must not touch them.
	const bool swap = CTaFileSystemUnCached::GetSwapDWORDOnWrite();
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);

	bool ok = false;
	CTaFile output;
	if (output.Open(path, e_file_system_open_mode_write_binary, false) == e_file_system_error_none)
	{
		ok = GetFAT().SerialTo(output, bigEndian) && (headerOnly || WriteEntries(output));
		if (ok)
			ok = output.Close() == e_file_system_error_none;
		else
			output.Discard();
	}

	CTaFileSystemUnCached::SetSwapDWORDOnWrite(swap);
	return ok;
}
