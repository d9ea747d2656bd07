// Shared fixture of the file-layer tests: a fresh folder per test (removed
// afterwards) and byte-level helpers that go around the engine's file code, so the
// tests check it against the system's own view of the files.
#pragma once

#include "core/TaString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ta_files_test
{

namespace fs = std::filesystem;

typedef std::vector<uint8_t> Bytes;

class FilesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		m_root = fs::path(::testing::TempDir()) /
		         ("ta_files_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
		fs::remove_all(m_root);
		fs::create_directories(m_root);
	}
	void TearDown() override
	{
		std::error_code ec;
		fs::remove_all(m_root, ec);
	}

	// Absolute system path of a file inside the test folder.
	std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
	TTaString<char> TaPath(const std::string& relative) const { return TTaString<char>(Path(relative).c_str()); }

	void WriteBytes(const std::string& relative, const Bytes& bytes) const
	{
		fs::create_directories((m_root / relative).parent_path());
		std::ofstream out(m_root / relative, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	void WriteText(const std::string& relative, const std::string& text) const
	{
		WriteBytes(relative, Bytes(text.begin(), text.end()));
	}
	Bytes ReadBytes(const std::string& relative) const
	{
		std::ifstream in(m_root / relative, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// Names of the entries of a folder of the test tree, sorted.
	std::vector<std::string> EntryNames(const std::string& relative = "") const
	{
		std::vector<std::string> names;
		for (const fs::directory_entry& entry : fs::directory_iterator(m_root / relative))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}

	fs::path m_root;
};

// Deterministic bytes: mostly repeating text with some noise, so that they
// compress but not trivially.
inline Bytes MakeSample(size_t size, uint32_t seed)
{
	Bytes bytes(size);
	uint32_t state = seed * 2654435761u + 1u;
	static const char kWords[] = "the quick brown fox jumps over the lazy dog; texture tile 0123456789 ";
	for (size_t i = 0; i < size; ++i)
	{
		state = state * 1664525u + 1013904223u;
		bytes[i] = (state >> 28) == 0 ? static_cast<uint8_t>(state >> 20) : static_cast<uint8_t>(kWords[(i + (state >> 30)) % (sizeof(kWords) - 1)]);
	}
	return bytes;
}

} // namespace ta_files_test
