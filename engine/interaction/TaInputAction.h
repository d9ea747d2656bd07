// CTaInputAction: a named group of input conditions ("jump", "fire") made for
// one device of one user; it is met when any of its conditions is true. The
// conditions belong to the input manager; the action only points at them.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"

class CTaInput;

class CTaInputAction
{
public:
    CTaInputAction() = default;
    explicit CTaInputAction(const CTaIdentifier& identifier) : m_identifier(identifier) {}
    virtual ~CTaInputAction() = default;

    void AddInput(CTaInput* input) { m_inputs.Add(input); }
    int32_t GetInputCount() const { return m_inputs.GetCount(); }
    CTaInput* GetInput(int32_t index) const { return m_inputs[index]; }
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }

private:
    CTaIdentifier m_identifier;
    CTaArray<CTaInput*> m_inputs;
};
