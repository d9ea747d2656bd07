#include "TaBuilders/TaSourceControl.h"

TTaString<char> TaBuildKeyFilePath(const TTaString<char>& buildFilePath, const char* extension)
{
    TTaString<char> folder;
    TTaString<char> name;
    TTaString<char> oldExtension;
    CTaFilePath(buildFilePath, false).extractPath(folder, name, oldExtension);
    // A name that is all extension (".build") keeps it as its name.
    if (name.IsEmpty() && !oldExtension.IsEmpty())
        name = TTaString<char>(".") + oldExtension;
    return folder + name + extension;
}

void CTaSourceControl::Initialize(const CTaConfigurationHelper& helper, const CTaConfigurationManager& configurations,
                                  const CTaFilePath& buildFilePath, const TTaString<char>& repositoryPath)
{
    m_helper = helper;
    m_configurations = configurations;
    m_buildFilePath = buildFilePath;
    m_sRepositoryPath = repositoryPath;
}
