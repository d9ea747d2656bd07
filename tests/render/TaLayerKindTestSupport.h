// Layer-object kinds for the rendering tests: what a kind must supply beyond
// its stand-in, answered with nothing, and a list of the calls the test
// kinds note.
#pragma once

#include <string>
#include <vector>

#include "core/TaId.h"
#include "math/TaVector2.h"
#include "scene/TaMovable.h"

namespace ta_render_test
{

using CallList = std::vector<std::string>;

// What a layer-object kind must supply beyond the stand-in, answered with
// nothing; the object leaves its layer when it goes.
template <class Kind>
class TTestKind : public Kind
{
public:
    TTestKind(const char* name, CallList* calls)
        : Kind(TAID::GetSingleton()->global, CTaIdentifier(name)), m_name(name), m_pCalls(calls)
    {
    }
    ~TTestKind() override { this->SetLayer(nullptr); }

    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->empty_identifier; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->empty_identifier; }
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override
    {
        center = CTaVector2(0.0f, 0.0f);
        extentX = extentY = 0.0f;
    }

protected:
    void Note(const std::string& call) const { m_pCalls->push_back(call + " " + m_name); }

    std::string m_name;
    CallList* m_pCalls;
};

}  // namespace ta_render_test
