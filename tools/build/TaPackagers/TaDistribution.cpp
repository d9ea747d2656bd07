#include "TaPackagers/TaDistribution.h"

#include "TaPackagers/TaDistributionSteam.h"
#include "TaPackagers/TaPackagerSupport.h"

#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationDistribution.h"
#include "project/TaConfigurationManager.h"

#include <cstdio>

// --- CTaDistribution ----------------------------------------------------------

CTaDistribution::CTaDistribution() = default;
CTaDistribution::~CTaDistribution() = default;

void CTaDistribution::KeepConfigurations(const CTaConfigurationManager& configurations)
{
    m_pConfigurations = std::make_unique<CTaConfigurationManager>(configurations);
}

bool CTaDistribution::Initialize(TTaString<char>& buildFolder, const CTaConfigurationDistribution* distribution,
                                 const CTaConfigurationBuild* build)
{
    m_pDistribution = distribution;
    m_pBuild = build;
    m_sBuildFolder = buildFolder;
    return true;
}

// --- TaCreateDistribution -----------------------------------------------------

CTaDistribution* TaCreateDistribution(TTaString<char>& buildFolder, const TTaString<char>& buildFilePath,
                                      const TTaString<char>& buildName)
{
    CTaConfigurationManager configurations;
    const CTaConfigurationBuild* build = nullptr;
    if (TaPackagerLoadBuildFile(buildFilePath, configurations))
        build = configurations.GetBuild(CTaIdentifier(buildName.GetText()));
    if (!build)
    {
        std::fprintf(stderr, "Error : Couldn't find configuration %s\n", buildName.GetText());
        return nullptr;
    }

    const TTaString<char> distributionName = build->GetDistribution();
    const CTaConfigurationDistribution* record =
        distributionName.IsEmpty() ? nullptr : configurations.GetDistrib(CTaIdentifier(distributionName.GetText()));
    CTaDistribution* distribution = nullptr;
    if (record && record->GetDistribution() == "Steam")
        distribution = new CTaDistributionSteam();
    else if (record && record->GetDistribution() == "Zip")
        distribution = new CTaDistributionZip();
    else
    {
        if (build->GetPlatform() == "Windows")
            distribution = new CTaDistributionZip();
        else
            distribution = new CTaDistribution();
        std::fprintf(stderr, "Warning : Distribution %s not found, using default !\n", distributionName.GetText());
    }

    distribution->KeepConfigurations(configurations);
    if (!distribution->Initialize(buildFolder, record, build))
    {
        delete distribution;
        return nullptr;
    }
    return distribution;
}
