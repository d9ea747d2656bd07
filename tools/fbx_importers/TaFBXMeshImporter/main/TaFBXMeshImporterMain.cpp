#include "TaFBXMeshImporterDriver.h"

int main(int argc, char** argv)
{
    return TaFBXMeshImporterRun(argc, argv);
}
