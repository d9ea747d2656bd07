// TaGameEditor: the editor program. All of it lives in the editor library.
#include "app/TaDebugger.h"
#include "shell/TaEditorStart.h"

int main(int argc, char** argv)
{
    // A crash of the editor leaves its report under _logs.
    CTaDebugger::GetInstance()->InstallCrashHandler();
    return TaEditorMain(argc, argv);
}
