// CTaConfigurationBuild: one build configuration of a build file -- the
// target platform and graphics API (names of the tables in
// TaConfigurationHelper.h), the distribution it ships through, the engine SDK
// folders, extra CMake arguments and the processor architectures (Android
// ABIs, for instance) the game is compiled for.
//
// Its element is "build" (inside "BuildConfigs") with the attributes "Name",
// "Platform", "Distribution", "Api", "HeaderPath", "LibraryPath" and "Args",
// in that order, and one "Architecture" child with a "Name" per architecture.
//
// Two texts are held in a form of their own, which the file keeps:
// - the name has every space turned into '_' (it names folders and CMake
//   values);
// - the arguments have every double quote held as the entity "&quot;"
//   (CTaConfigurationHelper decodes it again before CMake sees it).
// Cost: eight texts and an array of texts; architectures are searched
// linearly (a build has a handful).
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaScriptTreeNode;

class CTaConfigurationBuild
{
public:
    CTaConfigurationBuild() = default;
    virtual ~CTaConfigurationBuild() = default;

    TTaString<char> GetName() const { return m_sName; }
    // Every ' ' becomes '_'.
    void SetName(TTaString<char> name);
    TTaString<char> GetPlatform() const { return m_sPlatform; }
    void SetPlatform(TTaString<char> platform) { m_sPlatform = platform; }
    TTaString<char> GetDistribution() const { return m_sDistribution; }
    void SetDistribution(TTaString<char> distribution) { m_sDistribution = distribution; }
    TTaString<char> GetApi() const { return m_sApi; }
    void SetApi(TTaString<char> api) { m_sApi = api; }
    TTaString<char> GetHeaderPath() const { return m_sHeaderPath; }
    void SetHeaderPath(TTaString<char> path) { m_sHeaderPath = path; }
    TTaString<char> GetLibraryPath() const { return m_sLibraryPath; }
    void SetLibraryPath(TTaString<char> path) { m_sLibraryPath = path; }
    // The arguments in their held form ("&quot;" for each double quote).
    TTaString<char> GetArgs() const { return m_sArgs; }
    // Every '"' is held as "&quot;"; an entity already in the text stays.
    void SetArgs(TTaString<char> args);

    // A copy of the list.
    CTaArray<TTaString<char>> GetArchitectures() const { return m_aArchitectures; }
    // Appends unless an equal text (exact, case-sensitive) is present.
    void AddArchitecture(const TTaString<char>& architecture);
    // Removes it when present, keeping the order of the others.
    void RemoveArchitecture(const TTaString<char>& architecture);
    // Index of the exact text, -1 when absent.
    int FindArchitecture(const TTaString<char>& architecture) const;

    // Reads every field from a "build" element (absent attributes read as
    // empty texts); the architectures become the "Name" of each child named
    // "Architecture", in order, duplicates dropped. A null element empties the
    // record.
    void Initialize(const CTaScriptTreeNode* element);
    // A new "build" element holding the record; the caller owns it.
    CTaScriptTreeNode* ToCTaScriptTreeNode() const;
    // "" when complete; else '"', the name, "\" warnings : \n" and one line per
    // missing field.
    TTaString<char> WellFormed() const;

private:
    TTaString<char> m_sName;
    TTaString<char> m_sPlatform;
    TTaString<char> m_sDistribution;
    TTaString<char> m_sApi;
    TTaString<char> m_sHeaderPath;
    TTaString<char> m_sLibraryPath;
    TTaString<char> m_sArgs;
    CTaArray<TTaString<char>> m_aArchitectures;
};
