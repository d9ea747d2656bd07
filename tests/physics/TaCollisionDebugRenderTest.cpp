// The debug drawing of segments and shapes on the recording back-end: one
// line per segment and per edge, one box per shown shape point, in the
// colours of the selection and the flags; nothing with debug information off.
#include "objects/TaObjectsTestSupport.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaGlobalSettings.h"

#include <string>
#include <vector>

namespace
{
using ta_objects_test::StartObjectManagers;
using ta_objects_test::StopObjectManagers;

class TaCollisionDebugRenderTest : public ta_render_test::PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartObjectManagers();
        Segments()->Initialize();
        Shapes()->Initialize();
        CTaNavigationMeshManager::GetInstance()->Initialize();
        m_bDebugInfo = CTaGlobalSettings::GetInstance()->IsShowDebugInfo();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        StartPrimitives(TA_RENDER_BACKEND_RECORDING);
        SetCamera(ta_render_test::OrthoViewProjection(64, 48));
    }
    void TearDown() override
    {
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(m_bDebugInfo);
        CTaNavigationMeshManager::GetInstance()->Release();
        Shapes()->Release();
        Segments()->Release();
        StopObjectManagers();
        PrimitiveFixture::TearDown();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaCollisionSegmentManager* Segments() { return CTaCollisionSegmentManager::GetInstance(); }
    static CTaCollisionShapeManager* Shapes() { return CTaCollisionShapeManager::GetInstance(); }

    // What the drawing left in the log: per draw, the colour set on the
    // effect before it (the last "Set" of the colour parameter) and the kind
    // of draw ("line" for one segment, "box" for the box's indexed lines).
    struct SDraw
    {
        std::string colour;
        std::string kind;
        bool operator==(const SDraw& other) const { return colour == other.colour && kind == other.kind; }
    };
    static std::vector<SDraw> Draws()
    {
        std::vector<SDraw> draws;
        std::string colour;
        for (const std::string& line : Lines(Log()))
        {
            if (ColourOf(line, colour))
                continue;
            else if (line.compare(0, 16, "DrawPrimitiveUP ") == 0)
                draws.push_back({colour, "line"});
            else if (line.compare(0, 23, "DrawIndexedPrimitiveUP ") == 0)
                draws.push_back({colour, "box"});
        }
        return draws;
    }
    static bool ColourOf(const std::string& line, std::string& colour) { return WireColourOf(line, colour); }
    static std::string Colour(float r, float g, float b, float a) { return WireColour(r, g, b, a); }

    bool m_bDebugInfo = true;
};

TEST_F(TaCollisionDebugRenderTest, SegmentColoursBySelectionActivityAndProhibition)
{
    struct SCase
    {
        const char* name;
        bool selected, active, prohibited;
        float r, g, b;
    };
    const SCase cases[] = {
        {"selected_active", true, true, true, 1, 1, 1},
        {"selected_inactive", true, false, false, 0.5f, 0.5f, 0.5f},
        {"inactive", false, false, true, 0.5f, 0, 0},
        {"prohibited", false, true, true, 1, 0, 1},
        {"plain", false, true, false, 1, 0, 0},
    };
    CTaArray<CTaCollisionSegment*> selected;
    std::vector<SDraw> expected;
    for (const SCase& c : cases)
    {
        CTaCollisionSegment* segment = Segments()->CreateCollisionSegment(
            Global(), CTaIdentifier(c.name), CTaVector2(0, 0), CTaVector2(5, 5), 0.0f);
        segment->SetActive(c.active);
        segment->SetProhibited(c.prohibited);
        if (c.selected)
            selected.Add(segment);
        expected.push_back({Colour(c.r, c.g, c.b, 1), "line"});
    }
    // Unnamed segments (made from shapes) are not drawn.
    Segments()
        ->CreateCollisionSegment(Global(), CTaIdentifier("x"), CTaVector2(0, 0), CTaVector2(1, 1), 0.0f)
        ->SetIdentifier(TAID::GetSingleton()->empty_identifier);

    ClearLog();
    Segments()->DebugRender(CTaMatrix44(1), selected);
    EXPECT_TRUE(Draws() == expected) << Log();

    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    Segments()->DebugRender(CTaMatrix44(1), selected);
    EXPECT_TRUE(Draws().empty()) << Log();
}

TEST_F(TaCollisionDebugRenderTest, ShapeEdgesAndPointBoxes)
{
    const std::string red = Colour(1, 0, 0, 1);
    const std::string magenta = Colour(1, 0, 1, 1);
    const std::string white = Colour(1, 1, 1, 1);

    CTaCollisionShape* square = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("square"));
    for (const CTaVector2& p : {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10)})
        square->AddPoint(p);
    square->SetClosed(true);
    CTaArray<CTaCollisionShapePoint*> selected;
    selected.Add(square->GetShapePoint(1));
    Shapes()->CreateCollisionShape(Global(), CTaIdentifier("empty"));

    struct SCase
    {
        bool prohibited;
        bool closed;
        bool lastHidden;
        std::vector<SDraw> draws;
    };
    const SCase cases[] = {
        // Two edges, the closing edge, then a box per point.
        {false, true, false,
         {{magenta, "line"}, {magenta, "line"}, {magenta, "line"}, {red, "box"}, {white, "box"}, {red, "box"}}},
        {true, true, false, {{red, "line"}, {red, "line"}, {red, "line"}, {red, "box"}, {white, "box"}, {red, "box"}}},
        // Open: no closing edge.
        {false, false, false, {{magenta, "line"}, {magenta, "line"}, {red, "box"}, {white, "box"}, {red, "box"}}},
        // Open with the last point hidden: its box goes, the edges to it stay.
        {false, false, true, {{magenta, "line"}, {magenta, "line"}, {red, "box"}, {white, "box"}}},
        // Closed with the last point hidden: no closing edge and no boxes.
        {false, true, true, {{magenta, "line"}, {magenta, "line"}}},
    };
    for (const SCase& c : cases)
    {
        square->SetProhibited(c.prohibited);
        square->SetClosed(c.closed);
        square->GetShapePoint(2)->SetHidden(c.lastHidden);
        ClearLog();
        Shapes()->DebugRender(CTaMatrix44(1), selected, CTaVector3(0, 0, 0));
        EXPECT_TRUE(Draws() == c.draws) << c.prohibited << c.closed << c.lastHidden << "\n" << Log();
    }

    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    Shapes()->DebugRender(CTaMatrix44(1), selected, CTaVector3(0, 0, 0));
    EXPECT_TRUE(Draws().empty()) << Log();
}

TEST_F(TaCollisionDebugRenderTest, NavigationMeshesInOneYellowWireBatch)
{
    CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    auto addTriangles = [](CTaNavigationMesh* mesh, int count) {
        for (int i = 0; i < count; ++i)
            mesh->GetDelaunay().CreateTriangle(CTaVector2(i * 10.0f, 0), CTaVector2(i * 10.0f + 5, 0),
                                               CTaVector2(i * 10.0f, 5));
    };
    // No container: drawn. A container without points: drawn. A container
    // whose first point is hidden: left out.
    addTriangles(meshes->CreateNavigationMesh(Global(), CTaIdentifier("loose")), 2);
    CTaCollisionShape* empty = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("empty"));
    addTriangles(meshes->CreateNavigationMesh(Global(), CTaIdentifier("empty"), empty), 3);
    CTaCollisionShape* hidden = Shapes()->CreateCollisionShape(Global(), CTaIdentifier("hidden"));
    hidden->AddPoint(CTaVector2(0, 0))->SetHidden(true);
    addTriangles(meshes->CreateNavigationMesh(CTaIdentifier("other"), CTaIdentifier("hidden"), hidden), 4);

    const std::string yellow = Colour(1, 1, 0, 1);
    ClearLog();
    meshes->DebugRender();
    const std::vector<SDraw> draws = Draws();
    EXPECT_EQ(draws.size(), 3u * 5u) << Log();
    for (const SDraw& draw : draws)
        EXPECT_TRUE(draw == (SDraw{yellow, "line"}));
    // One batch: the effect's pass is opened once.
    EXPECT_EQ(Lines(Log(), "Effect primitive_wire.fx BeginPass").size(), 1u) << Log();

    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    meshes->DebugRender();
    EXPECT_TRUE(Draws().empty()) << Log();
}
} // namespace
