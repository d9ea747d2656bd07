// Shared fixture of the file-layer tests: the fresh folder per test and the
// byte-level helpers of support/TaTestSupport.h, with paths in the engine's
// string type.
#pragma once

#include "core/TaString.h"
#include "support/TaTestSupport.h"

#include <string>

namespace ta_files_test
{

namespace fs = std::filesystem;

using ta_test_support::Bytes;
using ta_test_support::MakeSample;

class FilesTest : public ta_test_support::TempFolderTest
{
protected:
	FilesTest() : TempFolderTest("ta_files_") {}

	TTaString<char> TaPath(const std::string& relative) const { return TTaString<char>(Path(relative).c_str()); }
};

} // namespace ta_files_test
