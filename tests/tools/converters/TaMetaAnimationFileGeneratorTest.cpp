// TaMetaAnimationFileGenerator run as a real program in a small project folder:
// which meta animations it writes, what it prints, and that a second run writes
// nothing new.
#include "TaToolsTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace ta_tools_meta_animation_test
{

using namespace ta_tools_test;

const char* const ANIMATIONS = "Generic/Resources/Animations/";
const char* const MESHES = "Generic/Resources/Meshes/";
const char* const META = "Generic/Resources/MetaAnimation/";

std::string MetaText(const std::string& skeletonAnimation)
{
	return "<animation skeleton_animation=\"" + skeletonAnimation + "\">\n</animation>";
}

class MetaAnimationFileGenerator : public ToolsTest
{
protected:
	// A project with the given skeleton animations and meshes (names with extension).
	void MakeProject(const std::vector<std::string>& animations, const std::vector<std::string>& meshes,
	                 bool metaFolder = true)
	{
		fs::create_directories(m_root / ANIMATIONS);
		fs::create_directories(m_root / MESHES);
		if (metaFolder)
			fs::create_directories(m_root / META);
		for (const std::string& name : animations)
			WriteText(ANIMATIONS + name, "skeleton animation");
		for (const std::string& name : meshes)
			WriteText(MESHES + name, "mesh");
	}

	SToolRun Run()
	{
		CurrentFolder inProject(m_root);
		return RunTool("TaMetaAnimationFileGenerator", {});
	}

	// Every file of the meta-animation folder with its contents.
	std::map<std::string, std::string> MetaFiles() const
	{
		std::map<std::string, std::string> files;
		if (!fs::exists(m_root / META))
			return files;
		for (const std::string& name : EntryNames(META))
			files[name] = ReadText(META + name);
		return files;
	}
};

TEST_F(MetaAnimationFileGenerator, CasesOfNamesAndMeshes)
{
	struct SCase
	{
		const char* Name;
		std::vector<std::string> Animations;
		std::vector<std::string> Meshes;
		std::string Printed;
		std::map<std::string, std::string> Written;
	};
	const SCase cases[] = {
	    {"exact mesh",
	     {"hero.walk.skelanim", "hero.run.skelanim"},
	     {"hero.mesh"},
	     "",
	     {{"hero.hero.run.00.anim", MetaText("hero.run")}, {"hero.hero.walk.00.anim", MetaText("hero.walk")}}},
	    {"mesh with a similar name",
	     {"hero.walk.skelanim"},
	     {"hero_lod0.mesh"},
	     "Not exact mesh name found (hero) but found a mesh with a similar name (hero_lod0): generating\n",
	     {{"hero.hero.walk.00.anim", MetaText("hero.walk")}}},
	    {"one part or three parts generate nothing",
	     {"walk.skelanim", "hero.walk.fast.skelanim"},
	     {"walk.mesh", "hero.mesh"},
	     "",
	     {}},
	    {"missing mesh is named once",
	     {"ghost.float.skelanim", "ghost.wail.skelanim", "hero.walk.skelanim"},
	     {"hero.mesh"},
	     "Mesh not found in Meshes/ : \"ghost\"\n",
	     {{"hero.hero.walk.00.anim", MetaText("hero.walk")}}},
	    {"extensions compare exactly",
	     {"HERO.WALK.SKELANIM", "hero.run.skelanim"},
	     {"hero.mesh", "other.MESH"},
	     "",
	     {{"hero.hero.run.00.anim", MetaText("hero.run")}}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		fs::remove_all(m_root / "Generic");
		MakeProject(c.Animations, c.Meshes);
		const SToolRun first = Run();
		EXPECT_EQ(first.ExitCode, 0);
		EXPECT_EQ(first.Out, c.Printed);
		EXPECT_EQ(MetaFiles(), c.Written);
	}
}

// A second run finds every meta animation in place and writes nothing: files it
// did not write, or that were edited since, keep their contents and times.
TEST_F(MetaAnimationFileGenerator, SecondRunWritesNothingNew)
{
	MakeProject({"hero.walk.skelanim", "hero.run.skelanim", "knight.idle.skelanim"}, {"hero.mesh", "knight.mesh"});
	WriteText(std::string(META) + "knight.knight.idle.00.anim", "edited by hand");
	const SToolRun first = Run();
	ASSERT_EQ(first.ExitCode, 0);
	const std::map<std::string, std::string> afterFirst = MetaFiles();
	EXPECT_EQ(afterFirst.size(), 3u);
	EXPECT_EQ(afterFirst.at("knight.knight.idle.00.anim"), "edited by hand");
	std::map<std::string, fs::file_time_type> times;
	for (const auto& file : afterFirst)
		times[file.first] = fs::last_write_time(m_root / META / file.first);

	const SToolRun second = Run();
	EXPECT_EQ(second.ExitCode, 0);
	EXPECT_EQ(second.Out, first.Out);
	EXPECT_EQ(MetaFiles(), afterFirst);
	for (const auto& file : times)
		EXPECT_EQ(fs::last_write_time(m_root / META / file.first), file.second) << file.first;
}

// Missing folders: nothing printed, nothing written, no folder created.
TEST_F(MetaAnimationFileGenerator, MissingFoldersWriteNothing)
{
	SToolRun run = Run();
	EXPECT_EQ(run.ExitCode, 0);
	EXPECT_EQ(run.Out, "");
	EXPECT_TRUE(EntryNames().empty());

	MakeProject({"hero.walk.skelanim"}, {"hero.mesh"}, false);
	run = Run();
	EXPECT_EQ(run.ExitCode, 0);
	EXPECT_EQ(run.Out, "");
	EXPECT_FALSE(Exists(META));
	EXPECT_EQ(EntryNames("Generic/Resources"), (std::vector<std::string>{"Animations", "Meshes"}));
}

} // namespace ta_tools_meta_animation_test
