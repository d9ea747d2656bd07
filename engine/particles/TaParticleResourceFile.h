// The source files of the particle resources: particle systems
// ("Resources\ParticleSystems\Systems\<name>.psystem") and bucket presets
// ("Resources\ParticleSystems\Buckets\<name>.psbp") under the generic
// resource folder, written as XML by the authoring tools.
//
// Resource names come from levels and from particle-system files, so a name
// is checked before it becomes a file name: it must stay a single file inside
// its folder.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaFileHandle;
class CTaScriptTree;

// Reads the binary script tree of the open handle into tree; false for a
// null handle or a file that does not parse.
bool TaReadParticleResourceTree(CTaFileHandle* handle, CTaScriptTree& tree);

// True for a name that is one plain file name: not empty, not "." or "..",
// no '\' or '/', no control characters (below 0x20, and 0x7F).
bool TaIsPlainParticleResourceName(const TTaString<char>& name);

// Writes the tree as XML (temporary file renamed into place) to the generic
// resource path + "Resources\ParticleSystems\" + folder + the name's text +
// extension. A name that is not plain is refused: false and an error line
// naming it; nothing is written. Otherwise the XML writer's result.
bool TaSaveParticleResourceTree(CTaScriptTree& tree, const CTaIdentifier& name, const char* folder,
                                const char* extension);
