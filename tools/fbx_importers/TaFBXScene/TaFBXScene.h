// TaFBXScene.h -- CTaFBXScene, one loaded (or hand-built) FBX scene, with its
// global settings (CTaFBXGlobalSettings) and animation stacks.
//
// The scene owns every node, attribute, material, texture and deformer made on
// it; they all go with Clear or Destroy. Its root node always exists and has
// no attribute.
//
// Global settings read from a file: the axis system is the file's
// UpAxis/FrontAxis/CoordAxis settings with their signs. The original up axis is
// the file's OriginalUpAxis; files that do not record one (it is -1 or missing,
// as with many exporters) report their current up axis instead, so that asking
// for a conversion never turns a scene on its side.
//
// Animation stacks are the file's animation takes as the reader keeps them:
// a name and a local time span starting at 0, and one animation layer with
// the stack's curves (see TaFBXAnimation.h).
#pragma once

#include "TaFBXScene/TaFBXAnimation.h"
#include "TaFBXScene/TaFBXAxisSystem.h"
#include "TaFBXScene/TaFBXObject.h"

#include <memory>
#include <string>
#include <vector>

class CTaFBXFileTexture;
class CTaFBXManager;
class CTaFBXNode;
class CTaFBXSurfaceMaterial;

class CTaFBXGlobalSettings
{
public:
    const CTaFBXAxisSystem& GetAxisSystem() const { return m_axisSystem; }
    void SetAxisSystem(const CTaFBXAxisSystem& axisSystem) { m_axisSystem = axisSystem; }
    // 0 X, 1 Y, 2 Z (see the header comment); 1 for a scene built in memory.
    int GetOriginalUpAxis() const { return m_originalUpAxis; }
    void SetOriginalUpAxis(int axis) { m_originalUpAxis = axis; }
    int GetOriginalUpAxisSign() const { return m_originalUpAxisSign; }
    void SetOriginalUpAxisSign(int sign) { m_originalUpAxisSign = sign; }
    // Centimetres per scene unit (1 for a scene built in memory).
    double GetUnitScaleFactor() const { return m_unitScaleFactor; }
    void SetUnitScaleFactor(double factor) { m_unitScaleFactor = factor; }

private:
    CTaFBXAxisSystem m_axisSystem;
    int m_originalUpAxis = 1;
    int m_originalUpAxisSign = 1;
    double m_unitScaleFactor = 1.0;
};

struct STaFBXAnimStack
{
    std::string Name;
    STaFBXTimeSpan LocalTimeSpan;
};

class CTaFBXScene : public CTaFBXObject
{
public:
    static CTaFBXScene* Create(CTaFBXManager* manager, const char* name);
    // Deletes the scene and everything on it.
    void Destroy();

    CTaFBXManager* GetFbxManager() const { return m_pManager; }
    CTaFBXNode* GetRootNode() const { return m_pRoot; }
    CTaFBXGlobalSettings& GetGlobalSettings() { return m_globalSettings; }
    const CTaFBXGlobalSettings& GetGlobalSettings() const { return m_globalSettings; }

    // Deletes every object of the scene and starts again with a fresh root
    // named "RootNode" and default settings.
    void Clear();

    // Every node, the root first, in creation order.
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    CTaFBXNode* GetNode(int index) const;
    // The first node of that name in creation order, or null.
    CTaFBXNode* FindNodeByName(const char* name) const;
    int GetMaterialCount() const { return static_cast<int>(m_materials.size()); }
    CTaFBXSurfaceMaterial* GetMaterial(int index) const;
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }
    CTaFBXFileTexture* GetTexture(int index) const;

    int GetAnimStackCount() const { return static_cast<int>(m_animStacks.size()); }
    const STaFBXAnimStack* GetAnimStack(int index) const;
    // Appends a stack with one empty layer, named "BaseLayer"; returns the layer.
    CTaFBXAnimLayer* AddAnimStack(const STaFBXAnimStack& stack);
    // The layer of a stack (each stack has exactly one), or null.
    CTaFBXAnimLayer* GetAnimLayer(int stackIndex) const;

    // Takes ownership of an object made for this scene (the classes' Create).
    CTaFBXObject* Adopt(CTaFBXObject* object);
    // Registration of the kinds the scene lists (Create calls these).
    void RegisterNode(CTaFBXNode* node) { m_nodes.push_back(node); }
    void RegisterMaterial(CTaFBXSurfaceMaterial* material) { m_materials.push_back(material); }
    void RegisterTexture(CTaFBXFileTexture* texture) { m_textures.push_back(texture); }

private:
    CTaFBXScene(CTaFBXManager* manager, const char* name);
    ~CTaFBXScene() override;
    friend class CTaFBXManager;

    void MakeRoot();

    CTaFBXManager* m_pManager;
    CTaFBXNode* m_pRoot = nullptr;
    CTaFBXGlobalSettings m_globalSettings;
    std::vector<std::unique_ptr<CTaFBXObject>> m_objects;
    std::vector<CTaFBXNode*> m_nodes;
    std::vector<CTaFBXSurfaceMaterial*> m_materials;
    std::vector<CTaFBXFileTexture*> m_textures;
    std::vector<STaFBXAnimStack> m_animStacks;
    std::vector<std::unique_ptr<CTaFBXAnimLayer>> m_animLayers;
};
