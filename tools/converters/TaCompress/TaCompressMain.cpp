#include "TaCompressTool.h"

int main(int argc, char** argv)
{
	TaCompressPrintBanner();
	if (argc != 3)
		return TaCompressPrintUsage();
	return TaCompressFile(argv[1], argv[2]);
}
