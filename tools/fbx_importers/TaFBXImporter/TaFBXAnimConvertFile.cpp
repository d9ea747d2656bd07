/*
 * Turns one source file into one animation file: an FBX scene or a legacy skeleton animation is
 * loaded, rebuilt as an animation object in memory and written under a path made from the
 * destination folder and the source or -out name. An FBX file passes through a fixed order: load
 * the scene, work out the time span, convert the axes, build the skeleton, collect the animated
 * bones, build the animation, save it. The manager is the caller's and outlives the file, while
 * the scene, the importer and the skeleton live only for one conversion. An output path is claimed
 * before it is written, and the value returned tells whether the save succeeded.
 */
#include "TaFBXAnimConvertFile.h"

#include "TaFBXAnimExportOptions.h"

#include "TaFBXAnimPath.h"
#include "TaFBXAnimSampling.h"
#include "TaFBXAnimWriters.h"

#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSceneImporter.h"
#include "TaFBXShared/TaFBXSkeleton.h"

#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "files/TaFileSystemUnCached.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{
// Boolean import properties of the animation importer, in the order they are
// set: only animation (and the password and current-take settings) is asked
// for. The scene layer keeps them for its callers.
struct STaFBXAnimImportProperty
{
    const char* Name;
    bool Value;
};

// Applied in array order when TaFBXAnimCreateManager makes a new manager. The two password entries
// are written again by ImportWithPassword when a file asks for a password.
const STaFBXAnimImportProperty kTaFBXAnimImportProperties[] = {
    {"Import|AdvOptGrp|FileFormat|Fbx|Model_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Device_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Character_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Actor_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Constraint_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Media_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Template", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Pivot", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Character", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Constraint", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Merge_Layer_and_Timewarp", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Model", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Password", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Password_Enable", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Current_Take_Name", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|ExtractEmbeddedData", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Material", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Texture", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Link", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Shape", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Gobo", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Animation", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Global_Settings", false},
};

// The folder of the running program ("" when the system does not say).
std::string TaFBXAnimApplicationDirectory()
{
    // On Linux this link leads to the running executable, so "/opt/tools/TaFBXImporter" gives
    // "/opt/tools". The error_code overload reports a failed read through error instead of
    // throwing.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

// Names and paths go through fputs and not through a printf format, so a '%' in them is printed as
// it stands; a null text prints nothing.
void PrintText(const char* text)
{
    std::fputs(text != nullptr ? text : "", stdout);
}

// The verbose listing of the file's animation stacks.
void PrintTakes(const CTaFBXSceneImporter& importer)
{
    std::printf("\nAnimation Stacks: %d - ( active: ", importer.GetAnimStackCount());
    PrintText(importer.GetActiveAnimStackName());
    std::fputs(" )", stdout);
    for (int i = 0; i < importer.GetAnimStackCount(); ++i)
    {
        const STaFBXTakeInfo* take = importer.GetTakeInfo(i);
        // A stack without take information is skipped, but the number printed for the others is
        // still their own index.
        if (take == nullptr)
            continue;
        std::printf("\n    Animation Stack %d", i);
        std::fputs("\n         Name: \"", stdout);
        PrintText(take->Name.c_str());
        std::fputs("\"\n         Description: \"", stdout);
        PrintText(take->Description.c_str());
        std::fputs("\"\n         Import Name: \"", stdout);
        PrintText(take->ImportName.c_str());
        std::printf("\"\n         Import State: %s", take->Select ? "true" : "false");
        std::printf("\n         Time Span Local: [%g - %g]", take->LocalTimeSpan.Start.GetSecondDouble(),
                    take->LocalTimeSpan.Stop.GetSecondDouble());
        std::printf("\n         Time Span Reference: [%g - %g]", take->ReferenceTimeSpan.Start.GetSecondDouble(),
                    take->ReferenceTimeSpan.Stop.GetSecondDouble());
        std::printf("\n         Time Offset: %g (%s)\n", take->ImportOffset.GetSecondDouble(),
                    take->ImportOffsetType == e_fbx_time_offset_relative ? "relative" : "absolute");
    }
}

// Imports with one password retry. False when the import failed.
bool ImportWithPassword(CTaFBXManager* manager, CTaFBXSceneImporter* importer, CTaFBXScene* scene)
{
    if (importer->Import(scene))
        return true;
    // Only a password error leads to the prompt; any other failure ends the import without asking
    // the user.
    if (importer->GetStatus().GetCode() != e_fbx_status_password_error)
        return false;
    std::fputs("\nPlease enter password: ", stdout);
    // The prompt has no line end, so without the flush it could stay in the output buffer while
    // scanf already waits for input.
    std::fflush(stdout);
    // The width 1023 leaves the last of the 1024 bytes for the terminator. When the input ends
    // before a word is read, the word is emptied and the retry runs with an empty password.
    char word[1024] = {};
    if (std::scanf("%1023s", word) != 1)
        word[0] = '\0';
    // The settings belong to the manager, so the word typed here stays set for later files
    // converted with the same manager.
    CTaFBXIOSettings* settings = manager->GetIOSettings();
    if (settings != nullptr)
    {
        settings->SetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Password", word);
        settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Password_Enable", true);
    }
    // The retry calls Import on the same importer, without a second Initialize, and there is no
    // third attempt.
    if (importer->Import(scene))
        return true;
    if (importer->GetStatus().GetCode() == e_fbx_status_password_error)
    {
        std::fputs("\nWrong password, import aborted.\n", stdout);
        return false;
    }
    // Any other failure of the retry is a failed import too, with its reason.
    std::fputs("\nFbxImporter::Import() failed: ", stdout);
    PrintText(importer->GetStatus().GetErrorString());
    return false;
}

// The output path of a source: the -out name (with its ".auto_ext") or the
// source's own name, in the destination folder, with the extension.
TTaString<char> OutputPath(const char* dstPath, const char* path, const char* extension,
                           const STaAnimExportOptions& options)
{
    // TaPathBuild keeps only the file name of base, so the source's folder never reaches the
    // output path. The extension replaces the text after the last '.': before the flags are
    // applied, "run.v2.auto_ext" with "anm" becomes "run.v2.anm", and "data/walk.fbx" becomes
    // "walk.anm".
    const char* base = options.outName.IsEmpty() ? path : options.outName.GetText();
    return TaPathBuild(dstPath, base, extension, 1);
}

// The word in brackets tells whether the animation was built, not whether it was written: a failed
// save prints "<SUCESS> Could not save" and the path. When nothing was built, the path and the
// tail are left out.
void PrintResult(const char* lead, bool built, bool saved, const TTaString<char>& output, const char* tail)
{
    std::printf("%s<%s>", lead, built ? "SUCESS" : "FAILURE");
    if (!built)
        return;
    std::printf(" %s ", saved ? "Saved" : "Could not save");
    PrintText(output.GetText());
    std::fputs(tail, stdout);
}
} // namespace

CTaFBXManager* TaFBXAnimCreateManager(CTaFBXManager*& slot)
{
    // A filled slot returns at once, so the settings and the plug-in call below run only for a new
    // manager.
    if (slot != nullptr)
        return slot;
    std::fputs("\nCreating FbxManager", stdout);
    slot = CTaFBXManager::Create();
    // The slot stays null after a failure, so the next FBX file tries again.
    if (slot == nullptr)
        return nullptr;
    CTaFBXIOSettings* settings = CTaFBXIOSettings::Create(slot, "IOSRoot");
    // The manager is still returned when no settings object could be made; it then keeps whatever
    // settings it has, which is why ImportWithPassword tests for null.
    if (settings != nullptr)
    {
        for (const STaFBXAnimImportProperty& property : kTaFBXAnimImportProperties)
            settings->SetBoolProp(property.Name, property.Value);
        slot->SetIOSettings(settings);
    }
    // The scene layer reads through assimp: the call finds no plug-ins.
    slot->LoadPluginsDirectory(TaFBXAnimApplicationDirectory().c_str());
    return slot;
}

// The importer is made here and destroyed on each way out after its creation. The scene stays the
// caller's, to be destroyed there even when loading fails.
bool TaFBXAnimLoadScene(CTaFBXManager* manager, CTaFBXScene* scene, const char* path, bool verbose)
{
    if (manager == nullptr || scene == nullptr || path == nullptr || path[0] == '\0')
        return false;
    int sdkMajor = 0, sdkMinor = 0, sdkRevision = 0;
    CTaFBXManager::GetFileFormatVersion(sdkMajor, sdkMinor, sdkRevision);
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    if (importer == nullptr)
        return false;
    if (!importer->Initialize(path, -1, manager->GetIOSettings()))
    {
        std::fputs("\nFbxImporter::Initialize() failed: ", stdout);
        PrintText(importer->GetStatus().GetErrorString());
        // An unsupported version gets a second message that sets the supported version beside the
        // file's own. GetFileVersion asks the importer, so this must come before Destroy.
        if (importer->GetStatus().GetCode() == e_fbx_status_invalid_file_version)
        {
            int major = 0, minor = 0, revision = 0;
            importer->GetFileVersion(major, minor, revision);
            std::fputs("\nFBX file format invalid version for ", stdout);
            PrintText(path);
            std::printf(" ( sdk %d.%d.%d, file %d.%d.%d )\n\n", sdkMajor, sdkMinor, sdkRevision, major, minor,
                        revision);
        }
        importer->Destroy();
        return false;
    }
    bool loaded = true;
    if (importer->IsFBX())
    {
        if (verbose)
            PrintTakes(*importer);
        loaded = ImportWithPassword(manager, importer, scene);
    }
    importer->Destroy();
    return loaded;
}

// The scene made here is destroyed on each later way out, while the manager is left for the next
// file. An empty or null argument returns false before anything is printed.
bool TaFBXAnimConvertFbxFile(const char* dstPath, CTaFBXManager* manager, const char* path,
                             const STaAnimExportOptions& options)
{
    if (dstPath == nullptr || dstPath[0] == '\0' || path == nullptr || path[0] == '\0' || manager == nullptr)
        return false;
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "Scene");
    if (scene == nullptr)
    {
        std::printf("\n<%s>", "FAILURE");
        return false;
    }
    if (!TaFBXAnimLoadScene(manager, scene, path, options.verbose))
    {
        scene->Destroy();
        std::printf("\n<%s>", "FAILURE");
        return false;
    }
    // The span is this file's: each file starts from the options as given.
    STaAnimExportOptions fileOptions = options;
    TaFBXAnimComputeTimeSpan(fileOptions);
    // The axes are converted before the skeleton is built, so that Build reads the converted
    // scene. A correction marked Active is then applied to the finished skeleton, before any track
    // is built from it.
    TaFBXConvertAxis(scene, fileOptions.yUp, fileOptions.zUp);

    CTaFBXSkeleton skeleton;
    skeleton.Build(scene->GetRootNode());
    const STaFBXAxisCorrection& correction = TaFBXGetAxisCorrection();
    if (correction.Active)
        skeleton.ApplyAxisCorrection(correction.Matrix);

    TaFBXAnimBoneGroups groups;
    // A failed search and a search that finds no bones end the same way: what was made is released
    // and the file counts as not converted, with no output path claimed.
    if (!TaFBXAnimCollectAnimatedBones(scene, groups) || groups.empty())
    {
        skeleton.Clear();
        scene->Destroy();
        return false;
    }

    bool built = false;
    bool saved = false;
    TTaString<char> output;
    if (fileOptions.legacy)
    {
        // The builder hands its result back through a raw pointer. The unique_ptr takes it over
        // whether or not the build succeeded, so an object left by a failed build is freed too.
        CTaSkeletonAnimation* animation = nullptr;
        built = TaFBXAnimBuildSkeletonAnimation(skeleton, groups, path, animation, fileOptions);
        std::unique_ptr<CTaSkeletonAnimation> owned(animation);
        if (built)
        {
            output = OutputPath(dstPath, path, "skelanim", fileOptions);
            // The claim must come first: when another source already owns the path, && stops
            // before the save and the earlier output stays intact.
            saved = TaFBXAnimClaimOutput(output.GetText(), path) &&
                    TaFBXAnimSaveSkeletonAnimation(owned.get(), output.GetText());
            // The legacy format has no XML form, so without -bin the .skelanim is still written
            // and this note is printed ahead of the result line.
            if (!fileOptions.binary)
                std::fputs(" ( xml not available for legacy animations )", stdout);
        }
    }
    else
    {
        CTaPropertyAnimation* animation = nullptr;
        built = TaFBXAnimBuildPropertyAnimation(skeleton, groups, path, animation, fileOptions);
        std::unique_ptr<CTaPropertyAnimation> owned(animation);
        if (built)
        {
            // The name is built with "anm" and then switched for the XML form: "walk.anm" becomes
            // "walk.xml". This must happen before the claim, which has to see the final path.
            output = OutputPath(dstPath, path, "anm", fileOptions);
            if (!fileOptions.binary)
                TaPathSetExtension(output, ".xml");
            // A refused claim leaves saved false, so the result line reads "Could not save".
            if (TaFBXAnimClaimOutput(output.GetText(), path))
                saved = fileOptions.binary ? SaveAnimation(output.GetText(), owned.get())
                                           : owned->SaveToStream(output);
        }
    }
    // The groups and the skeleton were filled from the scene, so they are emptied before it is
    // destroyed.
    groups.clear();
    skeleton.Clear();
    scene->Destroy();
    PrintResult("\n", built, saved, output, "\n");
    return saved;
}

bool TaFBXAnimConvertSkelAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options)
{
    if (dstPath == nullptr || dstPath[0] == '\0' || path == nullptr || path[0] == '\0')
        return false;
    std::unique_ptr<CTaSkeletonAnimation> source(new CTaSkeletonAnimation(CTaIdentifier("")));
    bool loaded = false;
    CTaFileHandle* handle = nullptr;
    // The load result is kept in a variable so that the handle is closed whether or not the load
    // worked. A file that cannot be opened or read still reaches the result line, as a FAILURE.
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) ==
        e_file_system_error_none)
    {
        loaded = source->LoadFromFileHandle(handle);
        CTaFileSystemUnCached::Close(handle);
    }
    CTaPropertyAnimation* animation = nullptr;
    // The conversion runs only on a loaded source; otherwise animation stays null and owned holds
    // nothing.
    const bool built = loaded && TaFBXAnimSkeletonToProperty(source.get(), path, animation, options);
    std::unique_ptr<CTaPropertyAnimation> owned(animation);
    bool saved = false;
    TTaString<char> output;
    if (built)
    {
        output = OutputPath(dstPath, path, "anm", options);
        if (!options.binary)
            TaPathSetExtension(output, ".xml");
        if (TaFBXAnimClaimOutput(output.GetText(), path))
            saved = options.binary ? SaveAnimation(output.GetText(), owned.get()) : owned->SaveToStream(output);
    }
    // In verbose mode the result starts a new line; otherwise it follows on the line already
    // begun.
    PrintResult(options.verbose ? "\n" : " ", built, saved, output, "");
    return saved;
}
