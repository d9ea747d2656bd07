// Test kinds of the scene-model tests: a movable whose type and manager are
// given, that records its change notifications and counts its deletions, and
// a pooled object manager of such movables.
#pragma once

#include "core/TaId.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerObject.h"
#include "scene/TaMovable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ta_scene_test
{

// A movable of a test kind.
class CTestMovable : public CTaMovable
{
public:
    CTestMovable(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& type,
                 const CTaIdentifier& manager, ETaAxisFlags flags = e_axis_xyz, bool point = false,
                 int* deletions = nullptr)
        : CTaMovable(pool, name, flags), m_type(type), m_manager(manager), m_bPoint(point), m_pDeletions(deletions)
    {
    }
    CTestMovable(const CTestMovable& other)
        : CTaMovable(other), m_type(other.m_type), m_manager(other.m_manager), m_bPoint(other.m_bPoint),
          m_pDeletions(other.m_pDeletions)
    {
    }
    ~CTestMovable() override
    {
        if (m_pDeletions)
            ++*m_pDeletions;
    }

    const CTaIdentifier& GetTypeIdentifier() const override { return m_type; }
    const CTaIdentifier& GetManagerIdentifier() const override { return m_manager; }
    bool IsPoint() const override { return m_bPoint; }
    bool CanSerializeItSelf() const override { return true; }
    CTaObject* Copy(const CTaIdentifier& name) const override
    {
        CTestMovable* copy = new CTestMovable(*this);
        if (name != TAID::GetSingleton()->empty_identifier)
            copy->SetIdentifier(name);
        copy->DuplicateDataSets(*this);
        return copy;
    }
    CTaObject* Duplicate() const override { return FinishDuplicate(new CTestMovable(*this)); }
    void UpdateCallBack(EUpdateType type) override
    {
        CTaMovable::UpdateCallBack(type);
        m_callbacks.push_back(type);
    }

    std::vector<int> m_callbacks;

private:
    CTaIdentifier m_type;
    CTaIdentifier m_manager;
    bool m_bPoint;
    int* m_pDeletions;
};

// The manager of one test kind; CreateObject names the object by its node,
// adds it to the pool and reads it, as the engine's kinds do.
class CTestMovableManager : public CTaPooledObjectManager
{
public:
    CTestMovableManager(const char* identifier, const char* type, bool points = false)
        : CTaPooledObjectManager(CTaIdentifier(identifier)), m_type(type), m_bPoints(points)
    {
    }
    ~CTestMovableManager() override
    {
        if (CTaPooledObjectManagerManager::GetInstance()->FindManager(GetIdentifier()) == this)
            Release();
    }

    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    const CTaIdentifier& GetManagedTypeIdentifier() const override { return m_type; }
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        TTaString<char> name;
        if (node)
        {
            name = node->GetAttributeValueAsString(TAID::GetSingleton()->name);
            name.ToLower();
        }
        CTestMovable* object = Make(name.GetText(), pool);
        if (node)
            object->SerializeFrom(node);
        return object;
    }

    // A new object of the kind, in the pool.
    CTestMovable* Make(const char* name, const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        CTestMovable* object = new CTestMovable(pool, CTaIdentifier(name), m_type, GetIdentifier(), e_axis_xyz,
                                                m_bPoints, &m_deletions);
        AddObject(pool, object);
        return object;
    }

    int m_deletions = 0;

private:
    CTaIdentifier m_type;
    bool m_bPoints;
};

// A layer object of a test kind: its 2D bounds are its world position with
// fixed half extents.
class CTestLayerObject : public CTaLayerObject
{
public:
    CTestLayerObject(const CTaIdentifier& pool, const CTaIdentifier& name, EType kind,
                     const CTaIdentifier& manager = CTaIdentifier(), int* deletions = nullptr)
        : CTaLayerObject(pool, name, kind, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), e_axis_xyz,
                         CTaVector3(), CTaEulerAngles(), CTaVector3(1.0f, 1.0f, 1.0f)),
          m_manager(manager), m_pDeletions(deletions)
    {
    }
    CTestLayerObject(const CTestLayerObject& other)
        : CTaLayerObject(other), m_extentX(other.m_extentX), m_extentY(other.m_extentY),
          m_manager(other.m_manager), m_pDeletions(other.m_pDeletions)
    {
    }
    ~CTestLayerObject() override
    {
        if (m_pDeletions)
            ++*m_pDeletions;
    }

    const CTaIdentifier& GetTypeIdentifier() const override
    {
        static const CTaIdentifier s_type("test_layer_object");
        return s_type;
    }
    const CTaIdentifier& GetManagerIdentifier() const override { return m_manager; }
    CTaObject* Copy(const CTaIdentifier& name) const override
    {
        CTestLayerObject* copy = new CTestLayerObject(*this);
        if (name != TAID::GetSingleton()->empty_identifier)
            copy->SetIdentifier(name);
        copy->DuplicateDataSets(*this);
        return copy;
    }
    CTaObject* Duplicate() const override { return FinishDuplicate(new CTestLayerObject(*this)); }
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override
    {
        center = GetWorldPosition2();
        extentX = m_extentX;
        extentY = m_extentY;
    }

    float m_extentX = 1.0f;
    float m_extentY = 2.0f;

private:
    CTaIdentifier m_manager;
    int* m_pDeletions;
};

// A node on the stack that deletes its subtree when it goes (a plain node
// owns its children but leaves them to Empty).
class CTestNode : public CTaScriptTreeNode
{
public:
    explicit CTestNode(const CTaIdentifier& identifier) : CTaScriptTreeNode(identifier) {}
    ~CTestNode() override { Empty(); }
};

// Every scene test starts and ends with an empty registry and "global" on top.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    }
    void TearDown() override { Registry()->Release(); }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
};

// Element-wise comparison of two matrices within a tolerance scaled by the
// size of the elements.
inline ::testing::AssertionResult MatrixNear(const CTaMatrix44& a, const CTaMatrix44& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        const float scale = std::fmax(1.0f, std::fmax(std::fabs(a.m[i]), std::fabs(b.m[i])));
        if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << a.m[i] << " vs " << b.m[i] << " (tolerance " << tolerance << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixEqual(const CTaMatrix44& a, const CTaMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(a.m[i] == b.m[i]))
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult VectorEqual(const CTaVector3& a, const CTaVector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

} // namespace ta_scene_test
