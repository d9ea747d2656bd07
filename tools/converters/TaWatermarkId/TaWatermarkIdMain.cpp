#include "TaWatermarkIdTool.h"

int main(int argc, char** argv)
{
	const STaWatermarkOptions options = TaWatermarkParse(argc - 1, argv + 1);
	if (TaWatermarkRefusesOutputs(options))
		return 1;
	const uint64_t id = TaWatermarkComputeId(options.Input);
	return TaWatermarkWriteOutputs(options, id) ? 0 : 1;
}
