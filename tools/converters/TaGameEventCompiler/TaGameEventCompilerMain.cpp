// TaGameEventCompiler: compiles a project's event-system folder for one
// platform (see CTaGameEventCompiler).
#include "TaGameEvents/TaGameEventCompiler.h"

int main(int argc, char** argv)
{
    return CTaGameEventCompiler::Run(argc - 1, argv + 1);
}
