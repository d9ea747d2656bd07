/*
 * Parses the options, then checks, reads and writes in that order, exiting 1 at the first failure.
 */
#include "TaWatermarkIdTool.h"

int main(int argc, char** argv)
{
	const STaWatermarkOptions options = TaWatermarkParse(argc - 1, argv + 1);
	if (TaWatermarkRefusesOutputs(options))
		return 1;
	uint64_t id = 0;
	if (!TaWatermarkComputeId(options.Input, id))
		return 1;
	return TaWatermarkWriteOutputs(options, id) ? 0 : 1;
}
