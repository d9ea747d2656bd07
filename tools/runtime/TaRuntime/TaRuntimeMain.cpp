#include "TaRuntimeLauncher.h"
#include "app/TaDebugger.h"

int main(int argc, char** argv)
{
    // A game that crashes leaves its report under the game folder's _logs.
    CTaDebugger::GetInstance()->InstallCrashHandler();
    return TaRuntimeMain(argc, argv);
}
