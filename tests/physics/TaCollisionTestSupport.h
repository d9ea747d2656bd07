// The fixture of the collision tests: the object kinds' fixture plus the
// segment and shape managers, started after the point manager so that their
// point kinds are in its tables, and released before it.
#pragma once

#include "objects/TaObjectsTestSupport.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaGlobalSettings.h"

namespace ta_physics_test
{
using namespace ta_objects_test;

class CollisionTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Segments()->Initialize();
        Shapes()->Initialize();
        m_bDebugInfo = CTaGlobalSettings::GetInstance()->IsShowDebugInfo();
    }
    void TearDown() override
    {
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(m_bDebugInfo);
        Shapes()->Release();
        Segments()->Release();
        ObjectsTest::TearDown();
    }

    static CTaCollisionSegmentManager* Segments() { return CTaCollisionSegmentManager::GetInstance(); }
    static CTaCollisionShapeManager* Shapes() { return CTaCollisionShapeManager::GetInstance(); }
    static CTaVector2 V(float x, float y) { return CTaVector2(x, y); }

    // A shape of the pool "global" with points at the positions, renamed so
    // that its points are "<name>.0", "<name>.1", ... with those indexes.
    CTaCollisionShape* MakeShape(const char* name, std::initializer_list<CTaVector2> points)
    {
        CTaCollisionShape* shape = Shapes()->CreateCollisionShape(Global(), CTaIdentifier(name));
        int index = 0;
        for (const CTaVector2& p : points)
            shape->AddPoint(p)->SetIndex(index++);
        shape->RenamePoints();
        return shape;
    }

private:
    bool m_bDebugInfo = true;
};

} // namespace ta_physics_test
