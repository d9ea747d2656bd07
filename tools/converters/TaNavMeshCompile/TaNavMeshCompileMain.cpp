/*
 * Parses the arguments, then compiles one level between manager start-up and shutdown.
 */
#include "TaNavMeshCompiler/TaNavMeshCompiler.h"

int main(int argc, char** argv)
{
    STaNavMeshCompileArguments arguments;
    if (!TaNavMeshCompileParseArguments(argc, argv, arguments))
    	return TaNavMeshCompilePrintUsage();
    TaNavMeshCompileStartUp();
    // The result is held so shutdown also follows a failed compile.
    const int result = TaNavMeshCompileLevel(arguments.Input, arguments.Output, arguments.SwapData);
    TaNavMeshCompileShutDown();
    return result;
}
