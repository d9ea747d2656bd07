/*
 * Generates missing meta animations; exits 1 only when a write fails.
 */
#include "TaMetaAnimationFileGeneratorTool.h"

int main()
{
	return TaGenerateMetaAnimationFiles() < 0 ? 1 : 0;
}
