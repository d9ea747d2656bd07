// TaGameEditor: the editor program. All of it lives in the editor library.
#include "shell/TaEditorStart.h"

int main(int argc, char** argv)
{
    return TaEditorMain(argc, argv);
}
