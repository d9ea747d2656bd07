/*
 * Loads a small test library, named by the TA_TEST_LIBRARY macro, and checks that functions can be
 * looked up only between a successful Initialize and Release or destruction.
 */
#include "files/TaDynamicLibrary.h"

#include <gtest/gtest.h>

namespace TaDynamicLibraryTest
{

TEST(DynamicLibrary, LoadsAndResolvesExports)
{
    CTaDynamicLibrary library(TA_TEST_LIBRARY);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetFunctionAddress("TaTestLibraryAdd"), nullptr); // before Initialize
    ASSERT_TRUE(library.Initialize());
    ASSERT_TRUE(library.Initialize()); // already loaded: no second reference
    typedef int (*AddFunction)(int, int);
    typedef const char* (*NameFunction)();
    // The cast checks nothing, so these types must match the signatures the library exports.
    AddFunction add = reinterpret_cast<AddFunction>(library.GetFunctionAddress("TaTestLibraryAdd"));
    NameFunction name = reinterpret_cast<NameFunction>(library.GetFunctionAddress("TaTestLibraryName"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_STREQ(name(), "ta_test_library");
    // An unknown name and a null name both give null, even while the library is loaded.
    EXPECT_EQ(library.GetFunctionAddress("TaTestLibraryMissing"), nullptr);
    EXPECT_EQ(library.GetFunctionAddress(nullptr), nullptr);

    // Release then the destructor: freed once.
    library.Release();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetFunctionAddress("TaTestLibraryAdd"), nullptr);
    library.Release();
}

TEST(DynamicLibrary, MissingFileFailsCleanly)
{
    CTaDynamicLibrary library("/nonexistent/libTaMissing.so");
    EXPECT_FALSE(library.Initialize());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetFunctionAddress("anything"), nullptr);
    // A null name is accepted by the constructor; the failure shows only in Initialize.
    CTaDynamicLibrary unnamed(nullptr);
    EXPECT_FALSE(unnamed.Initialize());
}

TEST(DynamicLibrary, DestructorFreesALoadedLibrary)
{
    // Created on the heap so that the destructor runs in mid-test, with no Release before it.
    auto* library = new CTaDynamicLibrary(TA_TEST_LIBRARY);
    ASSERT_TRUE(library->Initialize());
    delete library;
    // Loading again after the destructor gives a working library.
    CTaDynamicLibrary again(TA_TEST_LIBRARY);
    EXPECT_TRUE(again.Initialize());
    EXPECT_NE(again.GetFunctionAddress("TaTestLibraryAdd"), nullptr);
}

} // namespace TaDynamicLibraryTest
