#include "TaMetaAnimationFileGeneratorTool.h"

int main()
{
	TaGenerateMetaAnimationFiles();
	return 0;
}
