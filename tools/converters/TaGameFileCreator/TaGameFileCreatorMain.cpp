// TaGameFileCreator: binds a level's objects to the state machines of a game
// rules file and writes the .game file (see CTaGameFileCreator).
#include "TaTemplates/TaGameFileCreator.h"

int main(int argc, char** argv)
{
    return CTaGameFileCreator::Run(argc - 1, argv + 1);
}
