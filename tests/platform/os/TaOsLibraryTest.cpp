/*
 * Loads a shared library at run time, calls a function found in it by name, and checks that a bad
 * path, a null handle or an unknown symbol gives null.
 */
#include "platform/os/TaOsLibrary.h"

#include <gtest/gtest.h>

namespace TaOsLibraryTest
{

TEST(TaOsLibrary, LoadsAndResolves)
{
    void* library = TaOsLoadLibrary(TA_TEST_LIBRARY);
    ASSERT_NE(library, nullptr) << TaOsLastLibraryError();
    // The lookup returns an untyped address, so this signature must match the library's own
    // function; the compiler cannot check it.
    typedef int (*AddFunction)(int, int);
    AddFunction add = reinterpret_cast<AddFunction>(TaOsFindLibrarySymbol(library, "TaTestLibraryAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(TaOsFindLibrarySymbol(library, "TaTestLibraryMissing"), nullptr);
    EXPECT_FALSE(TaOsLastLibraryError().empty());
    TaOsFreeLibrary(library);
}

TEST(TaOsLibrary, MissingFileFailsCleanly)
{
    EXPECT_EQ(TaOsLoadLibrary("/nonexistent/libta_missing.so"), nullptr);
    EXPECT_NE(TaOsLastLibraryError().find("libta_missing.so"), std::string::npos);
    EXPECT_EQ(TaOsLoadLibrary(""), nullptr);
    EXPECT_EQ(TaOsLoadLibrary(nullptr), nullptr);
    EXPECT_EQ(TaOsFindLibrarySymbol(nullptr, "TaTestLibraryAdd"), nullptr);
    TaOsFreeLibrary(nullptr);
}

} // namespace TaOsLibraryTest
