#include "TaFBXScene/TaFBXGeometryConverter.h"

#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXScene.h"

#include <new>
#include <vector>

namespace
{
// Re-lays one element for the triangulated corners: cornerSource[k] is the old
// corner of new corner k, polygonSource[t] the old polygon of new triangle t.
template <class T>
void TaFBXCopyElement(const CTaFBXLayerElement<T>& from, CTaFBXLayerElement<T>& to, const std::vector<int>& cornerSource,
                      const std::vector<int>& polygonSource)
{
    to.SetName(from.GetName());
    to.SetMappingMode(from.GetMappingMode());
    to.SetReferenceMode(from.GetReferenceMode());
    const std::vector<int>* source = nullptr;
    if (from.GetMappingMode() == e_fbx_mapping_by_polygon_vertex)
        source = &cornerSource;
    else if (from.GetMappingMode() == e_fbx_mapping_by_polygon)
        source = &polygonSource;

    const auto& direct = from.GetDirectArray();
    const auto& index = from.GetIndexArray();
    if (!source)
    {
        to.GetDirectArray() = direct;
        to.GetIndexArray() = index;
        return;
    }
    if (from.GetReferenceMode() == e_fbx_reference_direct)
    {
        // One value per new corner or triangle. When an old entry is missing
        // (the array is short) the element reads through indices instead, so
        // that the missing entries stay missing and readers keep their starting
        // values for them.
        bool complete = true;
        for (int old : *source)
            complete = complete && old < direct.GetCount();
        if (!complete)
        {
            to.SetReferenceMode(e_fbx_reference_index_to_direct);
            to.GetDirectArray() = direct;
            auto& out = to.GetIndexArray();
            out.Reserve(static_cast<int>(source->size()));
            for (int old : *source)
                out.Add(old);
            return;
        }
        auto& out = to.GetDirectArray();
        out.Reserve(static_cast<int>(source->size()));
        for (int old : *source)
        {
            T value{};
            direct.GetAt(old, value);
            out.Add(value);
        }
        to.GetIndexArray() = index;
    }
    else
    {
        to.GetDirectArray() = direct;
        auto& out = to.GetIndexArray();
        out.Reserve(static_cast<int>(source->size()));
        for (int old : *source)
        {
            int value = -1;
            index.GetAt(old, value);
            out.Add(value);
        }
    }
}
} // namespace

CTaFBXGeometryConverter* CTaFBXGeometryConverter::Create(CTaFBXManager* manager, const char* name)
{
    if (!manager)
        return nullptr;
    return manager->Adopt(new (std::nothrow) CTaFBXGeometryConverter(name));
}

CTaFBXNodeAttribute* CTaFBXGeometryConverter::Triangulate(CTaFBXNodeAttribute* attribute, bool replace, bool legacy)
{
    if (!attribute || attribute->GetAttributeType() != e_fbx_attribute_mesh)
        return nullptr;
    return TriangulateMesh(static_cast<const CTaFBXMesh*>(attribute), replace);
}

CTaFBXMesh* CTaFBXGeometryConverter::TriangulateMesh(const CTaFBXMesh* mesh, bool replace)
{
    if (!mesh)
        return nullptr;
    CTaFBXMesh* out = CTaFBXMesh::Create(mesh->GetScene(), mesh->GetName());
    if (!out)
        return nullptr;
    out->m_controlPoints = mesh->m_controlPoints;

    std::vector<int> cornerSource;
    std::vector<int> polygonSource;
    cornerSource.reserve(static_cast<size_t>(mesh->GetPolygonVertexCount()));
    polygonSource.reserve(static_cast<size_t>(mesh->GetPolygonCount()));
    out->m_polygonVertices.reserve(static_cast<size_t>(mesh->GetPolygonVertexCount()));
    out->m_polygonStarts.reserve(static_cast<size_t>(mesh->GetPolygonCount()));
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
    {
        const int start = mesh->GetPolygonVertexIndex(p);
        const int size = mesh->GetPolygonSize(p);
        for (int k = 1; k + 1 < size; ++k)
        {
            const int corners[3] = {start, start + k, start + k + 1};
            out->m_polygonStarts.push_back(out->GetPolygonVertexCount());
            for (int corner : corners)
            {
                out->m_polygonVertices.push_back(mesh->m_polygonVertices[static_cast<size_t>(corner)]);
                cornerSource.push_back(corner);
            }
            polygonSource.push_back(p);
        }
    }

    auto copyAll = [&](const auto& from, auto& to) {
        for (const auto& element : from)
        {
            if (element->GetMappingMode() == e_fbx_mapping_by_edge)
                continue;
            to.push_back(std::make_unique<typename std::decay_t<decltype(*element)>>());
            TaFBXCopyElement(*element, *to.back(), cornerSource, polygonSource);
        }
    };
    copyAll(mesh->m_normals, out->m_normals);
    copyAll(mesh->m_binormals, out->m_binormals);
    copyAll(mesh->m_tangents, out->m_tangents);
    copyAll(mesh->m_uvs, out->m_uvs);
    copyAll(mesh->m_colors, out->m_colors);
    copyAll(mesh->m_materials, out->m_materials);
    out->m_deformers = mesh->m_deformers;

    if (replace)
    {
        // Copy the list first: SetNodeAttribute edits the mesh's node list.
        std::vector<CTaFBXNode*> nodes;
        for (int i = 0; i < mesh->GetNodeCount(); ++i)
            nodes.push_back(mesh->GetNode(i));
        for (CTaFBXNode* node : nodes)
        {
            if (node->GetNodeAttribute() == mesh)
                node->SetNodeAttribute(out);
            else
            {
                for (int i = 1; i < node->GetNodeAttributeCount(); ++i)
                    if (node->GetNodeAttributeByIndex(i) == mesh)
                        node->AddNodeAttribute(out); // the old one stays in its slot
            }
        }
    }
    return out;
}
