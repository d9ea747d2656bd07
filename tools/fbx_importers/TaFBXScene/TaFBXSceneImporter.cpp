// The FBX reader: header checks of our own, then assimp for the body. This and
// the manager are the only sources that include assimp headers.
#include "TaFBXScene/TaFBXSceneImporter.h"

#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSkin.h"

#include "files/TaFile.h"
#include "platform/os/TaOsFile.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>

namespace
{
// Binary files: "Kaydara FBX Binary  " NUL, 0x1A, NUL, then the version as a
// 32-bit little-endian number at byte 23.
constexpr unsigned char BINARY_SIGNATURE[23] = {'K', 'a', 'y', 'd', 'a', 'r', 'a', ' ', 'F', 'B', 'X', ' ',
                                                'B', 'i', 'n', 'a', 'r', 'y', ' ', ' ', 0x00, 0x1A, 0x00};
// This shorter prefix is compared first, so a file that starts like a binary FBX but is cut off or
// altered later gets an error of its own instead of being scanned as text.
constexpr size_t BINARY_MAGIC_LENGTH = 18; // "Kaydara FBX Binary": the file claims to be binary
// The version takes bytes 23 to 26, so a binary header needs at least 27 bytes.
constexpr size_t BINARY_VERSION_OFFSET = 23;
// ASCII files carry "FBXVersion: <n>" in their header extension, near the top.
constexpr size_t HEADER_SCAN_BYTES = 64 * 1024;

// The properties every Lambert or Phong surface has, whether the file set them
// or not (the reader keeps only the values it does not map to its own keys).
const char* const SURFACE_PROPERTIES[] = {
    "AmbientColor",   "AmbientFactor",    "Bump",          "BumpFactor",        "DiffuseColor",
    "DiffuseFactor",  "DisplacementColor", "DisplacementFactor", "EmissiveColor", "EmissiveFactor",
    "NormalMap",      "TransparencyFactor", "TransparentColor", "VectorDisplacementColor", "VectorDisplacementFactor",
    "ReflectionColor", "ReflectionFactor", "ShininessExponent", "SpecularColor", "SpecularFactor",
};

// The reader names the steps of a node's pivot chain "<node>_$AssimpFbx$_<step>".
constexpr std::string_view HELPER_MARK = "_$AssimpFbx$_";

// Splits the packed number the same way as GetFileVersion: thousands, then hundreds, then the last
// two digits. 7400 gives "7.4.0" and 7450 gives "7.4.50".
std::string TaFBXVersionText(int version)
{
    return std::to_string(version / 1000) + "." + std::to_string(version % 1000 / 100) + "." +
           std::to_string(version % 100);
}

// Row-vector storage from the reader's column-vector matrix (a transpose; the
// "apply the right-hand factor first" meaning of products is the same).
CTaFBXMatrix TaFBXFromReader(const aiMatrix4x4& m)
{
    // The reader's m[row][column] keeps the translation in its fourth column; reading m[c][r]
    // moves it to the fourth row here. All sixteen elements are written.
    CTaFBXMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Set(r, c, static_cast<double>(m[c][r]));
    return out;
}

// Helper-node names: base name and step, or false for a plain node.
bool TaFBXSplitHelperName(const aiNode* node, std::string_view& base, std::string_view& step)
{
    // The views point into the node's own name, so base and step stay valid only as long as the
    // reader's scene does. For a plain node both are left untouched.
    const std::string_view name(node->mName.C_Str(), node->mName.length);
    const size_t mark = name.find(HELPER_MARK);
    if (mark == std::string_view::npos)
        return false;
    // "Arm_$AssimpFbx$_Rotation" gives the base "Arm" and the step "Rotation".
    base = name.substr(0, mark);
    step = name.substr(mark + HELPER_MARK.size());
    return true;
}

// The inverse geometric steps hang below their node and undo the geometric
// transform for its children.
bool TaFBXIsInverseGeometricStep(std::string_view step)
{
    // Both tests are needed: "GeometricScaling" belongs to the chain above the node, and
    // "RotationPivotInverse" is an ordinary pivot step that must still be multiplied into the
    // local transform.
    return step.starts_with("Geometric") && step.ends_with("Inverse");
}

// True for the helpers that AddChildren passes through without making a node of them.
bool TaFBXIsPostHelper(const aiNode* node)
{
    std::string_view base, step;
    return TaFBXSplitHelperName(node, base, step) && TaFBXIsInverseGeometricStep(step);
}

// The fallback also covers a key that is stored with a type other than a 32-bit integer, because
// the metadata lookup compares types.
int TaFBXMetaInt(const aiMetadata* meta, const char* key, int fallback)
{
    if (!meta)
        return fallback;
    int32_t value = 0;
    return meta->Get(key, value) ? value : fallback;
}

// The name alone does not decide, since a file may hold a real material with the reader's default
// name. Such a material is told apart by its "$raw." properties; without one of them it counts as
// "no material".
bool TaFBXIsStandInMaterial(const aiMaterial* material)
{
    if (std::strcmp(material->GetName().C_Str(), AI_DEFAULT_MATERIAL_NAME) != 0)
        return false;
    for (unsigned i = 0; i < material->mNumProperties; ++i)
        if (std::string_view(material->mProperties[i]->mKey.C_Str()).starts_with("$raw."))
            return false;
    return true;
}

// Builds a layer scene from the reader's scene.
class CTaFBXSceneBuilder
{
public:
    // Keeps both pointers without owning them. The source scene must have a root node and must
    // outlive the builder.
    CTaFBXSceneBuilder(const aiScene* source, CTaFBXScene* scene) : m_source(source), m_scene(scene) {}

    // The order of the passes matters. All nodes must exist before meshes are built, because a
    // skin looks its bones up by name and evaluates their global transforms. Building the meshes
    // fills m_linked and attaches the mesh attributes, and AssignOtherAttributes depends on both.
    // The animation channels need the finished name table.
    void Build()
    {
        ReadGlobalSettings();
        CTaFBXNode* root = m_scene->GetRootNode();
        root->SetName(m_source->mRootNode->mName.C_Str());
        root->SetLocalTransform(TaFBXFromReader(m_source->mRootNode->mTransformation));
        // The scene's root already exists and does not go through AddNode, so it is entered by
        // hand; bones and animation channels can then refer to it too.
        m_byName.emplace(root->GetName(), root);
        AddChildren(m_source->mRootNode, root);
        for (const SMeshNode& pending : m_meshNodes)
            BuildMesh(pending.Node, pending.Source);
        AssignOtherAttributes(root, false);
        ReadAnimStacks();
    }

private:
    struct SMeshNode
    {
        CTaFBXNode* Node;
        const aiNode* Source;
    };

    void ReadGlobalSettings()
    {
        CTaFBXGlobalSettings& settings = m_scene->GetGlobalSettings();
        const aiMetadata* meta = m_source->mMetaData;
        // A value outside 0 to 2 is replaced by the default for that axis before the cast, so the
        // enum holds only X, Y or Z. With no metadata the result is Y up, Z front and X coord, all
        // with positive signs.
        auto axis = [](int value, ETaFBXAxis fallback) {
            return value >= 0 && value <= 2 ? static_cast<ETaFBXAxis>(value) : fallback;
        };
        const ETaFBXAxis up = axis(TaFBXMetaInt(meta, "UpAxis", 1), e_fbx_axis_y);
        const ETaFBXAxis front = axis(TaFBXMetaInt(meta, "FrontAxis", 2), e_fbx_axis_z);
        const ETaFBXAxis coord = axis(TaFBXMetaInt(meta, "CoordAxis", 0), e_fbx_axis_x);
        const int upSign = TaFBXMetaInt(meta, "UpAxisSign", 1);
        const CTaFBXAxisSystem system(up, upSign, front, TaFBXMetaInt(meta, "FrontAxisSign", 1), coord,
                                      TaFBXMetaInt(meta, "CoordAxisSign", 1));
        settings.SetAxisSystem(system);
        // Axis and sign are taken from the same source. With UpAxis 2, UpAxisSign 1 and
        // OriginalUpAxis -1, the original becomes axis 2 with sign 1, and a stored
        // OriginalUpAxisSign is ignored.
        const int original = TaFBXMetaInt(meta, "OriginalUpAxis", -1);
        if (original >= 0 && original <= 2)
        {
            settings.SetOriginalUpAxis(original);
            settings.SetOriginalUpAxisSign(TaFBXMetaInt(meta, "OriginalUpAxisSign", 1));
        }
        else
        {
            settings.SetOriginalUpAxis(up);
            settings.SetOriginalUpAxisSign(upSign);
        }
        // The lookup is typed, so the value is taken only if it is stored as a float. Otherwise
        // the scene keeps its factor, which is 1 after Clear.
        float unit = 1.0f;
        if (meta && meta->Get("UnitScaleFactor", unit))
            settings.SetUnitScaleFactor(unit);
    }

    // Children of a node, looking through the inverse geometric steps.
    void AddChildren(const aiNode* source, CTaFBXNode* parent)
    {
        // Recursing with the same parent attaches whatever hangs below an inverse geometric step
        // directly to the real node. The step's matrix is dropped on purpose: AddNode keeps the
        // geometric transform out of the local one, so there is nothing to undo for the children.
        for (unsigned i = 0; i < source->mNumChildren; ++i)
        {
            const aiNode* child = source->mChildren[i];
            if (TaFBXIsPostHelper(child))
                AddChildren(child, parent);
            else
                AddNode(child, parent);
        }
    }

    // One node, its helper chain folded in: the chain's plain steps multiply
    // into the local transform, its geometric steps give the geometric
    // transform, and the node at the chain's end gives name, meshes, metadata
    // and children.
    void AddNode(const aiNode* first, CTaFBXNode* parent)
    {
        CTaFBXMatrix local;
        CTaFBXVector4 translation(0.0, 0.0, 0.0, 1.0), rotation, scaling(1.0, 1.0, 1.0, 1.0);
        CTaFBXVector4 geoTranslation(0.0, 0.0, 0.0, 1.0), geoRotation, geoScaling(1.0, 1.0, 1.0, 1.0);
        std::string name;
        std::vector<STaFBXChainStep> steps; // the chain, for evaluation at a time
        const aiNode* real = first;      // the node itself, null when a chain lacks it
        const aiNode* childrenOf = first; // whose children become the node's
        std::string_view base, step;
        const bool chain = TaFBXSplitHelperName(first, base, step);
        if (chain)
        {
            // The base name is kept for a chain that ends without its node; if the node is found
            // below, its own name replaces this one.
            name.assign(base);
            real = nullptr;
            const aiNode* current = first;
            while (true)
            {
                // Each pass handles one helper and then looks at its single child to decide
                // whether the chain goes on. The geometric steps are stored apart and do not enter
                // the product, since children must not inherit them.
                const CTaFBXMatrix m = TaFBXFromReader(current->mTransformation);
                if (step == "GeometricTranslation")
                    geoTranslation = m.GetT();
                else if (step == "GeometricRotation")
                    geoRotation = m.GetR();
                else if (step == "GeometricScaling")
                    geoScaling = m.GetS();
                else
                {
                    // Steps other than translation, rotation and scaling, such as pivots and
                    // pre-rotation, keep the default kind and carry just their matrix. They still
                    // have to be in the list, in order, or evaluating the chain at a time would
                    // give another result than the local matrix.
                    STaFBXChainStep chainStep;
                    chainStep.Matrix = m;
                    if (step == "Translation")
                    {
                        translation = m.GetT();
                        chainStep.Kind = e_fbx_step_translation;
                    }
                    else if (step == "Rotation")
                    {
                        rotation = m.GetR();
                        chainStep.Kind = e_fbx_step_rotation;
                    }
                    else if (step == "Scaling")
                    {
                        scaling = m.GetS();
                        chainStep.Kind = e_fbx_step_scaling;
                    }
                    steps.push_back(chainStep);
                    // Outer steps stand on the left. A chain of Translation T, Rotation R and the
                    // node's own matrix N gives T * R * N, so a point meets N first and T last.
                    local = local * m;
                }
                // Set before the exits below, so that a chain that stops here hands over the
                // children of its last helper.
                childrenOf = current;
                if (current->mNumChildren != 1)
                    break; // a chain without its node: the steps stand for it
                const aiNode* next = current->mChildren[0];
                std::string_view nextBase, nextStep;
                // A name without the mark is the node that the chain was made for. Its own matrix
                // is the last factor and also the last step, and its children replace those of the
                // helpers.
                if (!TaFBXSplitHelperName(next, nextBase, nextStep))
                {
                    real = next;
                    childrenOf = next;
                    STaFBXChainStep own;
                    own.Kind = e_fbx_step_node;
                    own.Matrix = TaFBXFromReader(next->mTransformation);
                    steps.push_back(own);
                    local = local * own.Matrix;
                    name.assign(next->mName.C_Str(), next->mName.length);
                    break;
                }
                // A helper with another base begins the chain of a different node, and an inverse
                // geometric step belongs below this one. In both cases childrenOf stays at the
                // current helper, so AddChildren comes to that child next and either starts a new
                // node or looks through it.
                if (nextBase != base || TaFBXIsInverseGeometricStep(nextStep))
                    break;
                current = next;
                step = nextStep;
            }
        }
        else
        {
            name.assign(first->mName.C_Str(), first->mName.length);
            local = TaFBXFromReader(first->mTransformation);
        }

        // The node is created and attached before its children are visited, which puts parents
        // ahead of their children in the scene's creation order.
        CTaFBXNode* node = CTaFBXNode::Create(m_scene, name.c_str());
        parent->AddChild(node);
        if (chain)
        {
            // A chain passes its separate translation, rotation and scaling along with the
            // product, because pivot steps in between mean that they cannot simply be read back
            // from the combined matrix.
            node->SetLocalTransform(local, translation, rotation, scaling);
            node->SetChain(steps);
        }
        else
            node->SetLocalTransform(local);
        node->SetGeometricTranslation(geoTranslation);
        node->SetGeometricRotation(geoRotation);
        node->SetGeometricScaling(geoScaling);
        // A later node with the same name does not replace the entry, so bones and animation
        // channels of that name go to the node that was met first.
        m_byName.emplace(name, node);
        if (real)
        {
            bool isNull = false;
            if (real->mMetaData && real->mMetaData->Get("IsNull", isNull))
                node->SetIsNull(isNull);
            // Meshes are only queued here. Building one now could miss bones that come later in
            // the tree.
            if (real->mNumMeshes > 0)
                m_meshNodes.push_back(SMeshNode{node, real});
        }
        // This may be a helper, the real node or the plain node itself, whichever the steps above
        // left as the end of the chain.
        AddChildren(childrenOf, node);
    }

    CTaFBXSurfaceMaterial* GetMaterial(unsigned index)
    {
        const auto found = m_materials.find(index);
        if (found != m_materials.end())
            return found->second;
        CTaFBXSurfaceMaterial* material = nullptr;
        if (index < m_source->mNumMaterials && !TaFBXIsStandInMaterial(m_source->mMaterials[index]))
            material = MakeMaterial(m_source->mMaterials[index]);
        m_materials.emplace(index, material);
        return material;
    }

    CTaFBXSurfaceMaterial* MakeMaterial(const aiMaterial* source)
    {
        CTaFBXSurfaceMaterial* material = CTaFBXSurfaceMaterial::Create(m_scene, source->GetName().C_Str());
        if (!material)
            return nullptr;
        // The fixed names come first, so a lookup of a standard property works even when the file
        // says nothing about it.
        for (const char* name : SURFACE_PROPERTIES)
            material->AddProperty(name);
        for (unsigned i = 0; i < source->mNumProperties; ++i)
        {
            const aiMaterialProperty* property = source->mProperties[i];
            std::string_view key(property->mKey.C_Str(), property->mKey.length);
            // Keys with this prefix hold the file's own property names. The reader's other keys
            // are its translation of the same data and are left out.
            if (!key.starts_with("$raw."))
                continue;
            key.remove_prefix(5);
            // This has to be read before the suffixes are cut. "$raw.DiffuseColor|file" becomes
            // "DiffuseColor" with a texture, while "$raw.DiffuseColor|uvtrafo" becomes
            // "DiffuseColor" as a plain property.
            const bool isFile = key.ends_with("|file");
            for (std::string_view suffix : {"|file", "|uvtrafo", "|uvwsrc"})
                if (key.ends_with(suffix))
                    key.remove_suffix(suffix.size());
            const std::string propertyName(key);
            if (!isFile)
            {
                material->AddProperty(propertyName.c_str());
                continue;
            }
            aiString file;
            // The lookup needs the full original key together with the semantic and index of this
            // entry, not the shortened name. If it is not readable as a string, the property is
            // still added, but without a texture.
            if (aiGetMaterialString(source, property->mKey.C_Str(), property->mSemantic, property->mIndex, &file) !=
                aiReturn_SUCCESS)
            {
                material->AddProperty(propertyName.c_str());
                continue;
            }
            material->ConnectTexture(propertyName.c_str(), GetTexture(file.C_Str()));
        }
        return material;
    }

    CTaFBXFileTexture* GetTexture(const char* text)
    {
        std::string fileName = text;
        // "*N" names the N-th texture embedded in the FBX file.
        if (fileName.size() > 1 && fileName[0] == '*' &&
            fileName.find_first_not_of("0123456789", 1) == std::string::npos)
        {
            // "*2" is replaced by the file name of the third embedded texture, as counting starts
            // at 0. If the index is out of range or that texture has no name, the "*2" text itself
            // stays as the file name.
            const unsigned long index = std::stoul(fileName.substr(1));
            if (index < m_source->mNumTextures && m_source->mTextures[index]->mFilename.length > 0)
                fileName = m_source->mTextures[index]->mFilename.C_Str();
        }
        // The search uses the resolved name, so an embedded reference and a plain path that lead
        // to the same name share one texture object.
        const auto found = m_textures.find(fileName);
        if (found != m_textures.end())
            return found->second;
        CTaFBXFileTexture* texture = CTaFBXFileTexture::Create(m_scene, fileName.c_str());
        if (texture)
        {
            texture->SetFileName(fileName.c_str());
            texture->SetRelativeFileName(fileName.c_str());
        }
        m_textures.emplace(fileName, texture);
        return texture;
    }

    // The node's per-material meshes merged back into one mesh: control point k
    // is the k-th vertex of the pieces in order; polygons keep their pieces'
    // order.
    void BuildMesh(CTaFBXNode* node, const aiNode* source)
    {
        // The reader splits a mesh by material, so one node may list several. Indices outside the
        // scene's mesh table are skipped, and a node left with no pieces gets no mesh attribute.
        std::vector<const aiMesh*> pieces;
        for (unsigned i = 0; i < source->mNumMeshes; ++i)
            if (source->mMeshes[i] < m_source->mNumMeshes)
                pieces.push_back(m_source->mMeshes[source->mMeshes[i]]);
        if (pieces.empty())
            return;
        CTaFBXMesh* mesh = CTaFBXMesh::Create(m_scene, pieces[0]->mName.C_Str());
        if (!mesh)
            return;
        node->AddNodeAttribute(mesh);

        // The first pass only counts and finds which layers are needed. One piece with normals is
        // enough to give the whole mesh a normal element; vertices of pieces without them keep the
        // value that Resize gave them. Binormals need tangents and bitangents in the same piece.
        size_t vertexCount = 0, cornerCount = 0;
        unsigned uvSets = 0, colorSets = 0;
        bool normals = false, tangents = false, binormals = false;
        for (const aiMesh* piece : pieces)
        {
            vertexCount += piece->mNumVertices;
            for (unsigned f = 0; f < piece->mNumFaces; ++f)
                cornerCount += piece->mFaces[f].mNumIndices;
            uvSets = std::max(uvSets, piece->GetNumUVChannels());
            colorSets = std::max(colorSets, piece->GetNumColorChannels());
            normals = normals || piece->mNormals;
            tangents = tangents || piece->mTangents;
            binormals = binormals || (piece->mTangents && piece->mBitangents);
        }
        // Control points and corners are indexed with int. Beyond that range the mesh stays on the
        // node without points or polygons.
        if (vertexCount > static_cast<size_t>(INT32_MAX) || cornerCount > static_cast<size_t>(INT32_MAX))
            return;

        mesh->InitControlPoints(static_cast<int>(vertexCount));
        CTaFBXVector4* points = mesh->GetControlPoints();
        CTaFBXLayerElementNormal* normalElement = normals ? mesh->CreateElementNormal() : nullptr;
        CTaFBXLayerElementBinormal* binormalElement = binormals ? mesh->CreateElementBinormal() : nullptr;
        CTaFBXLayerElementTangent* tangentElement = tangents ? mesh->CreateElementTangent() : nullptr;
        std::vector<CTaFBXLayerElementUV*> uvElements;
        for (unsigned set = 0; set < uvSets; ++set)
        {
            // The first piece that names this UV set names it for the merged mesh.
            const aiString* uvName = nullptr;
            for (const aiMesh* piece : pieces)
                if (!uvName && piece->HasTextureCoordsName(set))
                    uvName = piece->GetTextureCoordsName(set);
            uvElements.push_back(mesh->CreateElementUV(uvName ? uvName->C_Str() : ""));
        }
        std::vector<CTaFBXLayerElementVertexColor*> colorElements;
        for (unsigned set = 0; set < colorSets; ++set)
            colorElements.push_back(mesh->CreateElementVertexColor());
        // The arrays must have their full size before the fill loop, which writes by index and
        // does not grow them. Two pieces of 4 and 3 vertices need 7 entries, and vertex 1 of the
        // second piece is entry 4 + 1 = 5.
        const int count = static_cast<int>(vertexCount);
        for (auto* element : {normalElement, binormalElement, tangentElement})
            if (element)
                element->GetDirectArray().Resize(count);
        for (CTaFBXLayerElementUV* element : uvElements)
            element->GetDirectArray().Resize(count);
        for (CTaFBXLayerElementVertexColor* element : colorElements)
            element->GetDirectArray().Resize(count);

        // Material slots in order of first use; the reader's stand-in for
        // "no material" gets slot -1.
        std::vector<int> pieceSlots;
        for (const aiMesh* piece : pieces)
        {
            CTaFBXSurfaceMaterial* material = GetMaterial(piece->mMaterialIndex);
            int slot = -1;
            if (material)
            {
                for (int k = 0; k < node->GetMaterialCount() && slot < 0; ++k)
                    if (node->GetMaterial(k) == material)
                        slot = k;
                if (slot < 0)
                    slot = node->AddMaterial(material);
            }
            pieceSlots.push_back(slot);
        }
        CTaFBXLayerElementMaterial* materialElement =
            node->GetMaterialCount() > 0 ? mesh->CreateElementMaterial() : nullptr;

        std::vector<int> corners;
        // Offset of the current piece's first vertex in the merged mesh. It grows by the full
        // vertex count of each piece, the same way as in BuildSkin; the two must stay in step or
        // weights would land on wrong points.
        size_t base = 0;
        for (size_t p = 0; p < pieces.size(); ++p)
        {
            const aiMesh* piece = pieces[p];
            for (unsigned v = 0; v < piece->mNumVertices; ++v)
            {
                const size_t k = base + v;
                const aiVector3D& position = piece->mVertices[v];
                points[k] = CTaFBXVector4(position.x, position.y, position.z, 1.0);
                if (normalElement && piece->mNormals)
                {
                    const aiVector3D& n = piece->mNormals[v];
                    normalElement->GetDirectArray().GetData()[k] = CTaFBXVector4(n.x, n.y, n.z, 0.0);
                }
                if (tangentElement && piece->mTangents)
                {
                    const aiVector3D& t = piece->mTangents[v];
                    tangentElement->GetDirectArray().GetData()[k] = CTaFBXVector4(t.x, t.y, t.z, 0.0);
                }
                if (binormalElement && piece->mTangents && piece->mBitangents)
                {
                    const aiVector3D& b = piece->mBitangents[v];
                    binormalElement->GetDirectArray().GetData()[k] = CTaFBXVector4(b.x, b.y, b.z, 0.0);
                }
                for (unsigned set = 0; set < uvSets; ++set)
                    if (piece->mTextureCoords[set])
                    {
                        // Only the first two of the reader's three texture coordinates are kept.
                        // The pointer is tested per piece because another piece may be the one
                        // that brought this set.
                        const aiVector3D& uv = piece->mTextureCoords[set][v];
                        uvElements[set]->GetDirectArray().GetData()[k] = STaFBXVector2{uv.x, uv.y};
                    }
                for (unsigned set = 0; set < colorSets; ++set)
                    if (piece->mColors[set])
                    {
                        const aiColor4D& c = piece->mColors[set][v];
                        colorElements[set]->GetDirectArray().GetData()[k] = STaFBXColor{c.r, c.g, c.b, c.a};
                    }
            }
            for (unsigned f = 0; f < piece->mNumFaces; ++f)
            {
                const aiFace& face = piece->mFaces[f];
                // Face indices count from the start of their piece, so base is added. An index
                // past the piece's vertices is dropped, and the polygon keeps its other corners.
                corners.clear();
                for (unsigned i = 0; i < face.mNumIndices; ++i)
                    if (face.mIndices[i] < piece->mNumVertices)
                        corners.push_back(static_cast<int>(base + face.mIndices[i]));
                // A face without corners adds neither a polygon nor a material index, which keeps
                // the index array at one entry per polygon.
                if (corners.empty())
                    continue;
                mesh->AddPolygon(corners.data(), static_cast<int>(corners.size()));
                if (materialElement)
                    materialElement->GetIndexArray().Add(pieceSlots[p]);
            }
            base += piece->mNumVertices;
        }
        // The slots stored above index this array, so it gets one entry per material of the node.
        if (materialElement)
            materialElement->GetDirectArray().Resize(node->GetMaterialCount());
        BuildSkin(mesh, pieces);
    }

    void BuildSkin(CTaFBXMesh* mesh, const std::vector<const aiMesh*>& pieces)
    {
        CTaFBXSkin* skin = nullptr;
        // A bone that influences several pieces appears in each of them. Keying clusters by bone
        // name gathers those parts into one cluster for the merged mesh.
        std::map<std::string, CTaFBXCluster*> clusters;
        size_t base = 0;
        for (const aiMesh* piece : pieces)
        {
            for (unsigned b = 0; b < piece->mNumBones; ++b)
            {
                const aiBone* bone = piece->mBones[b];
                const std::string name(bone->mName.C_Str(), bone->mName.length);
                // The subscript inserts a null entry for a new name. If no node has that name, the
                // entry is erased again and the reference must not be used afterwards, hence the
                // immediate continue.
                CTaFBXCluster*& cluster = clusters[name];
                if (!cluster)
                {
                    const auto link = m_byName.find(name);
                    if (link == m_byName.end())
                    {
                        clusters.erase(name);
                        continue;
                    }
                    // Created with the first bone that has a node, so a mesh without usable bones
                    // gets no deformer.
                    if (!skin)
                    {
                        skin = CTaFBXSkin::Create(m_scene, mesh->GetName());
                        mesh->AddDeformer(skin);
                    }
                    cluster = CTaFBXCluster::Create(m_scene, name.c_str());
                    cluster->SetLink(link->second);
                    // The offset matrix leads from mesh space to bone space, so applying it first
                    // and the bone's global transform second gives the mesh's place at binding. A
                    // bone at height 10 with an offset of -10 gives the identity. The offset is
                    // taken from the first piece that has the bone.
                    const CTaFBXMatrix transformLink = link->second->EvaluateGlobalTransform();
                    cluster->SetTransformLinkMatrix(transformLink);
                    cluster->SetTransformMatrix(transformLink * TaFBXFromReader(bone->mOffsetMatrix));
                    skin->AddCluster(cluster);
                    // Remembered for AssignOtherAttributes, which turns linked nodes and their
                    // descendants into skeleton nodes.
                    m_linked.insert(link->second);
                }
                // Vertex ids are local to the piece: with base 4, vertex 2 is control point 6. Ids
                // outside the piece are skipped.
                for (unsigned w = 0; w < bone->mNumWeights; ++w)
                    if (bone->mWeights[w].mVertexId < piece->mNumVertices)
                        cluster->AddControlPointIndex(static_cast<int>(base + bone->mWeights[w].mVertexId),
                                                      bone->mWeights[w].mWeight);
            }
            base += piece->mNumVertices;
        }
    }

    // Cameras, lights, skeleton bones and Nulls, in pre-order.
    void AssignOtherAttributes(CTaFBXNode* node, bool underLink)
    {
        // Worked out before the attribute test, so the state passes down even through a node that
        // already has a mesh. End joints below a bone thus become skeleton nodes although they
        // carry no weights.
        underLink = underLink || m_linked.count(node) > 0;
        if (node->GetNodeAttributeCount() == 0 && node != m_scene->GetRootNode())
        {
            ETaFBXAttributeType type = e_fbx_attribute_unknown;
            // The order sets the priority: a node marked as Null stays a Null even when a cluster
            // links to it. A node that matches none of the cases gets no attribute.
            if (IsNamedIn(node->GetName(), m_source->mCameras, m_source->mNumCameras))
                type = e_fbx_attribute_camera;
            else if (IsNamedIn(node->GetName(), m_source->mLights, m_source->mNumLights))
                type = e_fbx_attribute_light;
            else if (node->IsNull())
                type = e_fbx_attribute_null;
            else if (underLink)
                type = e_fbx_attribute_skeleton;
            if (type != e_fbx_attribute_unknown)
                node->AddNodeAttribute(CTaFBXNodeAttribute::Create(m_scene, type, node->GetName()));
        }
        for (int i = 0; i < node->GetChildCount(); ++i)
            AssignOtherAttributes(node->GetChild(i), underLink);
    }

    // The reader ties cameras and lights to their nodes by name only, so equal names are the whole
    // test.
    template <class T>
    static bool IsNamedIn(const char* name, T* const* list, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            if (std::strcmp(list[i]->mName.C_Str(), name) == 0)
                return true;
        return false;
    }

    void ReadAnimStacks()
    {
        for (unsigned i = 0; i < m_source->mNumAnimations; ++i)
        {
            const aiAnimation* animation = m_source->mAnimations[i];
            STaFBXAnimStack stack;
            stack.Name = animation->mName.C_Str();
            // Without a tick rate, times count as seconds. A duration of 48 ticks at 24 per second
            // ends at 2 seconds. The same rate is passed on to the keys, so they stay inside the
            // same scale as the span.
            const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
            stack.LocalTimeSpan.Stop.SetSecondDouble(animation->mDuration / ticksPerSecond);
            CTaFBXAnimLayer* layer = m_scene->AddAnimStack(stack);
            for (unsigned c = 0; c < animation->mNumChannels; ++c)
                ReadChannel(layer, animation->mChannels[c], ticksPerSecond);
        }
    }

    // One channel of an animation: a node's whole local transform, or one
    // step of its pivot chain (see TaFBXAnimation.h).
    void ReadChannel(CTaFBXAnimLayer* layer, const aiNodeAnim* source, double ticksPerSecond)
    {
        // AddNode folded the chain into one node, so a channel for "Arm_$AssimpFbx$_Rotation" has
        // to be looked up as "Arm". A channel whose node is not in the table is dropped.
        const std::string_view name(source->mNodeName.C_Str(), source->mNodeName.length);
        const size_t mark = name.find(HELPER_MARK);
        const std::string base(mark == std::string_view::npos ? name : name.substr(0, mark));
        const auto found = m_byName.find(base);
        if (found == m_byName.end())
            return;
        auto time = [ticksPerSecond](double keyTime) {
            CTaFBXTime t;
            t.SetSecondDouble(keyTime / ticksPerSecond);
            return t;
        };
        // The three key lists are independent and may differ in length and times; each key carries
        // its own time.
        STaFBXChannel channel;
        for (unsigned k = 0; k < source->mNumPositionKeys; ++k)
        {
            const aiVectorKey& key = source->mPositionKeys[k];
            channel.Translation.push_back({time(key.mTime), CTaFBXVector4(key.mValue.x, key.mValue.y, key.mValue.z, 1.0)});
        }
        for (unsigned k = 0; k < source->mNumRotationKeys; ++k)
        {
            const aiQuatKey& key = source->mRotationKeys[k];
            channel.Rotation.push_back({time(key.mTime), CTaFBXQuaternion(key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w)});
        }
        for (unsigned k = 0; k < source->mNumScalingKeys; ++k)
        {
            const aiVectorKey& key = source->mScalingKeys[k];
            channel.Scaling.push_back({time(key.mTime), CTaFBXVector4(key.mValue.x, key.mValue.y, key.mValue.z, 1.0)});
        }
        // No mark means that the channel drives the whole local transform, not one step of it.
        if (mark == std::string_view::npos)
        {
            layer->SetNodeChannel(found->second, channel);
            return;
        }
        // Channels for other steps, such as pivots or geometric ones, match none of the names and
        // are left out; those steps keep their fixed matrix.
        const std::string_view step = name.substr(mark + HELPER_MARK.size());
        if (step == "Translation")
            layer->SetStepChannel(found->second, e_fbx_property_translation, channel);
        else if (step == "Rotation")
            layer->SetStepChannel(found->second, e_fbx_property_rotation, channel);
        else if (step == "Scaling")
            layer->SetStepChannel(found->second, e_fbx_property_scaling, channel);
    }

    const aiScene* m_source;
    CTaFBXScene* m_scene;
    std::unordered_map<std::string, CTaFBXNode*> m_byName; // first node of each name
    std::vector<SMeshNode> m_meshNodes;
    std::map<unsigned, CTaFBXSurfaceMaterial*> m_materials; // null for the stand-in
    std::map<std::string, CTaFBXFileTexture*> m_textures;
    std::set<const CTaFBXNode*> m_linked;
};
} // namespace

// The Importer owns the scene it returns, so Scene is valid only while this object lives and no
// other file is read with it. Error keeps the reason for a failed read until Import reports it.
struct CTaFBXSceneImporter::SReader
{
    Assimp::Importer Importer;
    const aiScene* Scene = nullptr;
    std::string Error;
};

bool TaFBXParseFileHeader(const unsigned char* bytes, size_t size, STaFBXFileHeader& header, std::string& error)
{
    header = STaFBXFileHeader();
    // Once the prefix matches, each path below returns, so a damaged binary file is not searched
    // for a text version.
    if (size >= BINARY_MAGIC_LENGTH && std::memcmp(bytes, BINARY_SIGNATURE, BINARY_MAGIC_LENGTH) == 0)
    {
        header.Binary = true;
        if (size < BINARY_VERSION_OFFSET + 4)
        {
            error = "The binary FBX header is truncated";
            return false;
        }
        if (std::memcmp(bytes, BINARY_SIGNATURE, sizeof(BINARY_SIGNATURE)) != 0)
        {
            error = "The binary FBX signature is damaged";
            return false;
        }
        // The bytes are widened to unsigned before shifting, so a high top byte cannot run into a
        // sign bit. The bytes E8 1C 00 00 give 0x1CE8, which is 7400.
        const uint32_t version = static_cast<uint32_t>(bytes[23]) | static_cast<uint32_t>(bytes[24]) << 8 |
                                 static_cast<uint32_t>(bytes[25]) << 16 | static_cast<uint32_t>(bytes[26]) << 24;
        // The upper limit also guarantees that the value fits the int it is stored in.
        if (version == 0 || version > 999999)
        {
            error = "The binary FBX header holds no valid version";
            return false;
        }
        header.Version = static_cast<int>(version);
        return true;
    }

    const std::string_view text(reinterpret_cast<const char*>(bytes), std::min(size, HEADER_SCAN_BYTES));
    constexpr std::string_view key = "FBXVersion";
    // A match that is not followed by a colon and a usable number does not end the search; it goes
    // on one character later, so an earlier mention of the word does no harm.
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1))
    {
        size_t i = at + key.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size() || text[i] != ':')
            continue;
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        int version = 0;
        size_t digits = 0;
        // Seven digits at most keep the value below 10000000, well within an int. If an eighth
        // digit follows, the number is rejected as a whole instead of being cut short.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 7)
        {
            version = version * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || version == 0 || (i < text.size() && text[i] >= '0' && text[i] <= '9'))
            continue;
        header.Version = version;
        return true;
    }
    error = "The file is no FBX file: its header names no FBXVersion";
    return false;
}

bool TaFBXReadFileHeader(const char* path, STaFBXFileHeader& header, std::string& error)
{
    header = STaFBXFileHeader();
    if (!path || !path[0])
    {
        error = "No file name was given";
        return false;
    }
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
    {
        error = std::string("The file cannot be opened: ") + path;
        return false;
    }
    std::vector<unsigned char> bytes(HEADER_SCAN_BYTES);
    // A single read of at most 64 KiB is enough for both kinds of header. A failed or empty read
    // is passed on as size 0 and ends in the "names no FBXVersion" error.
    const int read = file.Read(bytes.data(), static_cast<int>(bytes.size()));
    file.Close();
    return TaFBXParseFileHeader(bytes.data(), read > 0 ? static_cast<size_t>(read) : 0, header, error);
}

CTaFBXSceneImporter::CTaFBXSceneImporter(CTaFBXManager* manager, const char* name)
    : CTaFBXObject(name), m_pManager(manager)
{
}

// Defined here because SReader is complete only in this source, and deleting it through the owning
// pointer needs the complete type.
CTaFBXSceneImporter::~CTaFBXSceneImporter() = default;

CTaFBXSceneImporter* CTaFBXSceneImporter::Create(CTaFBXManager* manager, const char* name)
{
    if (!manager)
        return nullptr;
    // An installed factory replaces the normal construction entirely, and its result is returned
    // as it is.
    if (manager->GetImporterFactory())
        return manager->GetImporterFactory()(manager, name, manager->GetImporterFactoryUser());
    return manager->Adopt(new (std::nothrow) CTaFBXSceneImporter(manager, name));
}

void CTaFBXSceneImporter::Destroy()
{
    m_pManager->DestroyObject(this);
}

bool CTaFBXSceneImporter::Initialize(const char* path, int fileFormat, CTaFBXIOSettings* settings)
{
    // Everything from an earlier call is reset first, so the importer can be used for another
    // file. After a failure no reader is left, and Import refuses to run.
    m_status.Clear();
    m_isFBX = false;
    m_fileVersion = 0;
    m_takes.clear();
    m_pReader.reset();
    m_pSettings = settings;

    STaFBXFileHeader header;
    std::string error;
    if (!TaFBXReadFileHeader(path, header, error))
    {
        m_status.Set(e_fbx_status_invalid_file, error.c_str());
        return false;
    }
    // Stored before the version test, so the caller can still ask for the version of a file that
    // is too old.
    m_fileVersion = header.Version;
    if (header.Version < TA_FBX_OLDEST_FILE_VERSION)
    {
        const std::string text = "FBX file version " + TaFBXVersionText(header.Version) +
                                 " is not supported; the oldest version read is " +
                                 TaFBXVersionText(TA_FBX_OLDEST_FILE_VERSION);
        m_status.Set(e_fbx_status_invalid_file_version, text.c_str());
        return false;
    }
    m_isFBX = true;

    m_pReader = std::make_unique<SReader>();
    // The reader then emits the pivot chain as helper nodes, which AddNode folds back and
    // ReadChannel matches by step name.
    m_pReader->Importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    // A curve with a single key still animates its channel.
    m_pReader->Importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_OPTIMIZE_EMPTY_ANIMATION_CURVES, false);
    // With no post-processing flags the reader does not triangulate or join vertices, so BuildMesh
    // receives polygons with their original corner counts.
    m_pReader->Scene = m_pReader->Importer.ReadFile(TaOsResolvePath(path), 0);
    // The header was valid, so Initialize still succeeds, with an empty take list. The reader's
    // message is kept, and Import fails with it.
    if (!m_pReader->Scene)
    {
        m_pReader->Error = m_pReader->Importer.GetErrorString();
        if (m_pReader->Error.empty())
            m_pReader->Error = "The FBX file could not be read";
        return true;
    }
    for (unsigned i = 0; i < m_pReader->Scene->mNumAnimations; ++i)
    {
        const aiAnimation* animation = m_pReader->Scene->mAnimations[i];
        STaFBXTakeInfo take;
        take.Name = animation->mName.C_Str();
        take.ImportName = take.Name;
        // Uses the same rule for a missing tick rate as ReadAnimStacks, so a take and the stack
        // later imported from it have the same length.
        const double seconds = animation->mTicksPerSecond > 0.0 ? animation->mDuration / animation->mTicksPerSecond
                                                                : animation->mDuration;
        take.LocalTimeSpan.Stop.SetSecondDouble(seconds);
        take.ReferenceTimeSpan = take.LocalTimeSpan;
        m_takes.push_back(take);
    }
    return true;
}

void CTaFBXSceneImporter::GetFileVersion(int& major, int& minor, int& revision) const
{
    major = m_fileVersion / 1000;
    minor = m_fileVersion % 1000 / 100;
    revision = m_fileVersion % 100;
}

// The first take counts as the active one. The pointer goes into the take list and is invalid
// after the next Initialize.
const char* CTaFBXSceneImporter::GetActiveAnimStackName() const
{
    return m_takes.empty() ? "" : m_takes[0].Name.c_str();
}

const STaFBXTakeInfo* CTaFBXSceneImporter::GetTakeInfo(int index) const
{
    return index >= 0 && index < GetAnimStackCount() ? &m_takes[static_cast<size_t>(index)] : nullptr;
}

bool CTaFBXSceneImporter::Import(CTaFBXScene* scene)
{
    if (!scene)
    {
        m_status.Set(e_fbx_status_invalid_parameter, "No scene to import into");
        return false;
    }
    if (!m_pReader)
    {
        m_status.Set(e_fbx_status_failure, "The importer has no file open (Initialize failed or was not called)");
        return false;
    }
    if (!m_pReader->Scene || !m_pReader->Scene->mRootNode)
    {
        m_status.Set(e_fbx_status_failure, m_pReader->Error.c_str());
        return false;
    }
    // Cleared only after the checks above, so a refused import leaves the scene as it was. The
    // reader's data is not used up, so the same file can be imported again into this or another
    // scene.
    scene->Clear();
    CTaFBXSceneBuilder(m_pReader->Scene, scene).Build();
    m_status.Clear();
    return true;
}
