// The fixture of the collision-data, controller and collision-manager tests:
// the collision fixture plus the controller, collision-data and
// navigation-mesh managers, and a collision manager that is cleared before
// and after every test so no test sees another's current data.
#pragma once

#include "TaCollisionTestSupport.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaNavigationMesh.h"

namespace ta_physics_test
{

class CollisionDataTest : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        Controllers()->Initialize();
        CTaNavigationMeshManager::GetInstance()->Initialize();
        Manager()->Release();
        Manager()->Resume();
    }
    void TearDown() override
    {
        Manager()->Release();
        Manager()->Resume();
        CTaNavigationMeshManager::GetInstance()->Release();
        Controllers()->Release();
        CollisionTest::TearDown();
    }

    static CTaCollisionCharacterControllerManager* Controllers()
    {
        return CTaCollisionCharacterControllerManager::GetInstance();
    }
    static CTaCollisionManager* Manager() { return CTaCollisionManager::GetInstance(); }

    CTaCollisionSegment* Wall(CTaVector2 p1, CTaVector2 p2, float radius = 0.0f, bool active = true)
    {
        CTaCollisionSegment* s = Segments()->CreateCollisionSegmentAutoName(Global(), p1, p2, radius);
        s->SetActive(active);
        return s;
    }
    CTaCollisionCharacterController* Body(CTaVector2 position, float radius)
    {
        return Controllers()->CreateCharacterControllerAutoName(Global(), position, radius, V(0, 0), 0.0f);
    }
    // Walls along x = 0 and y = 0 from 0 to 32: large, so they go to the
    // overflow lists, and they set the grids' rectangle to (0, 0)-(32, 32)
    // (segment cells of 1 × 1, controller cells of 4 × 4).
    void Frame()
    {
        Wall(V(0, 0), V(0, 32));
        Wall(V(0, 0), V(32, 0));
    }
    // A built data of "global", made current.
    CTaCollisionData& Current()
    {
        m_data.Build();
        Manager()->m_pCurrentCollisionData = &m_data;
        return m_data;
    }

    CTaCollisionData m_data;
};

} // namespace ta_physics_test
