/*
 * Passes the whole command line on and exits with the result.
 */
#include "TaUpdaters/TaLevelUpdater.h"

int main(int argc, char** argv)
{
    return TaLevelUpdaterMain(argc, argv);
}
