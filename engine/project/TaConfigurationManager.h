// CTaConfigurationManager: one build file (`*.build`) in memory -- the XML
// tree as read, the project and source-control records, and the build and
// distribution configurations in file order -- and the writing of changes
// back into it. The project builder builds every build configuration of a
// build file, the game packager looks one up with its distribution, the build
// daemon rewrites the project paths, and CTaConfigurationHelper derives the
// pipeline's command lines from a build.
//
// The file (element and attribute names read without regard to case and
// written in lower case):
//   <configurations>
//       <projectconfig projectfile="..." projectcmakelists="..."/>
//       <sourcecontrolconfig using="Git" url="..." username="..." password="..."/>
//       <buildconfigs>
//           <build name=... platform=... distribution=... api=... headerpath=...
//                  librarypath=... args=...>
//               <architecture name="..."/>
//           </build>
//       </buildconfigs>
//       <distribconfigs>
//           <distrib name=... distribution=...>
//               <steambuilderspath value="..."/> ... <depotid value="..."/>
//           </distrib>
//       </distribconfigs>
//   </configurations>
//
// Loading never loses a file: a path that does not exist becomes an empty
// file (a new set), but a file that exists and cannot be read as XML leaves
// the set unloaded -- no records, every save refused -- so that a later save
// cannot overwrite the configurations it holds. Messages go to standard error.
//
// The file holds the source-control and store passwords as plain attributes;
// it is created and saved readable by its owner only (mode 0600), through a
// temporary file renamed into place, and no message shows a value.
//
// Copies (as the project builder hands one to each build job) share the tree,
// its elements and every record, and keep their own path and lists; what they
// share lives as long as the last copy. Records taken out of a list stay valid
// until then too. One thread at a time; no locks.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

#include <memory>

class CTaConfigurationBuild;
class CTaConfigurationDistribution;
class CTaConfigurationProject;
class CTaConfigurationSourceControl;

class CTaConfigurationManager
{
public:
    // An empty set: no file, no tree, no records.
    CTaConfigurationManager();
    CTaConfigurationManager(const CTaConfigurationManager& other);
    CTaConfigurationManager& operator=(const CTaConfigurationManager& other);
    virtual ~CTaConfigurationManager();

    // Stores the path and loads the file.
    void Initialize(const char* path);
    // Reads the file at the stored path (see the header comment). Missing
    // top elements are added, in the order "ProjectConfig",
    // "SourceControlConfig", "BuildConfigs", "DistribConfigs".
    void LoadConfig();
    // True after a load that read the file (or created it).
    bool IsLoaded() const;

    // Null while no file is loaded.
    CTaConfigurationProject* GetProject();
    CTaConfigurationSourceControl* GetSourceControl();
    TTaString<char> GetBuildFilePath() const { return m_sBuildFilePath; }

    // The first record whose name, as an identifier, equals the argument
    // (letter case ignored); null when none.
    CTaConfigurationBuild* GetBuild(const CTaIdentifier& name) const;
    CTaConfigurationDistribution* GetDistrib(const CTaIdentifier& name) const;
    // Record names in list order.
    CTaArray<TTaString<char>> GetListBuild() const;
    CTaArray<TTaString<char>> GetListDistrib() const;
    // Names of the distributions compatible with the platform, in list order.
    CTaArray<TTaString<char>> GetListDistribForPlatform(const TTaString<char>& platform) const;

    // Append a new empty record with that name (the build's through SetName);
    // the file is not written.
    void AddBuild(const TTaString<char>& name);
    void AddDistrib(const TTaString<char>& name);
    // Take the first record of that name (letter case ignored) out of the
    // list; the record stays valid (see above); the file is not written.
    void RemoveBuild(const CTaIdentifier& name);
    void RemoveDistrib(const TTaString<char>& name);
    // Read the first record of that name again from its element in the tree
    // (the first "build" / "distrib" element of that name); a record without
    // an element is left as it is.
    void ResetBuild(const CTaIdentifier& name);
    void ResetDistrib(const CTaIdentifier& name);

    // "NewConfig_%03d" / "NewDistrib_%03d" with the next value of a counter
    // kept for the whole process (one per kind, starting at 1), skipping
    // names a record already has. The counters never go back.
    TTaString<char> GenerateAutoNameBuild() const;
    TTaString<char> GenerateAutoNameDistrib() const;

    // Writing. Each writes the records into the tree and the tree to the
    // file; false, with a message and the file untouched, when no file is
    // loaded or the file cannot be kept to its owner or written.
    // All four parts of the file.
    bool SaveAll();
    // Replace every "BuildConfigs" / "DistribConfigs" child by the list's
    // records, in list order.
    bool SaveAllBuild();
    bool SaveAllDistrib();
    // Replace the first child of that name by the record's element, which
    // goes to the end of the list in the file (the list in memory keeps its
    // order). False, nothing written, when no record has that name.
    bool SaveCurrentBuild(const CTaIdentifier& name);
    bool SaveCurrentDistrib(const CTaIdentifier& name);

    // The WellFormed texts of all build / distribution records, joined in list
    // order; "" when all are complete.
    TTaString<char> AllWellFormedBuild() const;
    TTaString<char> AllWellFormedDistrib() const;

private:
    struct SShared;

    // Writes the tree to the build file (see Save...).
    bool SaveTree(const char* what);

    TTaString<char> m_sBuildFilePath;
    std::shared_ptr<SShared> m_pShared;
    CTaArray<CTaConfigurationBuild*> m_aBuilds;
    CTaArray<CTaConfigurationDistribution*> m_aDistribs;
};
