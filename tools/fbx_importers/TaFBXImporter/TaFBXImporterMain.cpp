/*
 * Passes the process arguments on to TaFBXImporterMain and returns its result as the exit code.
 */
#include "TaFBXAnimCommands.h"

int main(int argc, char** argv)
{
    return TaFBXImporterMain(argc, argv);
}
