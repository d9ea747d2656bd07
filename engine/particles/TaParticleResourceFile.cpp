/*
 * Guards the step from resource name to file name and moves script trees between memory and disk.
 * Saving turns the identifier into text, checks that text, joins it to the path and lets the XML
 * serializer write it. Reading uses the binary serializer and needs no name, since the caller
 * brings an open handle.
 */
#include "particles/TaParticleResourceFile.h"

#include "core/TaLog.h"
#include "files/TaResource.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaGlobalSettings.h"

#include <cstring>
#include <string>

bool TaIsPlainParticleResourceName(const TTaString<char>& name)
{
    const char* text = name.GetText();
    if (!text || !*text || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0)
        return false;
    for (const char* p = text; *p; ++p)
    {
        // Plain char may be signed: without the cast a byte such as 0xE9 would be negative, fall
        // below 0x20 and be refused.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '/' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool TaReadParticleResourceTree(CTaFileHandle* handle, CTaScriptTree& tree)
{
    CTaScriptTreeSerializerSML sml;
    return handle && sml.LoadSmlFromFileHandle(tree, handle);
}

bool TaSaveParticleResourceTree(CTaScriptTree& tree, const CTaIdentifier& name, const char* folder,
                                const char* extension)
{
    const TTaString<char> text = CTaResource::GetNameText(name);
    if (!TaIsPlainParticleResourceName(text))
    {
        // The name may hold anything: it is quoted with control characters
        // shown as '?', so that the log line stays one line.
        std::string shown = text.GetText();
        for (char& c : shown)
        {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        }
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Refusing to save '%s%s': the name is not a plain file name",
              shown.c_str(), extension);
        return false;
    }
    // Nothing puts a separator between the parts, so folder must end in one: "Systems\" + "fire" +
    // ".psystem".
    const TTaString<char> path = CTaGlobalSettings::GetInstance()->GetGenericResourcePath() +
                                 "Resources\\ParticleSystems\\" + folder + text + extension;
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, path);
}
