#include "TaDecompressTool.h"

int main(int argc, char** argv)
{
	TaDecompressPrintBanner();
	if (argc != 3)
		return TaDecompressPrintUsage();
	return TaDecompressFile(argv[1], argv[2]);
}
