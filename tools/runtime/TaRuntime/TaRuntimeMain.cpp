#include "TaRuntimeLauncher.h"

int main(int argc, char** argv) { return TaRuntimeMain(argc, argv); }
