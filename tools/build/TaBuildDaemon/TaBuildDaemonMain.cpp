#include "TaBuilders/TaBuildDaemon.h"

int main(int argc, char** argv)
{
    return TaBuildDaemonMain(argc, argv);
}
