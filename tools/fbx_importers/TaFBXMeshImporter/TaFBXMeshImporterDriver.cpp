/*
 * Turns one FBX scene into sub-meshes, a mesh descriptor, materials and, on request, textures.
 * TaFBXMeshImporterRun parses the command line, checks both paths and derives the resource folders
 * from the destination; it then creates the manager and scene, imports the file and passes the
 * scene to TaFBXConvertScene, whose result decides the exit code. A failure to create the manager
 * or scene ends the process at once, while the other failures after parsing leave through
 * TaFBXReleaseSdk. The log level mask is shared state that is changed for a few lines and put
 * back, so the order of those calls matters.
 */
#include "TaFBXMeshImporterDriver.h"

#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSceneImporter.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "TaUpdaters/TaProjectUpdater.h"
#include "core/TaCmdLine.h"
#include "core/TaLog.h"
#include "files/TaFileSystemUnCached.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

const char* const PROPERTY_PREFIX = "Import|AdvOptGrp|FileFormat|Fbx|";
// The import properties set to true once a file is known to be FBX, in order.
const char* const IMPORT_PROPERTIES[] = {"Material", "Texture", "Link", "Shape", "Gobo", "Animation", "Global_Settings"};
// The longest password word kept.
constexpr int MAX_PASSWORD_LENGTH = 1023;

// "Material" becomes "Import|AdvOptGrp|FileFormat|Fbx|Material".
std::string PropertyName(const char* name)
{
    return std::string(PROPERTY_PREFIX) + name;
}

// The format has to hold exactly one %s, which receives the text.
void Info(const char* format, const char* text)
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, format, text);
}

// The text is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void Info(const char* text)
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "%s", text);
}

void Error(const char* text)
{
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "%s", text);
}

// A flag switch given on the command line.
bool IsFlagSet(const TaCmdLine::CTaResult& result, const char* name, bool longName = false)
{
    return result.IsSwitchSet(name, longName) && static_cast<bool>(result.GetSwitch(name, longName));
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// The names given here are the keys by which the run asks for its values, so renaming one means
// changing its lookup as well. "fixtbn" and "optimize" have no short name and are looked up by
// their long one. The two arguments and the log level carry text; the other switches are plain
// flags.
void TaFBXBuildMeshImporterDescriptor(TaCmdLine::CTaDescriptor& descriptor)
{
    using TaCmdLine::CTaParameterValue;
    using TaCmdLine::PARAMETER_TEXT;
    descriptor.SetHelp("TaFBXImporter")
        .AddArgument("srcPath", "Source FBX model file that will be compiled to a Talvo2SubMesh",
                     CTaParameterValue(PARAMETER_TEXT))
        .AddArgument("dstPath", "Destination fullname for the resulting Talvo2SubMesh", CTaParameterValue(PARAMETER_TEXT))
        .AddSwitch("v1", "old-format", "Export the mesh and material in the old format")
        .AddSwitch("up", "upgrade", "Upgrade an existing v1 mesh to v2 instead of taking an fbx input")
        .AddSwitch("t", "textures", "Copy textures referenced by the model too (if newer)")
        .AddSwitch("y", "y-up", "Convert the scene coordinates to y-up convention if needed")
        .AddSwitch("z", "z-up", "Convert the scene coordinates to z-up convention if needed")
        .AddSwitch("g", "transform-geometry",
                   "Transform the geometry applying only the geometry transform (ie. relative to pivot)")
        .AddSwitch("w", "worldspace-geometry", "Transform the geometry in world-space")
        .AddSwitch("l", "log-level", "Set the minimum log level (info,warning,error,fatal)",
                   CTaParameterValue(PARAMETER_TEXT))
        .AddSwitch("s", "static", "Export all meshes as static meshes, ignoring skinning information.")
        .AddSwitch("f", "flat",
                   "Export a flat bone hierarchy (all bones without parent: faster to animate but limited when "
                   "blending animations).")
        .AddSwitch(nullptr, "fixtbn", "Fix tangent or binormal inversions.")
        .AddSwitch(nullptr, "optimize", "Optimize the mesh.");
}

// The match is exact and case-sensitive. A null, unknown or differently written word falls back to
// warning: "error" gives the error level, "Error" gives warning.
uint32_t TaFBXGetLogLevel(const char* word)
{
    const std::pair<const char*, uint32_t> levels[] = {
        {"info", TA_LOG_INFO}, {"warning", TA_LOG_WARNING}, {"error", TA_LOG_ERROR}, {"fatal", TA_LOG_FATAL}};
    for (const auto& level : levels)
    {
        if (word && std::strcmp(word, level.first) == 0)
            return level.second;
    }
    return TA_LOG_WARNING;
}

// Returns the absolute folder of a path with its final slash, or an empty string for a null or
// empty path. With "/work" as the current folder, "out/../Generic/Resources/Meshes/a.mesh" becomes
// "/work/Generic/Resources/Meshes/". The work is done on the text of the path, so the folder need
// not exist.
std::string TaFBXGetFullFolder(const char* path)
{
    if (!path || !path[0])
        return std::string();
    std::filesystem::path system(TaOsToSystemPath(path));
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(system, error);
    // Without an absolute form the path is used as given, and the folder returned may then be
    // relative.
    if (error)
        absolute = system;
    std::string full = absolute.lexically_normal().string();
    const size_t last = full.find_last_of('/');
    return last == std::string::npos ? std::string() : full.substr(0, last + 1);
}

// Everything up to and including the matched "Resources" separator becomes the resource root, and
// the four output folders hang below it. For "/p/Generic/Resources/Meshes/props/" the root is
// "/p/Generic/Resources/" and the material folder "/p/Generic/Resources/Material/"; what follows
// the match is dropped.
bool TaFBXComposeFolders(const std::string& fullFolder, STaFBXMeshImporterFolders& folders)
{
    // The last "Generic?Resources?" where each ? is either separator.
    static const char GENERIC[] = "Generic";
    static const char RESOURCES[] = "Resources";
    const size_t genericLength = sizeof(GENERIC) - 1;
    const size_t resourcesLength = sizeof(RESOURCES) - 1;
    const size_t length = genericLength + 1 + resourcesLength + 1;
    // "end" is one past the candidate's last character and moves from the back, so the first hit
    // is the last occurrence. The pattern is 7 + 1 + 9 + 1 = 18 characters long; stopping at that
    // length keeps "start" from going below zero, and a shorter folder never enters the loop.
    for (size_t end = fullFolder.size(); end >= length; --end)
    {
        const size_t start = end - length;
        if (fullFolder.compare(start, genericLength, GENERIC) != 0 || !IsSeparator(fullFolder[start + genericLength]) ||
            fullFolder.compare(start + genericLength + 1, resourcesLength, RESOURCES) != 0 ||
            !IsSeparator(fullFolder[end - 1]))
            continue;
        // The separator that ended the match is reused, so the composed folders keep the style of
        // the input.
        const char separator = fullFolder[end - 1];
        folders.ResourceRoot = fullFolder.substr(0, end);
        folders.Meshes = folders.ResourceRoot + "Meshes" + separator;
        folders.Material = folders.ResourceRoot + "Material" + separator;
        folders.Shaders = folders.ResourceRoot + "Shaders" + separator;
        folders.Textures = folders.ResourceRoot + "Textures" + separator;
        return true;
    }
    // Cleared on failure so that the caller cannot go on with folders from an earlier call.
    folders = STaFBXMeshImporterFolders();
    return false;
}

// The type is the index into the table, so the entries have to stay in the order of the attribute
// type's values. Type 4 gives "mesh"; -1 and 20 lie outside the 20 entries and give "unknown".
const char* TaFBXGetAttributeTypeName(int type)
{
    static const char* const NAMES[] = {"unidentified",
                                        "null",
                                        "marker",
                                        "skeleton",
                                        "mesh",
                                        "nurbs",
                                        "patch",
                                        "camera",
                                        "stereo",
                                        "camera switcher",
                                        "light",
                                        "optical reference",
                                        "marker",
                                        "nurbs curve",
                                        "trim nurbs surface",
                                        "boundary",
                                        "nurbs surface",
                                        "shape",
                                        "lodgroup",
                                        "subdiv"};
    const int count = static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0]));
    return type >= 0 && type < count ? NAMES[type] : "unknown";
}

namespace
{

// The dump's depth: process-wide, as the dump of one scene leaves it at 0.
int s_dumpDepth = 0;

// Logs the opening tag at the current depth and then goes one deeper, so the attributes and
// children are indented below it. Each call needs a matching DumpNodeClose, or the depth stays off
// for later dumps.
void DumpNodeOpen(const CTaFBXNode* node)
{
    const CTaFBXVector4 t = node->GetLclTranslation();
    const CTaFBXVector4 r = node->GetLclRotation();
    const CTaFBXVector4 s = node->GetLclScaling();
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, s_dumpDepth,
          "<node name='%s' translation='(%f, %f, %f)' rotation='(%f, %f, %f)' scaling='(%f, %f, %f)'>",
          node->GetName(), t[0], t[1], t[2], r[0], r[1], r[2], s[0], s[1], s[2]);
    ++s_dumpDepth;
    for (int i = 0; i < node->GetNodeAttributeCount(); ++i)
    {
        const CTaFBXNodeAttribute* attribute = node->GetNodeAttributeByIndex(i);
        if (attribute)
        {
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, s_dumpDepth, "<attribute type='%s' name='%s'/>",
                  TaFBXGetAttributeTypeName(static_cast<int>(attribute->GetAttributeType())), attribute->GetName());
        }
    }
}

void DumpNodeClose()
{
    // Lowered before logging so that the closing tag lines up with its opening tag.
    --s_dumpDepth;
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, s_dumpDepth, "%s", "</node>");
}

} // namespace

// Walks the tree depth first. A root with children A and B logs open root, open A, close A, open
// B, close B, close root.
void TaFBXDumpNode(CTaFBXNode* node)
{
    if (!node)
        return;
    // An explicit stack of (node, next child): a scene nested deeper than the
    // call stack allows is dumped all the same.
    std::vector<std::pair<const CTaFBXNode*, int>> open;
    DumpNodeOpen(node);
    open.emplace_back(node, 0);
    while (!open.empty())
    {
        // This reference is not used after emplace_back below, which may move the stack's storage
        // and leave it dangling.
        auto& top = open.back();
        if (top.second < top.first->GetChildCount())
        {
            // The child index advances before the child is looked at: a null child is skipped
            // without being tried again, and the parent resumes at its next child once this one is
            // popped.
            const CTaFBXNode* child = top.first->GetChild(top.second++);
            if (!child)
                continue;
            DumpNodeOpen(child);
            open.emplace_back(child, 0);
            continue;
        }
        DumpNodeClose();
        open.pop_back();
    }
}

// When this returns, both pointers are set: a failure to create either one ends the process with
// exit code 1, so the caller has no error to check.
void TaFBXCreateScene(CTaFBXManager*& manager, CTaFBXScene*& scene)
{
    manager = CTaFBXManager::Create();
    if (!manager)
    {
        Error("Unable to create FBX Manager!");
        std::exit(1);
    }
    Info("Autodesk FBX SDK version %s", manager->GetVersion());
    CTaFBXIOSettings* settings = CTaFBXIOSettings::Create(manager, "IOSRoot");
    // TaFBXImportScene fetches these settings back from the manager to set its import properties
    // and the password.
    manager->SetIOSettings(settings);
    // Plug-ins would come from the program's own folder; the layer has none and
    // the answer is not looked at.
    manager->LoadPluginsDirectory(TaGetProgramFolder("").GetText());
    scene = CTaFBXScene::Create(manager, "My Scene");
    if (!scene)
    {
        Error("Unable to create FBX scene!");
        std::exit(1);
    }
}

// Reads the file into an existing scene, in two stages: Initialize opens it and Import fills the
// scene. A file that asks for a password gets one prompt and one more try. The importer created
// here is destroyed on each way out, after its status has been read for the messages. A null
// manager, scene or path gives false without a message.
bool TaFBXImportScene(CTaFBXManager* manager, CTaFBXScene* scene, const char* path, std::istream& passwordInput)
{
    if (!manager || !scene || !path)
        return false;
    int sdkMajor = 0, sdkMinor = 0, sdkRevision = 0;
    CTaFBXManager::GetFileFormatVersion(sdkMajor, sdkMinor, sdkRevision);
    CTaFBXIOSettings* settings = manager->GetIOSettings();
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    if (!importer)
        return false;
    // The result is looked at only after the file version has been fetched, because the failure
    // messages print that version too.
    const bool initialized = importer->Initialize(path, -1, settings);
    int fileMajor = 0, fileMinor = 0, fileRevision = 0;
    importer->GetFileVersion(fileMajor, fileMinor, fileRevision);

    if (!initialized)
    {
        Error("Call to FbxImporter::Initialize() failed.");
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Error message: %s", importer->GetStatus().GetErrorString());
        Error("");
        // The two version lines are logged for a version mismatch alone, where comparing them
        // explains the refusal.
        if (importer->GetStatus().GetCode() == e_fbx_status_invalid_file_version)
        {
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "FBX file format version for this FBX SDK is %d.%d.%d",
                  sdkMajor, sdkMinor, sdkRevision);
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "FBX file format version for file '%s' is %d.%d.%d", path,
                  fileMajor, fileMinor, fileRevision);
            Info("");
        }
        importer->Destroy();
        return false;
    }

    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "FBX file format version for this FBX SDK is %d.%d.%d", sdkMajor,
          sdkMinor, sdkRevision);
    if (importer->IsFBX())
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "FBX file format version for file '%s' is %d.%d.%d", path,
              fileMajor, fileMinor, fileRevision);
        Info("");
        Info("Animation Stack Information");
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "    Number of Animation Stacks: %d", importer->GetAnimStackCount());
        Info("    Current Animation Stack: \"%s\"", importer->GetActiveAnimStackName());
        Info("");
        for (int i = 0; i < importer->GetAnimStackCount(); ++i)
        {
            const STaFBXTakeInfo* take = importer->GetTakeInfo(i);
            if (!take)
                continue;
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "    Animation Stack %d", i);
            Info("         Name: \"%s\"", take->Name.c_str());
            Info("         Description: \"%s\"", take->Description.c_str());
            Info("         Import Name: \"%s\"", take->ImportName.c_str());
            Info("         Import State: %s", take->Select ? "true" : "false");
            Info("");
        }
        // Set before Import is called, so that the properties are in place when the scene is read.
        if (settings)
        {
            for (const char* property : IMPORT_PROPERTIES)
                settings->SetBoolProp(PropertyName(property).c_str(), true);
        }
    }

    bool imported = importer->Import(scene);
    if (!imported && importer->GetStatus().GetCode() == e_fbx_status_password_error)
    {
        std::fputs("Please enter password: ", stdout);
        std::fflush(stdout);
        std::string word;
        // Reading stops at the first white space, so a password containing a space is cut there.
        // If the input has ended, the word is empty and the second try still takes place.
        passwordInput >> std::setw(MAX_PASSWORD_LENGTH) >> word;
        if (settings)
        {
            settings->SetStringProp(PropertyName("Password").c_str(), word.c_str());
            settings->SetBoolProp(PropertyName("Password_Enable").c_str(), true);
        }
        imported = importer->Import(scene);
        if (!imported && importer->GetStatus().GetCode() == e_fbx_status_password_error)
        {
            std::fputs("\nPassword is wrong, import aborted.\n", stdout);
            std::fflush(stdout);
        }
    }
    // Covers both tries. A parse error on the first or second one is logged here, while a second
    // password error has already had its own line above and is left out.
    if (!imported && importer->GetStatus().GetCode() != e_fbx_status_password_error)
    {
        // The reader's own reason, so that a file it cannot parse is named.
        Error("Call to FbxImporter::Import() failed.");
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Error message: %s", importer->GetStatus().GetErrorString());
    }
    importer->Destroy();
    return imported;
}

// A null manager is allowed, for runs that fail before one exists. The mask is set to info for the
// closing line, which therefore shows even when the run logs errors only, and is then put back.
void TaFBXReleaseSdk(CTaFBXManager* manager, bool success)
{
    if (manager)
        manager->Destroy();
    const uint32_t mask = TaLogGetLevelMask();
    TaLogSetLevelMask(TA_LOG_INFO);
    Info(success ? "Program Success!\n" : "Program Failed!\n");
    TaLogSetLevelMask(mask);
}

namespace
{

// Steps 7 to 13 of a run once the scene is imported: the import state, the
// outputs. True when every output was written.
bool TaFBXConvertScene(CTaFBXScene* scene, const TaCmdLine::CTaResult& result, const std::string& sourcePath,
                       const std::string& destinationPath, const STaFBXMeshImporterFolders& folders,
                       const std::vector<std::string>& effects, const char* programPath)
{
    bool transformGeometry = IsFlagSet(result, "g");
    const bool worldspaceGeometry = IsFlagSet(result, "w");
    // World space wins when both switches are given: -g -w behaves like -w alone.
    if (worldspaceGeometry)
        transformGeometry = false;
    // Comes before the dump, the skeleton and the meshes, so that they all work from the same
    // converted scene.
    TaFBXConvertAxis(scene, IsFlagSet(result, "y"), IsFlagSet(result, "z"));
    const bool fixTangentFrames = IsFlagSet(result, "fixtbn", true);
    const bool optimize = IsFlagSet(result, "optimize", true);
    // No output of the run (meshes, descriptors, materials) may replace the scene.
    const STaOsRunInputScope inputs;
    // The scope object above lives until this function returns, so the registration covers each
    // write below.
    TaOsAddRunInput(sourcePath.c_str());

    CTaFBXNode* root = scene->GetRootNode();
    if (root)
    {
        Info("");
        TaFBXDumpNode(root);
    }

    const STaFBXMaterialList materials = TaFBXCollectMaterials(root, effects);
    // Checked before the importer is set up, so a scene without materials fails with nothing
    // written.
    if (materials.Count <= 0 || materials.Materials.empty())
    {
        Error("This mesh has no material.");
        return false;
    }

    CTaFBXMeshImporter importer;
    importer.SetStatic(IsFlagSet(result, "s"));
    importer.SetTransformGeometry(transformGeometry);
    importer.SetWorldspaceGeometry(worldspaceGeometry);
    importer.SetFixTangentFrames(fixTangentFrames);
    importer.SetOptimize(optimize);
    importer.SetMeshesFolder(folders.Meshes.c_str());
    importer.SetMaterialFolder(folders.Material.c_str());
    importer.SetTexturesFolder(folders.Textures.c_str());
    importer.SetSourcePath(sourcePath.c_str());
    importer.SetProgramFolder(TaGetProgramFolder(programPath).GetText());
    importer.SetMaterials(materials, destinationPath.c_str(), sourcePath.c_str());
    if (!importer.IsStatic())
    {
        // The hierarchy choice has to be made before Build, and the skeleton has to exist before
        // AddMeshNodes takes in the skinned geometry. A static export skips both.
        importer.GetSkeleton().SetFlat(IsFlagSet(result, "f"));
        importer.GetSkeleton().Build(root);
    }
    // A node whose bones do not fit its sub-mesh has logged why; its geometry
    // is incomplete, so the run fails after writing what it has.
    bool succeeded = importer.AddMeshNodes(root);
    importer.SortVertices();

    // The write stands to the left of && so that it runs even after an earlier failure; the other
    // way round, the first false would skip the rest. If WriteSubMeshes fails, the descriptor and
    // materials are still written and the result is still false.
    succeeded = importer.WriteSubMeshes() && succeeded;
    succeeded = importer.WriteMeshDescriptor() && succeeded;
    succeeded = importer.WriteMaterials() && succeeded;
    if (IsFlagSet(result, "t"))
        succeeded = importer.ConvertTextures() && succeeded;
    return succeeded;
}

} // namespace

// Returns 0 when every step succeeded, 1 for a failed run, and the parser's own code when the
// command line is not accepted. The hooks can replace the scene reader and the stream a password
// is read from; without them the manager's own reader and standard input are used.
int TaFBXMeshImporterRun(int argc, const char* const* argv, const STaFBXMeshImporterHooks& hooks)
{
    TaCmdLine::CTaDescriptor descriptor;
    TaFBXBuildMeshImporterDescriptor(descriptor);
    TaCmdLine::CTaResult result;
    TaCmdLine::CTaParser parser(&descriptor, &result);
    // The program name in argv[0] is left out. With no arguments the count is 0.
    const TaCmdLine::ETaParseResult parsed = parser.Parse(argc > 1 ? argc - 1 : 0, argc > 1 ? argv + 1 : argv);
    if (parsed != TaCmdLine::PARSE_OK)
    {
        descriptor.PrintHelp();
        std::fflush(stdout);
        // The help says what is allowed; the reason goes to the error stream.
        std::fprintf(stderr, "%s\n", result.GetLastError());
        return static_cast<int>(parsed);
    }
    const char* programPath = argc > 0 && argv[0] ? argv[0] : "";

    const uint32_t level = TaFBXGetLogLevel(static_cast<const char*>(result.GetSwitch("l")));
    // Keeps the chosen level and those above it, which works because each level is a single bit
    // that grows with severity. For a level of value 4, level - 1 is 3, and ~3 clears the two
    // lower bits and leaves the rest set.
    TaLogSetLevelMask(~(level - 1));
    TaLogSetOutputs(TA_LOG_OUTPUT_CONSOLE);
    const uint32_t levelMask = TaLogGetLevelMask();
    // The banner and the two path lines show at every level.
    TaLogSetLevelMask(levelMask | TA_LOG_INFO);
    Info("TaFBXImporter");

    const std::string sourcePath = static_cast<const char*>(result.GetArgument("srcPath"));
    const std::string destinationPath = static_cast<const char*>(result.GetArgument("dstPath"));
    if (sourcePath.empty())
    {
        Error("<srcPath> argument missing or invalid.");
        TaFBXReleaseSdk(nullptr, false);
        return 1;
    }
    if (!CTaFileSystemUnCached::Exists(TTaString<char>(sourcePath.c_str())))
    {
        Error("<srcPath> file does not exist.");
        TaFBXReleaseSdk(nullptr, false);
        return 1;
    }
    Info("srcPath : %s", sourcePath.c_str());
    if (destinationPath.empty())
    {
        Error("<dstPath> argument missing or invalid.");
        TaFBXReleaseSdk(nullptr, false);
        return 1;
    }
    Info("dstPath : %s", destinationPath.c_str());
    // Back to the level asked for, so the empty line below already obeys it.
    TaLogSetLevelMask(levelMask);
    Info("");

    // Upgrade and old format are accepted and change nothing: the program
    // always imports an FBX scene in the current format.
    STaFBXMeshImporterFolders folders;
    const std::string fullFolder = TaFBXGetFullFolder(destinationPath.c_str());
    // Checked before the manager is created, and needed before the effects can be listed from the
    // Shaders folder.
    if (!TaFBXComposeFolders(fullFolder, folders))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
              "The destination folder %s is not inside a Generic/Resources/ folder: there is no resource root to "
              "write to.",
              fullFolder.c_str());
        TaFBXReleaseSdk(nullptr, false);
        return 1;
    }
    std::vector<std::string> effects;
    TaFBXListEffects(folders.Shaders.c_str(), effects);

    CTaFBXManager* manager = nullptr;
    CTaFBXScene* scene = nullptr;
    TaFBXCreateScene(manager, scene);
    // Has to be installed before TaFBXImportScene, which creates the importer from this manager.
    if (hooks.ImporterFactory)
        manager->SetImporterFactory(hooks.ImporterFactory, hooks.ImporterFactoryUser);
    std::istream& passwordInput = hooks.PasswordInput ? *hooks.PasswordInput : std::cin;
    if (!TaFBXImportScene(manager, scene, sourcePath.c_str(), passwordInput))
    {
        TaFBXReleaseSdk(manager, false);
        return 1;
    }

    const bool succeeded =
        TaFBXConvertScene(scene, result, sourcePath, destinationPath, folders, effects, programPath);
    // The manager is released last, since the conversion still works on the scene created from it.
    TaFBXReleaseSdk(manager, succeeded);
    return succeeded ? 0 : 1;
}
