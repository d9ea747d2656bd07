// TaFBXLayerElement.h -- the per-mesh data channels (normals, UVs, colours,
// material slots ...) and how their values map onto the mesh.
//
// An element holds a direct array of values and an index array. Its mapping
// mode says what one entry stands for (a control point, a polygon corner, a
// polygon, or the whole mesh); its reference mode says whether that entry is
// read from the direct array at the same position (direct) or through the
// index array (index, index-to-direct). Elements read from a file always map
// by control point, direct (the material element: by polygon, through the
// index array); tests build every other combination by hand.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

enum ETaFBXMappingMode : int32_t
{
    e_fbx_mapping_none = 0,
    e_fbx_mapping_by_control_point = 1,
    e_fbx_mapping_by_polygon_vertex = 2,
    e_fbx_mapping_by_polygon = 3,
    e_fbx_mapping_by_edge = 4,
    e_fbx_mapping_all_same = 5,
};

enum ETaFBXReferenceMode : int32_t
{
    e_fbx_reference_direct = 0,
    e_fbx_reference_index = 1,
    e_fbx_reference_index_to_direct = 2,
};

// A growable array whose GetAt leaves the output untouched for an index
// outside it, so a caller's starting value survives a bad index.
template <class T>
class CTaFBXLayerElementArray
{
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // False, value untouched, when index is outside [0, count).
    bool GetAt(int index, T& value) const
    {
        if (index < 0 || index >= GetCount())
            return false;
        value = m_items[static_cast<size_t>(index)];
        return true;
    }
    void SetAt(int index, const T& value)
    {
        if (index >= 0 && index < GetCount())
            m_items[static_cast<size_t>(index)] = value;
    }
    int Add(const T& value)
    {
        m_items.push_back(value);
        return GetCount() - 1;
    }
    // New entries are value-initialised.
    void Resize(int count) { m_items.resize(count > 0 ? static_cast<size_t>(count) : 0); }
    void Reserve(int count) { m_items.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
    void Clear() { m_items.clear(); }
    const T* GetData() const { return m_items.data(); }
    T* GetData() { return m_items.data(); }

private:
    std::vector<T> m_items;
};

template <class T>
class CTaFBXLayerElement
{
public:
    ETaFBXMappingMode GetMappingMode() const { return m_mapping; }
    void SetMappingMode(ETaFBXMappingMode mode) { m_mapping = mode; }
    ETaFBXReferenceMode GetReferenceMode() const { return m_reference; }
    void SetReferenceMode(ETaFBXReferenceMode mode) { m_reference = mode; }
    const char* GetName() const { return m_name.c_str(); }
    void SetName(const char* name) { m_name = name ? name : ""; }

    CTaFBXLayerElementArray<T>& GetDirectArray() { return m_direct; }
    const CTaFBXLayerElementArray<T>& GetDirectArray() const { return m_direct; }
    CTaFBXLayerElementArray<int>& GetIndexArray() { return m_index; }
    const CTaFBXLayerElementArray<int>& GetIndexArray() const { return m_index; }

private:
    ETaFBXMappingMode m_mapping = e_fbx_mapping_by_control_point;
    ETaFBXReferenceMode m_reference = e_fbx_reference_direct;
    std::string m_name;
    CTaFBXLayerElementArray<T> m_direct;
    CTaFBXLayerElementArray<int> m_index;
};

typedef CTaFBXLayerElement<CTaFBXVector4> CTaFBXLayerElementNormal;
typedef CTaFBXLayerElement<CTaFBXVector4> CTaFBXLayerElementBinormal;
typedef CTaFBXLayerElement<CTaFBXVector4> CTaFBXLayerElementTangent;
typedef CTaFBXLayerElement<STaFBXVector2> CTaFBXLayerElementUV;
typedef CTaFBXLayerElement<STaFBXColor> CTaFBXLayerElementVertexColor;
// Material slots: only the index array is used; entry p (or entry 0 when all
// polygons share one) is the node's material slot of polygon p.
typedef CTaFBXLayerElement<int> CTaFBXLayerElementMaterial;
