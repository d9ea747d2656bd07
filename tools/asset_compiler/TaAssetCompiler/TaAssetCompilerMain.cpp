#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"
#include "TaAssetCompilation/TaCompileAssets.h"

int main(int argc, char** argv)
{
    return TaAssetCompilerMain(argc, argv, CompileAssets);
}
