#include "TaPackagers/TaGamePackager.h"

int main(int argc, char** argv)
{
    return TaGamePackagerMain(argc, argv);
}
