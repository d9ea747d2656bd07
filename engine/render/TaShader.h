// Shaders: effects (techniques of passes with named parameters) loaded as
// engine resources, and the manager that finds them.
//
// What is here so far is what the display driver calls: a shader's pass
// calls around a draw and its share of a device loss, and the manager's walk
// over its shaders on loss and reset. Loading, parameters and the look-up by
// name grow here with the resource side of the engine.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "platform/gpu/TaGpuEffect.h"

class CTaShader
{
public:
    explicit CTaShader(const CTaIdentifier& id);
    virtual ~CTaShader();
    CTaShader(const CTaShader&) = delete;
    CTaShader& operator=(const CTaShader&) = delete;

    const CTaIdentifier& GetIdentifier() const { return m_Identifier; }
    ITaGpuEffect* GetEffect() const { return m_pEffect; }

    // The effect's lost and reset calls; nothing without an effect.
    void OnDeviceLost();
    void OnDeviceReset();

    // Begins the current technique (the effect saves the device state and
    // End restores it) and returns its pass count; 0 without an effect.
    int Begin();
    void BeginPass(int index);
    void EndPass();
    void End();

    // Releases the effect.
    void ReleaseResource();

protected:
    CTaIdentifier m_Identifier;
    ITaGpuEffect* m_pEffect = nullptr;  // one reference, null until loaded
};

class CTaShaderManager : public CTaSingleton<CTaShaderManager>
{
    friend class CTaSingleton<CTaShaderManager>;

public:
    virtual ~CTaShaderManager() = default;

    // Lists a shader the manager walks on device loss and reset; the caller
    // keeps it and unlists it before deleting it.
    void AddShader(CTaShader* shader);
    void RemoveShader(CTaShader* shader);
    CTaShader* GetShader(int index) const { return m_Shaders[index]; }
    int GetShaderCount() const { return m_Shaders.GetCount(); }

    // Each listed shader (skipping nulls) in list order.
    void OnDeviceLost();
    void OnDeviceReset();

private:
    CTaShaderManager() : m_Shaders(16) {}
    CTaArray<CTaShader*> m_Shaders;
};
