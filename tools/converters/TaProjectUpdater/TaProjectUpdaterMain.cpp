#include "TaUpdaters/TaProjectUpdater.h"

int main(int argc, char** argv)
{
    return TaProjectUpdaterMain(argc, argv);
}
