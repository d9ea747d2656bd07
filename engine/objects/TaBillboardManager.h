// CTaBillboardManager: the process-wide manager of the billboards
// (objects/TaBillboard.h). Besides the kind's pools, names and files it
// keeps the current camera's right and up axes (Update, once a frame),
// draws the visible billboards farthest first as the 3D render-graph node's
// last step ("R3D:Billboards"), and draws them in their pick colours in the
// layer manager's pick pass.
//
// Visible means shown, not hidden and inside the current camera's frustum
// by a sphere around the world position with the drawn size's length as
// radius. The two per-pass lists are process-wide and only emptied between
// frames, so a steady scene draws without allocating; each texture
// billboard is one draw of four vertices from the stack. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "objects/TaBillboard.h"
#include "objects/TaObjectKind.h"

class CTaShader;

class CTaBillboardManager : public TTaObjectKindManager<CTaBillboardManager, CTaBillboard>
{
    friend class CTaSingleton<CTaBillboardManager>;

public:
    static const STaObjectKind KIND;

    CTaBillboardManager(const CTaBillboardManager&) = delete;
    CTaBillboardManager& operator=(const CTaBillboardManager&) = delete;

    // "billboard.fx" and its handles; OnPostRelease forgets them.
    void OnPreInitialize() override;
    void OnPostRelease() override;

    // A new billboard in the layer and the pool.
    CTaBillboard* CreateBillboard(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                  const CTaVector3& position, const CTaBillboard::EBillboardType& type,
                                  CTaTexture* texture, CTaStringTableEntry* entry, CTaFont* font,
                                  const CTaVector2& size, const EBlendFunction& blend,
                                  const CTaBillboard::EBillboardFacing& facing, bool zSorted,
                                  const CTaRGBA<float>& colour);
    // The same under the first free "billboard_autoNNN".
    CTaBillboard* CreateBillboardAutoName(const CTaIdentifier& pool, CTaLayer* layer, const CTaVector3& position,
                                          const CTaBillboard::EBillboardType& type, CTaTexture* texture,
                                          CTaStringTableEntry* entry, CTaFont* font, const CTaVector2& size,
                                          const EBlendFunction& blend, const CTaBillboard::EBillboardFacing& facing,
                                          bool zSorted, const CTaRGBA<float>& colour);
    // A copy under a new name (objects/TaObjectKind.h, CreateCopy).
    CTaBillboard* CreateBillboard(const CTaBillboard* source, const CTaIdentifier& name)
    {
        return CreateCopy(source, name);
    }
    // From a "billboard" node; null for another node or a failed read.
    CTaBillboard* CreateBillboard(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateFromNode(pool, node);
    }

    // The current camera's right and up axes (rows 0 and 1 of its inverse
    // view); (1, 0, 0) and (0, 0, 1) without a current camera.
    void Update();
    const CTaVector3& GetCameraRight() const { return m_cameraRight; }
    const CTaVector3& GetCameraUp() const { return m_cameraUp; }

    // Draws the visible billboards farthest first; nothing without a
    // current camera. Leaves the render state as the last billboard set it.
    void Render();
    // Draws the visible billboards in their pick colours (the drawn quad of
    // a texture billboard, with or without texture; the glyphs of a text
    // billboard), depth-tested as when drawn.
    void RenderPickBuffer();

    CTaShader* GetShader() const { return m_pShader; }
    // The billboards of the last Render and RenderPickBuffer, in the order
    // they were drawn (the editor's statistics and the tests read them).
    const CTaArray<CTaBillboard*>& GetLastRendered() const { return m_aRendered; }
    const CTaArray<CTaBillboard*>& GetLastPicked() const { return m_aPicked; }

protected:
    // Appends the visible billboards in drawing order (farthest first).
    void GetVisibleBillboardArraySorted(CTaArray<CTaBillboard*>& billboards) const;

private:
    CTaBillboardManager() = default;

    CTaVector3 m_cameraUp = CTaVector3(0.0f, 0.0f, 1.0f);
    CTaVector3 m_cameraRight = CTaVector3(1.0f, 0.0f, 0.0f);
    CTaShader* m_pShader = nullptr;
    const char* m_hWorldViewProj = nullptr;
    const char* m_hDiffuseMap = nullptr;
    const char* m_hFadeValue = nullptr;
    const char* m_hDefaultTechnique = nullptr;
    // The per-pass lists, emptied (never freed) between frames.
    CTaArray<CTaBillboard*> m_aRendered = CTaArray<CTaBillboard*>(16);
    CTaArray<CTaBillboard*> m_aPicked = CTaArray<CTaBillboard*>(16);
};
