#include "TaSpriteTools/TaTexturePacker.h"

int main(int argc, char** argv)
{
	STaTexturePackerOptions options;
	const ETaTexturePackerResult parsed = TaTexturePackerParse(argc, argv, options);
	if (parsed != e_texture_packer_ok)
		return parsed;
	return TaTexturePackerRun(options);
}
