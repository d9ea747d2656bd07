// The mesh importer's sub-mesh extraction: materials, mesh nodes, vertex
// records and welding.
#include "TaFBXShared/TaFBXMeshImporter.h"

#include "TaFBXScene/TaFBXGeometryConverter.h"
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "core/TaIdentifier.h"
#include "core/TaLog.h"
#include "core/TaTimer.h"
#include "files/TaFilePath.h"
#include "math/TaHalf.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{

// The value index of one corner in an element: by control point the control
// point number, by polygon corner the corner (direct) or its index entry;
// -1 for any other mapping.
template <class T>
int TaFBXElementIndex(const CTaFBXLayerElement<T>& element, int controlPoint, int corner)
{
    switch (element.GetMappingMode())
    {
    case e_fbx_mapping_by_control_point:
        return controlPoint;
    case e_fbx_mapping_by_polygon_vertex:
        if (element.GetReferenceMode() == e_fbx_reference_direct)
            return corner;
        {
            int index = -1;
            element.GetIndexArray().GetAt(corner, index);
            return index;
        }
    default:
        return -1;
    }
}

void TaWriteFloat(uint8_t*& at, float value)
{
    std::memcpy(at, &value, 4);
    at += 4;
}

void TaWriteHalf(uint8_t*& at, double value)
{
    const uint16_t half = TaFloatToHalf(static_cast<float>(value));
    std::memcpy(at, &half, 2);
    at += 2;
}

// A vector block of one kind: the first element's value (zeros when it
// cannot be resolved), turned by the normal matrix and normalised when given.
void TaWriteVectorBlocks(uint8_t*& at, int count, const CTaFBXLayerElement<CTaFBXVector4>* element,
                         const CTaFBXMatrix* normalMatrix, int controlPoint, int corner)
{
    if (count <= 0)
        return;
    CTaFBXVector4 value(0.0, 0.0, 0.0, 0.0);
    if (element)
        element->GetDirectArray().GetAt(TaFBXElementIndex(*element, controlPoint, corner), value);
    if (normalMatrix)
    {
        value = normalMatrix->MultT(value);
        value.Normalize();
    }
    for (int i = 0; i < count; ++i)
    {
        TaWriteFloat(at, static_cast<float>(value[0]));
        TaWriteFloat(at, static_cast<float>(value[1]));
        TaWriteFloat(at, static_cast<float>(value[2]));
    }
}

// Per-component order with NaN after every number; 0 equal, <0 a first.
int TaCompareValue(float a, float b)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Compares `count` blocks of `components` floats (or halves); sets sawNaN.
int TaCompareFloats(const uint8_t*& a, const uint8_t*& b, int values, bool& sawNaN)
{
    for (int i = 0; i < values; ++i)
    {
        float x, y;
        std::memcpy(&x, a + 4 * i, 4);
        std::memcpy(&y, b + 4 * i, 4);
        sawNaN = sawNaN || std::isnan(x) || std::isnan(y);
        if (const int c = TaCompareValue(x, y))
            return c;
    }
    a += 4 * values;
    b += 4 * values;
    return 0;
}

int TaCompareHalves(const uint8_t*& a, const uint8_t*& b, int values, bool& sawNaN)
{
    for (int i = 0; i < values; ++i)
    {
        uint16_t x, y;
        std::memcpy(&x, a + 2 * i, 2);
        std::memcpy(&y, b + 2 * i, 2);
        const float fx = TaHalfToFloat(x), fy = TaHalfToFloat(y);
        sawNaN = sawNaN || std::isnan(fx) || std::isnan(fy);
        if (const int c = TaCompareValue(fx, fy))
            return c;
    }
    a += 2 * values;
    b += 2 * values;
    return 0;
}

// The lower-case file name of a path, without folder and extension, as the
// engine's identifiers register it.
std::string TaFBXMeshNameOf(const char* path)
{
    if (!path || !*path)
        return std::string();
    TTaString<char> folder, name, extension;
    CTaFilePath(path, false).extractPath(folder, name, extension);
    if (name.GetLength() == 0)
        return std::string();
    return CTaIdentifier(name.GetText()).DebugString().GetText();
}

} // namespace

STaFBXMaterialList TaFBXCollectMaterials(CTaFBXNode* root, const std::vector<std::string>& knownEffects)
{
    STaFBXMaterialList list;
    std::set<std::string> seenNames;
    TaFBXWalkNodes(root, [&](CTaFBXNode* node, bool&) {
        for (int k = 0; k < node->GetMaterialCount(); ++k)
        {
            CTaFBXSurfaceMaterial* material = node->GetMaterial(k);
            if (!material)
                continue;
            bool isNew = true;
            for (CTaFBXSurfaceMaterial* known : list.Materials)
                isNew = isNew && known != material;
            if (isNew)
            {
                list.Materials.push_back(material);
                list.Records.emplace_back();
                list.Records.back().SetFromFbxMaterial(material, knownEffects);
                ++list.Count;
            }
            const bool nameSeen = !seenNames.insert(material->GetName()).second;
            if (isNew && nameSeen)
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Material name %s duplicated.", material->GetName());
        }
    });
    return list;
}

int TaFBXGetPolygonMaterialIndex(const CTaFBXMesh* mesh, int polygon)
{
    const CTaFBXLayerElementMaterial* element = mesh ? mesh->GetElementMaterial(0) : nullptr;
    if (!element)
        return 0;
    int slot = -1;
    element->GetIndexArray().GetAt(element->GetMappingMode() == e_fbx_mapping_all_same ? 0 : polygon, slot);
    return slot;
}

void TaFBXExtractCornerVertex(const CTaFBXMatrix* positionMatrix, const CTaFBXMatrix* normalMatrix,
                              STaFBXVertexRef& ref, const CTaFBXMesh* mesh, const STaFBXVertexLayout& layout,
                              int corner, const TaFBXInfluenceLists& influences, const std::vector<int32_t>* boneMap)
{
    uint8_t* at = ref.Data;
    const int controlPoint =
        corner >= 0 && corner < mesh->GetPolygonVertexCount() ? mesh->GetPolygonVertices()[corner] : -1;

    for (int i = 0; i < layout.Positions; ++i)
    {
        CTaFBXVector4 point(0.0, 0.0, 0.0, 1.0);
        if (controlPoint >= 0 && controlPoint < mesh->GetControlPointsCount())
            point = mesh->GetControlPoints()[controlPoint];
        if (positionMatrix)
            point = positionMatrix->MultT(point);
        TaWriteFloat(at, static_cast<float>(point[0]));
        TaWriteFloat(at, static_cast<float>(point[1]));
        TaWriteFloat(at, static_cast<float>(point[2]));
    }
    TaWriteVectorBlocks(at, layout.Normals, mesh->GetElementNormal(0), normalMatrix, controlPoint, corner);
    TaWriteVectorBlocks(at, layout.Binormals, mesh->GetElementBinormal(0), normalMatrix, controlPoint, corner);
    TaWriteVectorBlocks(at, layout.Tangents, mesh->GetElementTangent(0), normalMatrix, controlPoint, corner);

    if (layout.UVSets > 0)
    {
        STaFBXVector2 uv;
        if (const CTaFBXLayerElementUV* element = mesh->GetElementUV(0))
            element->GetDirectArray().GetAt(TaFBXElementIndex(*element, controlPoint, corner), uv);
        const float u = static_cast<float>(uv.U);
        const float v = 1.0f - static_cast<float>(uv.V);
        for (int i = 0; i < layout.UVSets; ++i)
        {
            TaWriteFloat(at, u);
            TaWriteFloat(at, v);
        }
    }
    if (layout.Colors > 0)
    {
        STaFBXColor color{1.0, 1.0, 1.0, 1.0};
        if (const CTaFBXLayerElementVertexColor* element = mesh->GetElementVertexColor(0))
            element->GetDirectArray().GetAt(TaFBXElementIndex(*element, controlPoint, corner), color);
        for (int i = 0; i < layout.Colors; ++i)
        {
            TaWriteHalf(at, color.Red);
            TaWriteHalf(at, color.Green);
            TaWriteHalf(at, color.Blue);
            TaWriteHalf(at, color.Alpha);
        }
    }
    if (layout.Influences > 0)
    {
        const std::vector<STaFBXInfluence>* list =
            controlPoint >= 0 && static_cast<size_t>(controlPoint) < influences.size()
                ? &influences[static_cast<size_t>(controlPoint)]
                : nullptr;
        uint8_t bones[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < 4; ++i)
        {
            const bool present = list && i < list->size();
            TaWriteHalf(at, present ? (*list)[i].Weight : 0.0);
            if (present)
            {
                int32_t bone = (*list)[i].LocalBone;
                if (boneMap)
                    bone = bone >= 0 && static_cast<size_t>(bone) < boneMap->size()
                               ? (*boneMap)[static_cast<size_t>(bone)]
                               : 0;
                bones[i] = static_cast<uint8_t>(bone & 0xff);
            }
        }
        std::memcpy(at, bones, 4);
        at += 4;
    }
    ref.Written = static_cast<uint32_t>(at - ref.Data);
}

bool TaFBXCompareVertices(const uint8_t* a, const uint8_t* b, const STaFBXVertexLayout& layout)
{
    const uint8_t* const recordA = a;
    const uint8_t* const recordB = b;
    bool sawNaN = false;
    int c = TaCompareFloats(a, b, 3 * (layout.Positions + layout.Normals + layout.Binormals + layout.Tangents), sawNaN);
    if (c == 0)
        c = TaCompareFloats(a, b, 2 * layout.UVSets, sawNaN);
    if (c == 0)
        c = TaCompareHalves(a, b, 4 * layout.Colors, sawNaN);
    if (c == 0 && layout.Influences > 0)
    {
        c = TaCompareHalves(a, b, 4, sawNaN);
        for (int i = 0; c == 0 && i < 4; ++i)
            c = a[i] == b[i] ? 0 : (a[i] < b[i] ? -1 : 1);
    }
    if (c != 0)
        return c < 0;
    // Equal but for NaN: distinct records stay distinct (by address, which
    // keeps the order strict and total).
    return sawNaN && recordA < recordB;
}

void TaFBXLogMeshStatistics(const CTaFBXMesh* mesh, const char* nodeName)
{
    const CTaFBXLayerElementNormal* normals = mesh->GetElementNormal(0);
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "%s", "");
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Mesh '%s' of node '%s'", mesh->GetName(), nodeName ? nodeName : "");
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0,
          "layerCount = %d, vertexCount = %d, polygonCount = %d, polygonVertexCount = %d, elementNormalCount = %d, "
          "textureUVCount = %d",
          mesh->GetLayerCount(), mesh->GetControlPointsCount(), mesh->GetPolygonCount(),
          mesh->GetPolygonVertexCount(), normals ? normals->GetDirectArray().GetCount() : 0,
          mesh->GetTextureUVCount());
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0,
          "elementNormalCount = %d, elementTangentCount = %d, elementVertexColorCount = %d, "
          "elementMaterialCount = %d, UVLayerCount = %d",
          mesh->GetElementNormalCount(), mesh->GetElementTangentCount(), mesh->GetElementVertexColorCount(),
          mesh->GetElementMaterialCount(), mesh->GetUVLayerCount());
}

void CTaFBXMeshImporter::SetMaterials(const STaFBXMaterialList& materials, const char* destinationPath,
                                      const char* sourcePath)
{
    m_materialRecords = materials.Records;
    m_materials = materials.Materials;
    m_materialRecords.resize(m_materials.size());
    m_cornerRefs.assign(m_materials.size(), std::vector<SCornerRef>());
    m_subMeshes.assign(m_materials.size(), CTaFBXSubMeshBuild());
    m_cornerPool.clear();
    std::string name = TaFBXMeshNameOf(destinationPath);
    if (name.empty())
        name = TaFBXMeshNameOf(sourcePath);
    m_sName = name;
}

void CTaFBXMeshImporter::AddMeshNodeCallback(CTaFBXNode* node, void* user, bool&)
{
    CTaFBXMeshImporter* importer = static_cast<CTaFBXMeshImporter*>(user);
    if (!importer->AddMeshNode(node))
        importer->m_bNodesFailed = true;
}

bool CTaFBXMeshImporter::AddMeshNodes(CTaFBXNode* root)
{
    m_bNodesFailed = false;
    TaFBXWalkNodesCallback(root, this, &CTaFBXMeshImporter::AddMeshNodeCallback);
    return !m_bNodesFailed;
}

bool CTaFBXMeshImporter::AddMeshNode(CTaFBXNode* node)
{
    const CTaFBXMesh* mesh = node ? node->GetMesh() : nullptr;
    if (!mesh)
        return true;
    const char* nodeName = node->GetName();
    if (!mesh->IsTriangleMesh())
    {
        CTaFBXManager* manager = node->GetFbxManager();
        CTaFBXGeometryConverter* converter = manager ? CTaFBXGeometryConverter::Create(manager, "") : nullptr;
        const CTaFBXMesh* triangulated = converter ? converter->TriangulateMesh(mesh, false) : nullptr;
        if (converter)
            manager->DestroyObject(converter);
        if (!triangulated)
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The mesh of node %s could not be triangulated.", nodeName);
            return false;
        }
        mesh = triangulated;
    }
    TaFBXLogMeshStatistics(mesh, nodeName);

    STaFBXVertexLayout layout;
    layout.Positions = mesh->GetControlPointsCount() > 0 ? 1 : 0;
    layout.Normals = mesh->GetElementNormalCount();
    layout.Binormals = mesh->GetElementBinormalCount();
    layout.Tangents = mesh->GetElementTangentCount();
    layout.UVSets = mesh->GetUVLayerCount();
    layout.Colors = mesh->GetElementVertexColorCount();
    TaFBXInfluenceLists influences;
    std::vector<int32_t> boneIds;
    std::vector<CTaFBXMatrix> bindMatrices;
    ExtractSkin(influences, boneIds, bindMatrices, layout, mesh, nodeName);
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Vertex Byte Size : %d", layout.GetVertexSize());

    if (node->GetMaterialCount() == 0)
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Skipped because it has no material");
        return true;
    }

    // Matrices: P moves positions, N turns normals; both may be absent.
    const STaFBXAxisCorrection& correction = TaFBXGetAxisCorrection();
    const CTaFBXMatrix geometric = node->GetGeometricTransform();
    CTaFBXMatrix positionMatrix, normalMatrix;
    bool hasPosition = false, hasNormal = false;
    const CTaFBXVector4 origin(0.0, 0.0, 0.0, 1.0);
    if (m_bWorldspaceGeometry)
    {
        const CTaFBXMatrix global = node->EvaluateGlobalTransform();
        const CTaFBXVector4 scale = global.GetS();
        positionMatrix = global;
        normalMatrix.SetTRS(origin, global.GetR(), CTaFBXVector4(1.0 / scale[0], 1.0 / scale[1], 1.0 / scale[2]));
        hasPosition = hasNormal = true;
    }
    else if (m_bTransformGeometry)
    {
        const CTaFBXVector4 scale = node->GetGeometricScaling();
        positionMatrix = geometric;
        normalMatrix.SetTRS(origin, node->GetGeometricRotation(),
                            CTaFBXVector4(1.0 / scale[0], 1.0 / scale[1], 1.0 / scale[2]));
        hasPosition = hasNormal = true;
    }
    if (correction.Active)
    {
        positionMatrix = hasPosition ? correction.Matrix * positionMatrix : correction.Matrix;
        normalMatrix = hasNormal ? correction.Matrix * normalMatrix : correction.Matrix;
        hasPosition = hasNormal = true;
    }
    if (hasPosition)
    {
        const CTaFBXMatrix toMesh = geometric * positionMatrix.Inverse();
        for (CTaFBXMatrix& bind : bindMatrices)
            bind = bind * toMesh;
        // The bones turn with the geometry, once for the whole scene.
        if (correction.Active)
            m_skeleton.ApplyAxisCorrection(correction.Matrix);
    }

    // The sub-mesh of each slot; its layout is taken from its first node, and
    // the node's bones are mapped into its one bone table.
    const int slotCount = node->GetMaterialCount();
    std::vector<int32_t> slotSubMesh(static_cast<size_t>(slotCount), -1);
    std::vector<std::vector<int32_t>> slotBoneMap(static_cast<size_t>(slotCount));
    bool ok = true;
    for (int k = 0; k < slotCount; ++k)
    {
        const CTaFBXSurfaceMaterial* material = node->GetMaterial(k);
        for (size_t s = 0; s < m_materials.size(); ++s)
        {
            if (m_materials[s] == material)
            {
                slotSubMesh[static_cast<size_t>(k)] = static_cast<int32_t>(s);
                break;
            }
        }
        const int32_t s = slotSubMesh[static_cast<size_t>(k)];
        if (s < 0)
            continue;
        CTaFBXSubMeshBuild& build = m_subMeshes[static_cast<size_t>(s)];
        const bool first = !build.IsLayoutTaken();
        build.TakeLayout(layout);
        if (!first && !(build.GetLayout() == layout))
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Node %s: its vertices for material %s take that sub-mesh's layout (%d bytes, from an earlier "
                  "node) in place of its own (%d bytes).",
                  nodeName, material->GetName(), build.GetLayout().GetVertexSize(), layout.GetVertexSize());
        }
        if (build.GetLayout().Influences > 0)
        {
            std::vector<int32_t>& map = slotBoneMap[static_cast<size_t>(k)];
            for (size_t l = 0; l < boneIds.size(); ++l)
            {
                const int32_t bone = build.AddBone(boneIds[l], bindMatrices[l]);
                if (bone < 0)
                {
                    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
                          "The mesh nodes of material %s use more than %d bones (node %s).", material->GetName(),
                          CTaFBXSubMeshBuild::MAX_BONES, nodeName);
                    ok = false;
                    break;
                }
                map.push_back(bone);
            }
        }
    }
    if (!ok)
        return false;

    // Corner records, each in its sub-mesh's layout.
    const int polygonCount = mesh->GetPolygonCount();
    size_t bytes = 0;
    int skipped = 0;
    std::vector<int32_t> polygonSubMesh(static_cast<size_t>(polygonCount), -1);
    for (int p = 0; p < polygonCount; ++p)
    {
        const int slot = TaFBXGetPolygonMaterialIndex(mesh, p);
        const int32_t s = slot >= 0 && slot < slotCount ? slotSubMesh[static_cast<size_t>(slot)] : -1;
        polygonSubMesh[static_cast<size_t>(p)] = s;
        if (s < 0)
            ++skipped;
        else
            bytes += 3 * static_cast<size_t>(m_subMeshes[static_cast<size_t>(s)].GetLayout().GetVertexSize());
    }
    if (skipped > 0)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "Node %s: %d triangles name no material slot of the node and were left out.", nodeName, skipped);
    }
    size_t offset = m_cornerPool.size();
    m_cornerPool.resize(offset + bytes, 0);
    const CTaFBXMatrix* P = hasPosition ? &positionMatrix : nullptr;
    const CTaFBXMatrix* N = hasNormal ? &normalMatrix : nullptr;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int32_t s = polygonSubMesh[static_cast<size_t>(p)];
        if (s < 0)
            continue;
        const int slot = TaFBXGetPolygonMaterialIndex(mesh, p);
        const CTaFBXSubMeshBuild& build = m_subMeshes[static_cast<size_t>(s)];
        const STaFBXVertexLayout& subLayout = build.GetLayout();
        const std::vector<int32_t>& boneMap = slotBoneMap[static_cast<size_t>(slot)];
        const uint32_t size = static_cast<uint32_t>(subLayout.GetVertexSize());
        for (int j = 0; j < 3; ++j)
        {
            STaFBXVertexRef ref{m_cornerPool.data() + offset, size, &m_subMeshes[static_cast<size_t>(s)], 0};
            TaFBXExtractCornerVertex(P, N, ref, mesh, subLayout, 3 * p + j, influences,
                                     subLayout.Influences > 0 ? &boneMap : nullptr);
            m_cornerRefs[static_cast<size_t>(s)].push_back(SCornerRef{offset, size, ref.Written});
            offset += size;
        }
    }
    return true;
}

void CTaFBXMeshImporter::SortVertices()
{
    CTaTimer timer;
    timer.Reset();
    for (int i = 0; i < 100; ++i)
        timer.Update();

    for (size_t s = 0; s < m_subMeshes.size(); ++s)
    {
        CTaFBXSubMeshBuild& build = m_subMeshes[s];
        const STaFBXVertexLayout layout = build.GetLayout();
        const std::vector<SCornerRef>& corners = m_cornerRefs[s];
        auto less = [&layout](const uint8_t* a, const uint8_t* b) { return TaFBXCompareVertices(a, b, layout); };
        std::map<const uint8_t*, uint32_t, decltype(less)> numbers(less);
        std::vector<const uint8_t*> unique;
        std::vector<uint32_t> indices(corners.size());
        for (size_t c = 0; c < corners.size(); ++c)
        {
            const uint8_t* record = m_cornerPool.data() + corners[c].Offset;
            const auto found = numbers.emplace(record, static_cast<uint32_t>(unique.size()));
            if (found.second)
                unique.push_back(record);
            indices[c] = found.first->second;
        }
        if (s < m_materialRecords.size())
            m_materialRecords[s].HasVertices = !unique.empty();
        if (unique.empty())
            continue;
        build.SetVertices(unique, indices);
    }

    timer.Update();
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Time Sort Vertices = %f", static_cast<double>(timer.GetDelta()));
}
