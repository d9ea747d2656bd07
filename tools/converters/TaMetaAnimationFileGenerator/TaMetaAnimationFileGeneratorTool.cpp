#include "TaMetaAnimationFileGeneratorTool.h"

#include "core/TaArray.h"
#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "platform/os/TaOsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

enum EGenerated
{
	e_generated_written,
	e_generated_skipped, // already there, or no folder to put it in
	e_generated_failed   // the folder is there but the file could not be written
};

// Writes the meta animation of mesh.animation unless it exists.
EGenerated TaMetaAnimationGenerate(const TTaString<char>& mesh, const TTaString<char>& animation)
{
	const TTaString<char> path = TaMetaAnimationPath(mesh, animation);
	if (TaOsFileExists(path.GetText()))
		return e_generated_skipped;
	// The folder is not created: without it nothing is written, silently.
	if (!TaOsIsDirectory(TaMetaAnimationFolder()))
		return e_generated_skipped;
	STaOsFile* file = TaOsFileOpen(path.GetText(), e_os_file_write);
	bool written = false;
	if (file != nullptr)
	{
		const TTaString<char> text = TaMetaAnimationText(mesh, animation);
		const size_t size = static_cast<size_t>(text.GetLength());
		if (TaOsFileWrite(file, text.GetText(), size) == size)
			written = TaOsFileClose(file);
		else
			TaOsFileDiscard(file);
	}
	if (written)
		return e_generated_written;
	const int error = errno;
	std::fflush(stdout);
	std::fprintf(stderr, "Error : Unable to write file '%s' (%s)\n", TaOsToSystemPath(path.GetText()).c_str(),
	             error != 0 ? std::strerror(error) : "write failed");
	return e_generated_failed;
}

} // namespace

const char* TaMetaAnimationFolder() { return "Generic\\Resources\\MetaAnimation"; }

TTaString<char> TaMetaAnimationPath(const TTaString<char>& mesh, const TTaString<char>& animation)
{
	return TTaString<char>(TaMetaAnimationFolder()) + "\\" + mesh + "." + mesh + "." + animation + ".00.anim";
}

TTaString<char> TaMetaAnimationText(const TTaString<char>& mesh, const TTaString<char>& animation)
{
	// Text mode: the line end is this platform's, a line feed.
	return TTaString<char>("<animation skeleton_animation=\"") + mesh + "." + animation + "\">\n</animation>";
}

int TaGenerateMetaAnimationFiles()
{
	CTaArray<TTaString<char>> animationFiles;
	CTaArray<TTaString<char>> extensions;
	extensions.Add("skelanim");
	TaRetrieveFilesFromDirectory("Generic\\Resources\\Animations", animationFiles, extensions);

	CTaArray<TTaString<char>> meshFiles;
	CTaArray<TTaString<char>> meshExtensions;
	meshExtensions.Add("mesh");
	TaRetrieveFilesFromDirectory("Generic\\Resources\\Meshes", meshFiles, meshExtensions);
	CTaArray<TTaString<char>> meshNames;
	for (int32_t i = 0; i < meshFiles.GetCount(); ++i)
		meshNames.Add(CTaFilePath(meshFiles[i], false).getFileName());

	CTaArray<TTaString<char>> notFound;
	int written = 0;
	for (int32_t i = 0; i < animationFiles.GetCount(); ++i)
	{
		const TTaString<char> name = CTaFilePath(animationFiles[i], false).getFileName();
		CTaArray<TTaString<char>> parts;
		name.Split(parts, ".");
		const TTaString<char> base = parts.GetCount() > 0 ? parts[0] : TTaString<char>();

		bool matched = meshNames.Find(base) >= 0;
		if (!matched)
		{
			// A mesh whose name begins with the base (a level of detail, a variant)
			// is taken as the animation's mesh.
			for (int32_t m = 0; m < meshNames.GetCount(); ++m)
			{
				if (taStrncmp(meshNames[m].GetText(), base.GetText(), base.GetLength()) == 0)
				{
					std::printf("Not exact mesh name found (%s) but found a mesh with a similar name (%s): generating\n",
					            base.GetText(), meshNames[m].GetText());
					matched = true;
					break;
				}
			}
		}
		if (matched)
		{
			if (parts.GetCount() == 2)
			{
				const EGenerated generated = TaMetaAnimationGenerate(base, parts[1]);
				// The first file that cannot be written ends the run: the
				// next ones would fail alike.
				if (generated == e_generated_failed)
					return -1;
				if (generated == e_generated_written)
					++written;
			}
		}
		else if (notFound.Find(base) < 0)
		{
			notFound.Add(base);
		}
	}
	for (int32_t i = 0; i < notFound.GetCount(); ++i)
		std::printf("Mesh not found in Meshes/ : \"%s\"\n", notFound[i].GetText());
	return written;
}
