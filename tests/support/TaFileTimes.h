// File-time helpers shared by the tests and benchmarks that prepare a copy of
// the sample project once and redo it only when its sources changed.
#pragma once

#include <algorithm>
#include <filesystem>

namespace ta_test_support
{

// The newest modification time of the regular files below a folder.
inline std::filesystem::file_time_type NewestFileTimeBelow(const std::filesystem::path& folder)
{
    std::filesystem::file_time_type newest = std::filesystem::file_time_type::min();
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
            newest = std::max(newest, entry.last_write_time());
    }
    return newest;
}

} // namespace ta_test_support
