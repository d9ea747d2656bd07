#include "TaTextureCompiler.h"

int main(int argc, char** argv)
{
	return TaTextureCompilerMain(argc, argv);
}
