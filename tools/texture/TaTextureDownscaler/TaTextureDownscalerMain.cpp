#include "TaSpriteTools/TaTextureDownscaler.h"

int main(int argc, char** argv)
{
	STaTextureDownscalerOptions options;
	const ETaTextureDownscalerResult parsed = TaTextureDownscalerParse(argc, argv, options);
	if (parsed != e_texture_downscaler_ok)
		return parsed;
	return TaTextureDownscalerRun(options);
}
