#include "TaBuilders/TaBuildJob.h"

int main(int argc, char** argv)
{
    return TaProjectBuilderMain(argc, argv);
}
