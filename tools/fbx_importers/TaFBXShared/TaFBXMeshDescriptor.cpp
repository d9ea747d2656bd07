// The mesh descriptor of the FBX mesh importer: the small XML file that names
// a mesh's sub-mesh files with their materials and carries the skeleton's
// bone list. Lines end with LF; names are escaped as the script-tree printer
// escapes attribute values, so that any name reads back as it was given.
#include "TaFBXShared/TaFBXMeshImporter.h"

#include "core/TaLog.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <sstream>

namespace
{

std::string TaEscapedName(const std::string& text)
{
    std::string escaped;
    CTaScriptTreeSerializerXML::AppendEscapedAttribute(escaped, text.c_str());
    return escaped;
}

} // namespace

std::string CTaFBXMeshImporter::BuildMeshDescriptor() const
{
    std::ostringstream out;
    const std::string name = TaEscapedName(m_sName);
    out << "<mesh name=\"" << name << "\">\n";
    int32_t number = 0;
    for (size_t s = 0; s < m_materialRecords.size(); ++s)
    {
        const STaFBXMaterialRecord& record = m_materialRecords[s];
        if (!record.HasVertices)
            continue;
        char suffix[32];
        std::snprintf(suffix, sizeof(suffix), "_%03d.submesh", static_cast<int>(number));
        out << "\t<sub_mesh material_name=\"" << TaEscapedName(record.Name) << "\" file_name=\"" << name << suffix
            << "\" />\n";
        ++number;
    }
    m_skeleton.WriteBoneList(out, 1);
    out << "\t<link_constraint_list />\n";
    out << "</mesh>\n";
    return out.str();
}

bool CTaFBXMeshImporter::WriteMeshDescriptor() const
{
    const std::string path = GetMeshDescriptorPath();
    if (!m_sSourcePath.empty() && TaOsIsSameFile(path.c_str(), m_sSourcePath.c_str()))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The mesh descriptor %s would replace the scene itself: not written.",
              path.c_str());
        return false;
    }
    const std::string text = BuildMeshDescriptor();
    STaOsFile* file = TaOsFileOpen(path.c_str(), e_os_file_write);
    bool written = file != nullptr;
    if (file)
    {
        if (TaOsFileWrite(file, text.data(), text.size()) != text.size())
        {
            TaOsFileDiscard(file);
            written = false;
        }
        else
        {
            written = TaOsFileClose(file);
        }
    }
    if (!written)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
              "Unable to write the mesh descriptor %s (a missing folder or a read-only file).", path.c_str());
    }
    return written;
}
