// CAsciiFbxWriter: writes small FBX 7.4 scenes in the ASCII form, for the
// tests of the FBX importers and for the sample project's scenes. It knows
// the few records the importers read: models (meshes, skeleton limbs, nulls)
// with their local translation, mesh geometry (control points, polygons,
// normals and UVs by polygon corner, one material slot per polygon),
// materials with a diffuse colour, file textures connected to a material's
// property, and skins (one cluster per bone with its
// control points, weights and bind matrices).
//
// Ids are handed out from 1000 on; the text is built in memory by Text().
// Matrices are written row by row as 16 numbers (translation in the last
// row), the order FBX files store them in.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ta_fbx_test
{

struct SAsciiFbxVector3
{
    double X = 0.0, Y = 0.0, Z = 0.0;
};

class CAsciiFbxWriter
{
public:
    enum EModelKind
    {
        e_model_mesh,
        e_model_limb,
        e_model_null,
    };

    typedef SAsciiFbxVector3 SVector3;

    // A model under parent (0: the scene's root); returns its id.
    int64_t AddModel(const std::string& name, EModelKind kind, int64_t parent, const SVector3& translation = {})
    {
        SModel model;
        model.Id = NextId();
        model.Name = name;
        model.Kind = kind;
        model.Parent = parent;
        model.Translation = translation;
        m_models.push_back(model);
        if (kind != e_model_mesh)
        {
            SAttribute attribute;
            attribute.Id = NextId();
            attribute.Model = model.Id;
            attribute.Name = name;
            attribute.Kind = kind;
            m_attributes.push_back(attribute);
        }
        return model.Id;
    }

    // Geometry of a mesh model: control points, polygons (control point
    // numbers), one normal and one UV per polygon corner (in polygon order;
    // either may be empty) and one material slot per polygon (empty: all 0).
    void SetGeometry(int64_t model, const std::vector<SVector3>& points, const std::vector<std::vector<int>>& polygons,
                     const std::vector<SVector3>& normals, const std::vector<std::pair<double, double>>& uvs,
                     const std::vector<int>& slots = {})
    {
        SGeometry geometry;
        geometry.Id = NextId();
        geometry.Model = model;
        geometry.Points = points;
        geometry.Polygons = polygons;
        geometry.Normals = normals;
        geometry.UVs = uvs;
        geometry.Slots = slots;
        m_geometries.push_back(geometry);
    }

    // A material connected to the model (its next slot); returns its id.
    int64_t AddMaterial(int64_t model, const std::string& name, const SVector3& diffuse = {0.8, 0.8, 0.8})
    {
        SMaterial material;
        material.Id = NextId();
        material.Model = model;
        material.Name = name;
        material.Diffuse = diffuse;
        m_materials.push_back(material);
        return material.Id;
    }

    // A file texture connected to the material's property (e.g.
    // "DiffuseColor"); the file name is written as both the absolute and the
    // relative name, so a relative name is read next to the scene. Returns
    // its id.
    int64_t AddTexture(int64_t material, const std::string& property, const std::string& name,
                       const std::string& fileName)
    {
        STexture texture;
        texture.Id = NextId();
        texture.Material = material;
        texture.Property = property;
        texture.Name = name;
        texture.FileName = fileName;
        m_textures.push_back(texture);
        return texture.Id;
    }

    // A cluster of the mesh model's skin (made on first use) linking the bone
    // model, bound with the mesh's and the bone's global positions.
    // TransformLink is the bone's bind matrix; Transform is written as the
    // common exporters write it and the reader takes it: the bone's bind
    // matrix inverted times the mesh's (a translation by mesh - bone here).
    void AddCluster(int64_t mesh, int64_t bone, const std::vector<int>& points, const std::vector<double>& weights,
                    const SVector3& meshTranslation, const SVector3& boneTranslation)
    {
        if (SkinIdOf(mesh) == 0)
            m_skins.emplace_back(mesh, NextId());
        SCluster cluster;
        cluster.Id = NextId();
        cluster.Mesh = mesh;
        cluster.Bone = bone;
        cluster.Points = points;
        cluster.Weights = weights;
        cluster.MeshTranslation = meshTranslation;
        cluster.BoneTranslation = boneTranslation;
        m_clusters.push_back(cluster);
    }

    std::string Text() const
    {
        std::ostringstream out;
        out.precision(9);
        out << "; FBX 7.4.0 project file\n"
               "; Written by the tests' ASCII FBX writer\n"
               "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n\tCreator: \"Talvo tests\"\n}\n"
               "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n"
               "\t\tP: \"UpAxis\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"UpAxisSign\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"FrontAxis\", \"int\", \"Integer\", \"\",2\n"
               "\t\tP: \"FrontAxisSign\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"CoordAxis\", \"int\", \"Integer\", \"\",0\n"
               "\t\tP: \"CoordAxisSign\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"OriginalUpAxis\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"OriginalUpAxisSign\", \"int\", \"Integer\", \"\",1\n"
               "\t\tP: \"UnitScaleFactor\", \"double\", \"Number\", \"\",1\n"
               "\t}\n}\n";
        out << "Objects:  {\n";
        for (const SAttribute& attribute : m_attributes)
        {
            const bool limb = attribute.Kind == e_model_limb;
            out << "\tNodeAttribute: " << attribute.Id << ", \"NodeAttribute::" << attribute.Name << "\", \""
                << (limb ? "LimbNode" : "Null") << "\" {\n\t\tTypeFlags: \"" << (limb ? "Skeleton" : "Null")
                << "\"\n\t}\n";
        }
        for (const SGeometry& geometry : m_geometries)
            WriteGeometry(out, geometry);
        for (const SModel& model : m_models)
        {
            const char* kind = model.Kind == e_model_mesh ? "Mesh" : (model.Kind == e_model_limb ? "LimbNode" : "Null");
            out << "\tModel: " << model.Id << ", \"Model::" << model.Name << "\", \"" << kind << "\" {\n"
                << "\t\tVersion: 232\n\t\tProperties70:  {\n"
                << "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," << model.Translation.X << ","
                << model.Translation.Y << "," << model.Translation.Z << "\n\t\t}\n\t\tShading: T\n\t\tCulling: "
                << "\"CullingOff\"\n\t}\n";
        }
        for (const SMaterial& material : m_materials)
        {
            out << "\tMaterial: " << material.Id << ", \"Material::" << material.Name << "\", \"\" {\n"
                << "\t\tVersion: 102\n\t\tShadingModel: \"lambert\"\n\t\tMultiLayer: 0\n\t\tProperties70:  {\n"
                << "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\"," << material.Diffuse.X << ","
                << material.Diffuse.Y << "," << material.Diffuse.Z << "\n\t\t}\n\t}\n";
        }
        for (const STexture& texture : m_textures)
        {
            out << "\tTexture: " << texture.Id << ", \"Texture::" << texture.Name << "\", \"\" {\n"
                << "\t\tType: \"TextureVideoClip\"\n\t\tVersion: 202\n\t\tTextureName: \"Texture::" << texture.Name
                << "\"\n\t\tMedia: \"Video::" << texture.Name << "\"\n\t\tFileName: \"" << texture.FileName
                << "\"\n\t\tRelativeFilename: \"" << texture.FileName << "\"\n\t}\n";
        }
        for (const SGeometry& geometry : m_geometries)
        {
            if (SkinIdOf(geometry.Model) != 0)
            {
                out << "\tDeformer: " << SkinIdOf(geometry.Model) << ", \"Deformer::Skin\", \"Skin\" {\n"
                    << "\t\tVersion: 101\n\t\tLink_DeformAcuracy: 50\n\t}\n";
            }
        }
        for (const SCluster& cluster : m_clusters)
        {
            out << "\tDeformer: " << cluster.Id << ", \"SubDeformer::" << ModelName(cluster.Bone)
                << "\", \"Cluster\" {\n\t\tVersion: 100\n\t\tUserData: \"\", \"\"\n";
            WriteArray(out, "Indexes", cluster.Points);
            WriteArray(out, "Weights", cluster.Weights);
            const SVector3 relative{cluster.MeshTranslation.X - cluster.BoneTranslation.X,
                                    cluster.MeshTranslation.Y - cluster.BoneTranslation.Y,
                                    cluster.MeshTranslation.Z - cluster.BoneTranslation.Z};
            WriteArray(out, "Transform", Translation(relative));
            WriteArray(out, "TransformLink", Translation(cluster.BoneTranslation));
            out << "\t}\n";
        }
        out << "}\n";

        out << "Connections:  {\n";
        for (const SModel& model : m_models)
            out << "\tC: \"OO\"," << model.Id << "," << model.Parent << "\n";
        for (const SAttribute& attribute : m_attributes)
            out << "\tC: \"OO\"," << attribute.Id << "," << attribute.Model << "\n";
        for (const SGeometry& geometry : m_geometries)
        {
            out << "\tC: \"OO\"," << geometry.Id << "," << geometry.Model << "\n";
            if (SkinIdOf(geometry.Model) != 0)
                out << "\tC: \"OO\"," << SkinIdOf(geometry.Model) << "," << geometry.Id << "\n";
        }
        for (const SMaterial& material : m_materials)
            out << "\tC: \"OO\"," << material.Id << "," << material.Model << "\n";
        for (const STexture& texture : m_textures)
            out << "\tC: \"OP\"," << texture.Id << "," << texture.Material << ", \"" << texture.Property << "\"\n";
        for (const SCluster& cluster : m_clusters)
        {
            out << "\tC: \"OO\"," << cluster.Id << "," << SkinIdOf(cluster.Mesh) << "\n";
            out << "\tC: \"OO\"," << cluster.Bone << "," << cluster.Id << "\n";
        }
        out << "}\n";
        return out.str();
    }

private:
    struct SModel
    {
        int64_t Id = 0;
        std::string Name;
        EModelKind Kind = e_model_null;
        int64_t Parent = 0;
        SVector3 Translation;
    };
    struct SAttribute
    {
        int64_t Id = 0;
        int64_t Model = 0;
        std::string Name;
        EModelKind Kind = e_model_null;
    };
    struct SGeometry
    {
        int64_t Id = 0;
        int64_t Model = 0;
        std::vector<SVector3> Points;
        std::vector<std::vector<int>> Polygons;
        std::vector<SVector3> Normals;
        std::vector<std::pair<double, double>> UVs;
        std::vector<int> Slots;
    };
    struct SMaterial
    {
        int64_t Id = 0;
        int64_t Model = 0;
        std::string Name;
        SVector3 Diffuse;
    };
    struct STexture
    {
        int64_t Id = 0;
        int64_t Material = 0;
        std::string Property;
        std::string Name;
        std::string FileName;
    };
    struct SCluster
    {
        int64_t Id = 0;
        int64_t Mesh = 0;
        int64_t Bone = 0;
        std::vector<int> Points;
        std::vector<double> Weights;
        SVector3 MeshTranslation;
        SVector3 BoneTranslation;
    };

    int64_t NextId() { return m_nextId++; }

    // The skin of a mesh model, 0 when the model has no cluster.
    int64_t SkinIdOf(int64_t mesh) const
    {
        for (const auto& skin : m_skins)
        {
            if (skin.first == mesh)
                return skin.second;
        }
        return 0;
    }

    std::string ModelName(int64_t id) const
    {
        for (const SModel& model : m_models)
        {
            if (model.Id == id)
                return model.Name;
        }
        return std::string();
    }

    static std::vector<double> Translation(const SVector3& t)
    {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.X, t.Y, t.Z, 1};
    }

    template <class T>
    static void WriteArray(std::ostringstream& out, const char* name, const std::vector<T>& values, int tabs = 2)
    {
        const std::string indent(static_cast<size_t>(tabs), '\t');
        out << indent << name << ": *" << values.size() << " {\n" << indent << "\ta: ";
        for (size_t i = 0; i < values.size(); ++i)
            out << (i ? "," : "") << values[i];
        out << "\n" << indent << "}\n";
    }

    static void WriteGeometry(std::ostringstream& out, const SGeometry& geometry)
    {
        out << "\tGeometry: " << geometry.Id << ", \"Geometry::\", \"Mesh\" {\n";
        std::vector<double> points;
        for (const SVector3& p : geometry.Points)
            points.insert(points.end(), {p.X, p.Y, p.Z});
        WriteArray(out, "Vertices", points);
        // The last corner of each polygon is stored as -(index + 1).
        std::vector<int> corners;
        for (const std::vector<int>& polygon : geometry.Polygons)
        {
            for (size_t i = 0; i < polygon.size(); ++i)
                corners.push_back(i + 1 == polygon.size() ? -polygon[i] - 1 : polygon[i]);
        }
        WriteArray(out, "PolygonVertexIndex", corners);
        out << "\t\tGeometryVersion: 124\n";
        if (!geometry.Normals.empty())
        {
            out << "\t\tLayerElementNormal: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
                   "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"Direct\"\n";
            std::vector<double> normals;
            for (const SVector3& n : geometry.Normals)
                normals.insert(normals.end(), {n.X, n.Y, n.Z});
            WriteArray(out, "Normals", normals, 3);
            out << "\t\t}\n";
        }
        if (!geometry.UVs.empty())
        {
            out << "\t\tLayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"UVMap\"\n"
                   "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
                   "\t\t\tReferenceInformationType: \"IndexToDirect\"\n";
            std::vector<double> uvs;
            std::vector<int> indices;
            for (size_t i = 0; i < geometry.UVs.size(); ++i)
            {
                uvs.insert(uvs.end(), {geometry.UVs[i].first, geometry.UVs[i].second});
                indices.push_back(static_cast<int>(i));
            }
            WriteArray(out, "UV", uvs, 3);
            WriteArray(out, "UVIndex", indices, 3);
            out << "\t\t}\n";
        }
        std::vector<int> slots = geometry.Slots;
        if (slots.empty())
            slots.assign(geometry.Polygons.size(), 0);
        out << "\t\tLayerElementMaterial: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
               "\t\t\tMappingInformationType: \"ByPolygon\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n";
        WriteArray(out, "Materials", slots, 3);
        out << "\t\t}\n";
        out << "\t\tLayer: 0 {\n\t\t\tVersion: 100\n";
        if (!geometry.Normals.empty())
            out << "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementNormal\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n";
        if (!geometry.UVs.empty())
            out << "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n";
        out << "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementMaterial\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n";
        out << "\t\t}\n\t}\n";
    }

    int64_t m_nextId = 1000;
    std::vector<SModel> m_models;
    std::vector<SAttribute> m_attributes;
    std::vector<SGeometry> m_geometries;
    std::vector<SMaterial> m_materials;
    std::vector<STexture> m_textures;
    std::vector<SCluster> m_clusters;
    std::vector<std::pair<int64_t, int64_t>> m_skins; // mesh model, skin deformer
};

} // namespace ta_fbx_test
