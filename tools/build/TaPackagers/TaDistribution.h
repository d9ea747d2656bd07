// The distributions of the game packager: what happens to a packaged game
// after each step of its platform packager. A build configuration names a
// distribution record of its build file; the record's kind picks the class:
//   CTaDistribution        (no record, or an unknown kind, outside Windows)
//                          every step succeeds doing nothing;
//   CTaDistributionZip     "Zip", or the default of a Windows configuration;
//                          nothing of its own yet;
//   CTaDistributionSteam   "Steam": the build folder becomes a content folder
//                          of Steam's content builder, "--configure" writes the
//                          two build scripts, "--build" uploads
//                          (TaDistributionSteam.h).
// Messages go to standard error.
#pragma once

#include "core/TaString.h"

#include <memory>

class CTaConfigurationBuild;
class CTaConfigurationDistribution;
class CTaConfigurationManager;

class CTaDistribution
{
public:
    CTaDistribution();
    CTaDistribution(const CTaDistribution&) = delete;
    CTaDistribution& operator=(const CTaDistribution&) = delete;
    virtual ~CTaDistribution();

    // Keeps a copy of the loaded build file, which shares its records: the
    // records handed to Initialize stay valid while the distribution lives.
    void KeepConfigurations(const CTaConfigurationManager& configurations);

    // Keeps both records (owned by the build file, which outlives the
    // distribution) and a copy of the build folder. buildFolder is the
    // packager's own, which a distribution may change. True.
    virtual bool Initialize(TTaString<char>& buildFolder, const CTaConfigurationDistribution* distribution,
                            const CTaConfigurationBuild* build);
    // The steps that follow the platform packager's own; true.
    virtual bool Configure() { return true; }
    virtual bool Build() { return true; }
    virtual bool Clean() { return true; }

protected:
    std::unique_ptr<CTaConfigurationManager> m_pConfigurations;
    const CTaConfigurationBuild* m_pBuild = nullptr;
    const CTaConfigurationDistribution* m_pDistribution = nullptr;
    TTaString<char> m_sBuildFolder;
};

class CTaDistributionZip : public CTaDistribution
{
};

// The distribution of the named build configuration of the build file,
// initialised with the packager's build folder (which it may change); null,
// with a message, when the build file or the configuration cannot be found
// or the distribution cannot be initialised. Unknown or missing distribution
// records print "Warning : Distribution <name> not found, using default !".
// The build file's records are kept for the program's life.
CTaDistribution* TaCreateDistribution(TTaString<char>& buildFolder, const TTaString<char>& buildFilePath,
                                      const TTaString<char>& buildName);
