// Shaders: effects (techniques of passes over GLSL programs, with named
// parameters, in the engine's ".glfx" text) loaded as engine resources, and
// the manager that registers the project's compiled effect files and finds
// them by identifier.
//
// A file "<name>.fxb" of the shader folder registers as "<name>.fx" and is
// loaded on its first look-up. Loading builds the effect on the display
// driver's device and checks that every technique's programs link; a shader
// whose load failed stays registered without an effect, and every operation
// on it then does nothing (Begin gives 0 passes).
//
// The screen variables SCREENW, SCREENH, HALFSCREENW, HALFSCREENH (floats)
// and SCREEN_SIZE (w, h, 1/w, 1/h) are set from the display window's size
// into every effect that declares them, when FindShader loads it and by every
// CommitChanges. Parameter values live in the effect (CPU memory). Main
// thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "platform/gpu/TaGpuEffect.h"

class CTaBaseTexture;

class CTaShader : public CTaResource
{
public:
    // The stage a parameter is asked for; the look-up does not depend on it.
    enum EShaderStage : int32_t
    {
        e_shader_stage_vertex = 0,
        e_shader_stage_pixel = 1,
    };

    explicit CTaShader(const CTaIdentifier& id);
    ~CTaShader() override;

    // ---- resource ----

    // Builds the effect from the file's .glfx text and checks every technique
    // in index order; false (no effect kept) when the text does not build or
    // a technique cannot run.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    // Releases the effect.
    void ReleaseResource() override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // Both 0: the effect's values are small and its programs belong to the device.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_shader; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_shader); }

    // The identifier is that of "standard.fx".
    bool IsStandard() const { return m_bStandard; }
    ITaGpuEffect* GetEffect() const { return m_pEffect; }

    // The effect's lost and reset calls.
    void OnDeviceLost();
    void OnDeviceReset();

    // ---- handles (null when absent or without an effect) ----

    const char* GetParameterHandle(const char* name, EShaderStage stage = e_shader_stage_vertex) const;
    const char* GetTechniqueHandle(const char* name) const;
    const char* GetTechniqueByIndex(unsigned index) const;

    // ---- setters: a handle from the getters above, or the parameter's name ----

    void SetBool(const char* handle, int value);
    void SetBoolArray(const char* handle, const int* values, int count);
    void SetInt(const char* handle, int value);
    void SetIntArray(const char* handle, const int* values, int count);
    void SetFloat(const char* handle, float value);
    void SetFloatArray(const char* handle, const float* values, int count);
    void SetVector(const char* handle, const CTaVector4& value);
    void SetVector(const char* handle, const CTaRGBA<float>& value);
    void SetVector(const char* handle, const CTaVector3& value);
    void SetVector(const char* handle, const CTaRGB<float>& value);
    void SetVector(const char* handle, const CTaVector2& value);
    void SetVectorArray(const char* handle, const CTaVector4* values, int count);
    // The matrix as the engine keeps it (row-major).
    void SetMatrix(const char* handle, const CTaMatrix44* matrix);
    // These three do nothing.
    void SetMatrixArray(const char* handle, const CTaMatrix44* matrices, int count);
    void SetMatrixTransposeArray(const char* handle, const CTaMatrix44* matrices, int count);
    void SetMatrixTranspose(const char* handle, const CTaMatrix44* matrix);
    // A null texture leaves the parameter as it was; the bool has no effect.
    void SetTextureRef(const char* handle, ITaGpuTexture* texture, bool unused);
    void SetTextureRef(const char* handle, ITaGpuTexture* texture);
    void SetTextureRef(const char* handle, CTaBaseTexture* texture);

    // ---- drawing ----

    void SetTechnique(const char* handle);
    // Begins the current technique (the effect saves the device state and
    // End restores it) and returns its pass count; 0 without an effect.
    int Begin();
    void BeginPass(int index);
    void EndPass();
    void End();
    // The screen variables, then the commit of changes made inside a pass.
    void CommitChanges();
    // Sets the screen variables the effect declares.
    void SetDefaultVariables();

protected:
    // Uploads parameter changes made inside a pass.
    void CommitChangesInternal();

    bool m_bStandard = false;
    ITaGpuEffect* m_pEffect = nullptr;  // one reference; null until loaded and after release
};

class CTaShaderManager : public CTaResourceManager<CTaShader, CTaShaderManager>,
                         public CTaSingleton<CTaShaderManager>
{
    friend class CTaSingleton<CTaShaderManager>;

public:
    ~CTaShaderManager() override = default;

    // Takes the identifier "resource_type_shader", registers with the
    // resource-manager manager and registers one unloaded shader per ".fxb"
    // file of the folder and its sub-folders. Shaders come from loose files
    // only: the big-file path and the flag have no effect.
    void Initialize(const TTaString<char>& shaderFolder, const TTaString<char>& bigFilePath, bool unused);
    // An unloaded shader named after the file: its name without folder and
    // extension, followed by ".fx".
    static CTaShader* CreateEmptyObject(const TTaString<char>& fileName);

    // A loaded shader as it is; a registered one loaded (and given the screen
    // variables); otherwise "Missing shader: <name>" is logged and names
    // beginning with "entity_" fall back to "entity_standard.fx", others give
    // null.
    CTaShader* FindShader(const CTaIdentifier& id);
    CTaShader* GetShader(int index) const { return Get(index); }
    int GetShaderCount() const { return GetCount(); }

    // Each registered shader's effect, in registration order.
    void OnDeviceLost();
    void OnDeviceReset();

private:
    CTaShaderManager() = default;
};
