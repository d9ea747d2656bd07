// TaFBXMeshImporter.h -- CTaFBXMeshImporter, the state of one run of the FBX
// mesh importer, and the small records its steps pass around.
//
// The importer turns an FBX scene into sub-meshes, a mesh descriptor, a
// material list and, on request, converted textures. This header holds what
// the shared steps need: the skeleton, the static switch, the skin influences
// of a mesh node (ExtractSkin), the material records with the material list
// writer (WriteMaterials) and the texture conversion (ConvertTextures).
//
// Paths are the driver's: folders end with a separator and are used as
// prefixes; '\' and '/' both separate.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"
#include "TaFBXShared/TaFBXMaterialRecord.h"
#include "TaFBXShared/TaFBXSkeleton.h"

#include <cstdint>
#include <string>
#include <vector>

class CTaFBXMesh;

// The shape of one vertex record: seven counts.
struct STaFBXVertexLayout
{
    int32_t Positions = 0;  // 1 when the mesh has control points
    int32_t Normals = 0;    // normal elements
    int32_t Binormals = 0;  // binormal elements
    int32_t Tangents = 0;   // tangent elements
    int32_t UVSets = 0;     // UV layers
    int32_t Colors = 0;     // vertex-colour elements
    int32_t Influences = 0; // most skin influences of any control point, 0 to 4; 0: no skin block

    // Bytes of one record: 12 per position, normal, binormal and tangent, 8 per
    // UV set and colour, 12 more for the skin block.
    int32_t GetVertexSize() const
    {
        return 12 * (Positions + Normals + Binormals + Tangents) + 8 * (UVSets + Colors) + (Influences > 0 ? 12 : 0);
    }
};

// One skin influence of a control point: a bone of the node's own bone table
// (a position in its bone ids) and its weight.
struct STaFBXInfluence
{
    int32_t LocalBone = 0;
    float Weight = 0.0f;
};

// Per control point, its influences.
typedef std::vector<std::vector<STaFBXInfluence>> TaFBXInfluenceLists;

class CTaFBXMeshImporter
{
public:
    static constexpr int32_t MAX_INFLUENCES = 4;

    CTaFBXMeshImporter() = default;
    CTaFBXMeshImporter(const CTaFBXMeshImporter&) = delete;
    CTaFBXMeshImporter& operator=(const CTaFBXMeshImporter&) = delete;

    CTaFBXSkeleton& GetSkeleton() { return m_skeleton; }
    const CTaFBXSkeleton& GetSkeleton() const { return m_skeleton; }

    // Static: no skeleton and no skin influences are exported.
    void SetStatic(bool isStatic) { m_bStatic = isStatic; }
    bool IsStatic() const { return m_bStatic; }

    // The skin of one mesh node, from the mesh's first skin deformer and the
    // skeleton already built: one influence list per control point, the
    // node's bone table (bone ids: skeleton bone indices; bind matrices:
    // Inverse(TransformLink) * Transform of each cluster) and the layout's
    // influence count. The three tables are emptied first. Nothing is
    // produced for a static import or a mesh without skin.
    //
    // A cluster whose link is no bone gives its weights to the nearest
    // ancestor that is one (entered into the bone table when the node has no
    // cluster of its own on it); with none, to the last influence the control
    // point already has, else to the node's first bone; a node without any
    // bone drops those weights with a warning. A control point with more than
    // four influences keeps its four largest (ties in cluster order), in
    // decreasing weight, scaled to sum to 1, with one warning per node.
    void ExtractSkin(TaFBXInfluenceLists& influences, std::vector<int32_t>& boneIds,
                     std::vector<CTaFBXMatrix>& bindMatrices, STaFBXVertexLayout& layout, const CTaFBXMesh* mesh,
                     const char* nodeName) const;

    // --- materials -----------------------------------------------------------
    // The mesh name: the stem of the material list and of the sub-mesh files.
    void SetName(const char* name) { m_sName = name ? name : ""; }
    const std::string& GetName() const { return m_sName; }
    // The folder the material list goes to (the resource root's "Material\" folder).
    void SetMaterialFolder(const char* folder) { m_sMaterialFolder = folder ? folder : ""; }
    // The folder converted textures go to (the resource root's "Textures\" folder).
    void SetTexturesFolder(const char* folder) { m_sTexturesFolder = folder ? folder : ""; }
    // The FBX file: relative texture paths are read next to it.
    void SetSourcePath(const char* path) { m_sSourcePath = path ? path : ""; }
    // The importer's own folder, where its image converter is looked for first.
    void SetProgramFolder(const char* folder) { m_sProgramFolder = folder ? folder : ""; }

    std::vector<STaFBXMaterialRecord>& GetMaterialRecords() { return m_materialRecords; }
    const std::vector<STaFBXMaterialRecord>& GetMaterialRecords() const { return m_materialRecords; }

    // "<Material folder><name>.materials".
    std::string GetMaterialListPath() const;
    // Writes the material list of the records that have vertices, keeping
    // what a user marked as edited in the list already there. The file is
    // replaced through a temporary file. False, with the old file left as it
    // was and the reason logged, when the old file is not a material list (it
    // does not parse, or its root is another) or the new one cannot be written.
    bool WriteMaterials() const;
    // Converts every texture of the records that have vertices to an
    // uncompressed TGA in the Textures folder with the image converter (the
    // program folder's "convert", else the first one on PATH's absolute
    // folders). Every texture is tried; a converter that fails is reported by
    // the process layer. True when every conversion succeeded.
    bool ConvertTextures() const;
    // The converter ConvertTextures runs; empty when there is none.
    std::string FindImageConverter() const;
    // The arguments of one conversion, as the converter receives them: the
    // source as a plain path (absolute, or "./" in front, so that no leading
    // '-' or "coder:" prefix is read as an option or a format), "-compress",
    // "none" and the target "<Textures folder><name part, blanks as '_'>.tga".
    std::vector<std::string> GetConversionArguments(const STaFBXTextureRecord& record) const;

private:
    CTaFBXSkeleton m_skeleton;
    bool m_bStatic = false;
    std::string m_sName;
    std::string m_sMaterialFolder;
    std::string m_sTexturesFolder;
    std::string m_sSourcePath;
    std::string m_sProgramFolder;
    std::vector<STaFBXMaterialRecord> m_materialRecords;
};
