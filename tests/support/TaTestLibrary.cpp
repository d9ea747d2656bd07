// A tiny shared library that the dynamic-library tests load and call.
extern "C" int TaTestLibraryAdd(int a, int b)
{
    return a + b;
}

extern "C" const char* TaTestLibraryName()
{
    return "ta_test_library";
}
