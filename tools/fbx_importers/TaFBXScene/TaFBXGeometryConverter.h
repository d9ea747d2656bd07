// TaFBXGeometryConverter.h -- CTaFBXGeometryConverter: triangulation of meshes.
//
// Triangulate makes a new mesh of triangles on the same scene: each convex
// polygon becomes a fan from its first corner (corners 0, k, k + 1), polygons
// of fewer than three corners are dropped. Control points, deformers and
// elements that map by control point or to the whole mesh are copied; elements
// that map by polygon corner or by polygon are re-laid for the new corners and
// triangles (direct values, or index entries, follow their corner). Elements
// that map by edge cannot follow and are dropped.
#pragma once

#include "TaFBXScene/TaFBXObject.h"

class CTaFBXManager;
class CTaFBXMesh;
class CTaFBXNodeAttribute;

class CTaFBXGeometryConverter : public CTaFBXObject
{
public:
    static CTaFBXGeometryConverter* Create(CTaFBXManager* manager, const char* name);

    // The triangulated mesh, or null when the attribute is not a mesh. With
    // replace, every node that carried the mesh carries the new one instead.
    // The legacy flag chooses no other algorithm here.
    CTaFBXNodeAttribute* Triangulate(CTaFBXNodeAttribute* attribute, bool replace, bool legacy = false);
    // The same for one mesh, never null for a mesh.
    CTaFBXMesh* TriangulateMesh(const CTaFBXMesh* mesh, bool replace);

private:
    explicit CTaFBXGeometryConverter(const char* name) : CTaFBXObject(name) {}
};
