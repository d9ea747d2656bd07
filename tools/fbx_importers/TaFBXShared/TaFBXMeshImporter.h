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
#include "TaFBXShared/TaFBXSubMeshBuild.h"

#include <cstdint>
#include <string>
#include <vector>

class CTaFBXMesh;
class CTaFBXNode;
class CTaFBXSurfaceMaterial;

// One skin influence of a control point: a bone of the node's own bone table
// (a position in its bone ids) and its weight.
struct STaFBXInfluence
{
    int32_t LocalBone = 0;
    float Weight = 0.0f;
};

// Per control point, its influences.
typedef std::vector<std::vector<STaFBXInfluence>> TaFBXInfluenceLists;

// The distinct materials of a scene: material i is sub-mesh i.
struct STaFBXMaterialList
{
    int32_t Count = 0;
    std::vector<STaFBXMaterialRecord> Records;
    std::vector<CTaFBXSurfaceMaterial*> Materials; // not owned
};

// The materials of every node below root (root included), in walk order and
// each node's slots in order; a material seen before keeps its index. Each
// new material gets its record (knownEffects: see SetFromFbxMaterial); a new
// material whose name was met before logs "Material name %s duplicated.".
STaFBXMaterialList TaFBXCollectMaterials(CTaFBXNode* root, const std::vector<std::string>& knownEffects);

// The node's material slot of polygon p: entry p of the first material
// element's index array (entry 0 when it maps all polygons the same); 0 when
// the mesh has no material element, -1 when the entry is missing.
int TaFBXGetPolygonMaterialIndex(const CTaFBXMesh* mesh, int polygon);

// Fills the vertex record of corner `corner` (its control point is entry
// `corner` of GetPolygonVertices) in `layout` and sets ref.Written. Position
// by `positionMatrix`, normal, binormal and tangent by `normalMatrix` and
// normalised, when given. Values that cannot be resolved (no element of the
// kind, a mapping other than by control point or by polygon corner, an index
// outside its array) keep their starting values: zeros, UV (0, 0), colour
// (1, 1, 1, 1), no influence. `boneMap`, when given, turns the influences'
// local bones into the sub-mesh's bone numbers. ref.Data must hold
// layout.GetVertexSize() bytes.
void TaFBXExtractCornerVertex(const CTaFBXMatrix* positionMatrix, const CTaFBXMatrix* normalMatrix,
                              STaFBXVertexRef& ref, const CTaFBXMesh* mesh, const STaFBXVertexLayout& layout,
                              int corner, const TaFBXInfluenceLists& influences,
                              const std::vector<int32_t>* boneMap = nullptr);

// True when record a orders before record b: block by block in record order,
// each block lexicographic on its values (halves compared as floats, bone
// numbers as unsigned bytes). 0.0 and -0.0 are equal. A value that is NaN
// orders after every number, and records equal but for NaN order by address,
// so that a record holding NaN never welds with another one.
bool TaFBXCompareVertices(const uint8_t* a, const uint8_t* b, const STaFBXVertexLayout& layout);

// Logs the statistics block of one mesh (info lines).
void TaFBXLogMeshStatistics(const CTaFBXMesh* mesh, const char* nodeName);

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

    // --- sub-meshes ----------------------------------------------------------
    // Geometry options: vertices moved by the node's geometric transform, or
    // into world space by its global transform (which wins).
    void SetTransformGeometry(bool on) { m_bTransformGeometry = on; }
    void SetWorldspaceGeometry(bool on) { m_bWorldspaceGeometry = on; }

    // Takes the material list: the records, the material pointers, one empty
    // corner list and one empty build per material; and the mesh name, the
    // lower-case file name (no folder, no extension) of the destination, or
    // of the source when the destination names a folder.
    void SetMaterials(const STaFBXMaterialList& materials, const char* destinationPath, const char* sourcePath);
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_materials.size()); }

    // Puts the corners of one mesh node into the sub-meshes of its polygons'
    // materials (triangulating the mesh first when needed). The first node of
    // a sub-mesh gives its layout; the corners of later nodes are extracted
    // in that layout. Their bones join the sub-mesh's one bone table. False,
    // with an error logged, when the table would exceed 256 bones.
    bool AddMeshNode(CTaFBXNode* node);
    // AddMeshNode for every node below root (root included), in walk order;
    // false when any node failed.
    bool AddMeshNodes(CTaFBXNode* root);
    // Welds equal corners of every sub-mesh into unique vertices and an index
    // list, and sets the material records' HasVertices.
    void SortVertices();

    std::vector<CTaFBXSubMeshBuild>& GetSubMeshes() { return m_subMeshes; }
    const std::vector<CTaFBXSubMeshBuild>& GetSubMeshes() const { return m_subMeshes; }
    // Corners put into sub-mesh s and not yet welded.
    size_t GetCornerCount(int32_t subMesh) const { return m_cornerRefs[static_cast<size_t>(subMesh)].size(); }

    // --- sub-mesh files and mesh descriptor -----------------------------------
    // The folder the sub-mesh files and the descriptor go to (the resource
    // root's "Meshes" folder, with its trailing separator).
    void SetMeshesFolder(const char* folder) { m_sMeshesFolder = folder ? folder : ""; }
    const std::string& GetMeshesFolder() const { return m_sMeshesFolder; }
    // Passes run on each sub-mesh just before it is written.
    void SetFixTangentFrames(bool on) { m_bFixTangentFrames = on; }
    void SetOptimize(bool on) { m_bOptimize = on; }
    // "<Meshes folder><name>_<number as %03d>.submesh".
    std::string GetSubMeshPath(int32_t number) const;
    // "<Meshes folder><name>.mesh".
    std::string GetMeshDescriptorPath() const;
    // Writes one file per sub-mesh whose record has vertices, numbered from 0
    // in material order (the passes first, when asked for), warns about a
    // "standard_3d" material without tangents or binormals, then deletes the
    // numbered files an earlier run left above the last one written (up to
    // the first gap, the highest first). Every file is tried; false, with an
    // error naming each path, when any was not written.
    bool WriteSubMeshes();
    // The descriptor's text: the mesh, its written sub-meshes with their
    // materials, the skeleton's bone list and the link constraints; names are
    // escaped as XML attribute values; lines end with LF.
    std::string BuildMeshDescriptor() const;
    // Writes BuildMeshDescriptor to GetMeshDescriptorPath through a temporary
    // file; false, with an error naming the path, when it was not written.
    bool WriteMeshDescriptor() const;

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
    // A corner record in the pool: offsets stay valid when the pool grows.
    struct SCornerRef
    {
        size_t Offset = 0;
        uint32_t Size = 0;
        uint32_t Written = 0;
    };
    static void AddMeshNodeCallback(CTaFBXNode* node, void* user, bool& stop);

    CTaFBXSkeleton m_skeleton;
    bool m_bTransformGeometry = false;
    bool m_bWorldspaceGeometry = false;
    bool m_bNodesFailed = false;
    std::vector<CTaFBXSurfaceMaterial*> m_materials;
    std::vector<std::vector<SCornerRef>> m_cornerRefs;
    std::vector<uint8_t> m_cornerPool;
    std::vector<CTaFBXSubMeshBuild> m_subMeshes;
    bool m_bStatic = false;
    bool m_bFixTangentFrames = false;
    bool m_bOptimize = false;
    std::string m_sName;
    std::string m_sMeshesFolder;
    std::string m_sMaterialFolder;
    std::string m_sTexturesFolder;
    std::string m_sSourcePath;
    std::string m_sProgramFolder;
    std::vector<STaFBXMaterialRecord> m_materialRecords;
};
