// CTaConfigurationProject: the project record of a build file -- where the
// project file (`*.project`) and the game's CMake project are. Both paths are
// kept as written in the file, relative to the build file's folder as a rule
// (CTaConfigurationHelper makes them absolute).
//
// Its element is "ProjectConfig" with the attributes "ProjectFile" and
// "ProjectCMakeLists". Two texts; no other cost.
#pragma once

#include "core/TaString.h"

class CTaScriptTreeNode;

class CTaConfigurationProject
{
public:
    CTaConfigurationProject() = default;
    virtual ~CTaConfigurationProject() = default;

    TTaString<char> GetProjectFile() const { return m_sProjectFile; }
    void SetProjectFile(TTaString<char> path) { m_sProjectFile = path; }
    TTaString<char> GetProjectCMakeLists() const { return m_sProjectCMakeLists; }
    void SetProjectCMakeLists(TTaString<char> path) { m_sProjectCMakeLists = path; }

    // Reads both paths from the element (empty when absent; a null element
    // reads as one without attributes).
    void Initialize(const CTaScriptTreeNode* element);
    // Writes both paths into the element: an attribute that is there gets the
    // new text, a missing one is appended. Nothing for a null element.
    void ToCTaScriptTreeNode(CTaScriptTreeNode* element) const;
    // "" when both paths are set; else "Warnings : \n" and one line per
    // missing path.
    TTaString<char> WellFormed() const;

private:
    TTaString<char> m_sProjectFile;
    TTaString<char> m_sProjectCMakeLists;
};
