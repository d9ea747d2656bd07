// Path shapes and shapes: the curve built from control points (Hermite and
// Bezier through tangent handles, Catmull-Rom through relative positions),
// its arc-length table and sampling, the list limits, the ".shape" files
// (written as XML, read as XML or SML, bad files refused), shape instances
// and the shape manager. GLM's hermite and catmullRom and de Casteljau's
// construction (CTaBezierCurve::Subdivide) are the peers of the segments.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/spline.hpp>

#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "math/geometry/TaBezierCurve.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPathShape.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaShape.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using EType = CTaCurveShape::EType;

CTaVector3 V(float x, float y, float z)
{
    return CTaVector3(x, y, z);
}

// A loaded (owning) path shape of free control points at these positions.
struct SPathCurve
{
    CTaPathShape curve{CTaIdentifier("curve"), CTaResource::e_status_loaded};

    SPathCurve(std::vector<CTaVector3> points, bool closed, int type)
    {
        curve.SetClosed(closed);
        curve.SetType(EType(type));
        for (const CTaVector3& p : points)
            curve.AddControlPoint(new CTaControlPoint(p));
    }
};

struct SShapeCurve
{
    CTaShape shape{CTaIdentifier("shape"), CTaResource::e_status_loaded};

    SShapeCurve(std::vector<CTaVector3> points, bool closed)
    {
        shape.SetClosed(closed);
        for (const CTaVector3& p : points)
            shape.AddControlPoint(new CTaControlPoint(p));
    }
};

void ExpectNear(const CTaVector3& expected, const CTaVector3& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// |a - b| within 1e-5 of the larger magnitude (at least 1).
void ExpectRelative(const glm::dvec3& expected, const CTaVector3& actual, const std::string& what)
{
    const double scale = std::max({1.0, std::fabs(expected.x), std::fabs(expected.y), std::fabs(expected.z)});
    EXPECT_NEAR(expected.x, actual.x, 1e-5 * scale) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5 * scale) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5 * scale) << what;
}

glm::dvec3 G(const CTaVector3& v)
{
    return glm::dvec3(v.x, v.y, v.z);
}

} // namespace

// The worked example: two points 10 apart, open, Hermite, no handles.
TEST(TaPathShape, TwoPointHermiteExample)
{
    SPathCurve c({V(0, 0, 0), V(10, 0, 0)}, false, EType::e_type_hermite);
    const CTaControlPoint* a = c.curve.GetControlPoint(0);
    const CTaControlPoint* b = c.curve.GetControlPoint(1);
    ASSERT_TRUE(a->GetIn() && a->GetOut() && b->GetIn() && b->GetOut());
    ExpectNear(V(-20, 0, 0), a->GetIn()->GetWorldPosition(), 1e-5f, "first in");
    ExpectNear(V(20, 0, 0), a->GetOut()->GetWorldPosition(), 1e-5f, "first out");
    ExpectNear(V(-10, 0, 0), b->GetIn()->GetWorldPosition(), 1e-5f, "second in");
    ExpectNear(V(30, 0, 0), b->GetOut()->GetWorldPosition(), 1e-5f, "second out");
    ASSERT_EQ(1, c.curve.GetSegmentCount());
    const CTaCubicInterpolator& x = c.curve.GetSegment(0).cubic.x;
    EXPECT_FLOAT_EQ(20.0f, x.GetCoefficient(0));
    EXPECT_FLOAT_EQ(-30.0f, x.GetCoefficient(1));
    EXPECT_FLOAT_EQ(20.0f, x.GetCoefficient(2));
    EXPECT_FLOAT_EQ(0.0f, x.GetCoefficient(3));
    ExpectNear(V(5, 0, 0), c.curve.GetPositionAtTime(0.5f), 1e-5f, "middle");
    const float table[] = {0, 1.72f, 2.96f, 3.84f, 4.48f, 5, 5.52f, 6.16f, 7.04f, 8.28f, 10};
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR(table[k], c.curve.GetSegment(0).table[k], 1e-4f) << "entry " << k;
    EXPECT_NEAR(10.0f, c.curve.GetLength(), 1e-4f);
    EXPECT_NEAR(0.5f, c.curve.GetTimeAtDistance(5.0f), 1e-5f);
    EXPECT_EQ(0.0f, c.curve.GetTimeAtDistance(0.0f));
    EXPECT_EQ(1.0f, c.curve.GetTimeAtDistance(c.curve.GetLength()));
    // Outside [0, 1]: the start below, the last point (open) above.
    ExpectNear(V(0, 0, 0), c.curve.GetPositionAtTime(-3.0f), 0.0f, "below 0");
    ExpectNear(V(10, 0, 0), c.curve.GetPositionAtTime(1.0f), 0.0f, "at 1");

    // The same points and handles as Bezier run forward, back and forward.
    c.curve.SetType(EType(EType::e_type_bezier));
    c.curve.GenerateSplineInterpolators();
    const CTaCubicInterpolator& xb = c.curve.GetSegment(0).cubic.x;
    EXPECT_FLOAT_EQ(100.0f, xb.GetCoefficient(0));
    EXPECT_FLOAT_EQ(-150.0f, xb.GetCoefficient(1));
    EXPECT_FLOAT_EQ(60.0f, xb.GetCoefficient(2));
    EXPECT_GT(c.curve.GetLength(), 12.0f);
}

// A closed curve of three points: three segments, parameter 1 is the first
// point, distances map into thirds; a single point answers every parameter;
// no point gives the origin; emptied to one point the length goes.
TEST(TaPathShape, ClosedCurvesSinglePointsAndEmptiedCurves)
{
    SPathCurve c({V(0, 0, 0), V(30, 0, 0), V(0, 30, 0)}, true, EType::e_type_hermite);
    ASSERT_EQ(3, c.curve.GetSegmentCount());
    ExpectNear(V(0, 0, 0), c.curve.GetPositionAtTime(1.0f), 0.0f, "closed at 1");
    ExpectNear(V(30, 0, 0), c.curve.GetPositionAtTime(1.0f / 3.0f), 1e-4f, "second point");
    const float firstEnd = c.curve.GetSegment(0).table[10];
    EXPECT_NEAR(1.0f / 3.0f, c.curve.GetTimeAtDistance(firstEnd), 1e-5f);
    EXPECT_NEAR(2.0f / 3.0f, c.curve.GetTimeAtDistance(c.curve.GetSegment(1).table[10]), 1e-5f);
    EXPECT_FLOAT_EQ(c.curve.GetSegment(2).table[10], c.curve.GetLength());

    // Emptied to one point: no segments, no length, that point everywhere.
    c.curve.RemoveControlPoint(2);
    c.curve.RemoveControlPoint(1);
    EXPECT_EQ(0, c.curve.GetSegmentCount());
    EXPECT_EQ(0.0f, c.curve.GetLength());
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        ExpectNear(V(0, 0, 0), c.curve.GetPositionAtTime(t), 0.0f, "single point");

    CTaPathShape empty(CTaIdentifier("empty"), CTaResource::e_status_loaded);
    ExpectNear(V(0, 0, 0), empty.GetPositionAtTime(0.5f), 0.0f, "empty");
    EXPECT_EQ(1.0f, empty.GetTimeAtDistance(3.0f)); // at or beyond its length 0
}

// 128 points at most; an insertion needs 127 or fewer; appending after the
// last position; a moved point rebuilds the curve.
TEST(TaPathShape, ListLimitsInsertionAndMoves)
{
    CTaPathShape curve(CTaIdentifier("full"), CTaResource::e_status_loaded);
    for (int i = 0; i < 127; ++i)
        curve.AddControlPoint(new CTaControlPoint(V(float(i), 0, 0)));
    CTaControlPoint* middle = new CTaControlPoint(V(0.5f, 5, 0));
    curve.AddControlPoint(middle, 0);
    EXPECT_EQ(127, curve.GetControlPointCount()) << "an insertion with 127 held is refused";
    curve.AddControlPoint(middle, 126); // the last position appends
    ASSERT_EQ(128, curve.GetControlPointCount());
    EXPECT_EQ(127, curve.GetControlPointIndex(middle));
    CTaControlPoint extra(V(9, 9, 9));
    curve.AddControlPoint(&extra);
    curve.AddControlPoint(&extra, -1);
    EXPECT_EQ(128, curve.GetControlPointCount());
    EXPECT_EQ(-1, curve.GetControlPointIndex(&extra));
    EXPECT_EQ(127, curve.GetSegmentCount());

    SPathCurve small({V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)}, false, EType::e_type_hermite);
    CTaControlPoint* inserted = new CTaControlPoint(V(5, 0, 0));
    small.curve.AddControlPoint(inserted, 0);
    EXPECT_EQ(1, small.curve.GetControlPointIndex(inserted));
    const float before = small.curve.GetLength();
    small.curve.MoveControlPoint(3, V(40, 0, 0));
    EXPECT_NEAR(40.0f, small.curve.GetPositionAtTime(1.0f).x, 0.0f);
    EXPECT_GT(small.curve.GetLength(), before + 15.0f);
    // Bad indexes change nothing.
    small.curve.MoveControlPoint(9, V(1, 1, 1));
    small.curve.RemoveControlPoint(-1);
    EXPECT_EQ(4, small.curve.GetControlPointCount());
}

// Over seeded random points the segments equal the peers at 101 parameters:
// glm::hermite with the handles' tangents, glm::catmullRom with the
// neighbours (mirrored at open ends), de Casteljau with the handles.
TEST(TaPathShape, SegmentsEqualTheirPeers)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    for (int round = 0; round < 4; ++round)
    {
        std::vector<CTaVector3> points;
        for (int i = 0; i < 6; ++i)
            points.push_back(V(coordinate(random), coordinate(random), coordinate(random)));
        const bool closed = round % 2 == 1;

        SPathCurve hermite(points, closed, EType::e_type_hermite);
        SPathCurve bezier(points, closed, EType::e_type_bezier);
        SShapeCurve shape(points, closed);
        const int n = int(points.size());
        const int m = closed ? n : n - 1;
        ASSERT_EQ(m, hermite.curve.GetSegmentCount());
        ASSERT_EQ(m, bezier.curve.GetSegmentCount());
        ASSERT_EQ(m, shape.shape.GetSegmentCount());
        for (int s = 0; s < m; ++s)
        {
            const CTaControlPoint* a = hermite.curve.GetControlPoint(s);
            const CTaControlPoint* b = hermite.curve.GetControlPoint((s + 1) % n);
            // The closing segment of a closed curve ends on the first point,
            // whose handles were made on the point itself (zero tangents).
            const glm::dvec3 t0 = G(a->GetWorldPosition()) - G(a->GetIn()->GetWorldPosition());
            const glm::dvec3 t1 = G(b->GetOut()->GetWorldPosition()) - G(b->GetWorldPosition());
            const CTaControlPoint* ba = bezier.curve.GetControlPoint(s);
            const CTaControlPoint* bb = bezier.curve.GetControlPoint((s + 1) % n);
            const CTaBezierCurve casteljau(ba->GetWorldPosition(), ba->GetOut()->GetWorldPosition(),
                                           bb->GetIn()->GetWorldPosition(), bb->GetWorldPosition());
            auto at = [&](int i) {
                if (closed)
                    return G(points[size_t((i + n) % n)]);
                if (i < 0)
                    return 2.0 * G(points[0]) - G(points[1]);
                if (i >= n)
                    return 2.0 * G(points[size_t(n - 1)]) - G(points[size_t(n - 2)]);
                return G(points[size_t(i)]);
            };
            for (int k = 0; k <= 100; ++k)
            {
                const float u = float(k) / 100.0f;
                const std::string what = "round " + std::to_string(round) + " segment " + std::to_string(s) +
                                         " u " + std::to_string(u);
                ExpectRelative(glm::hermite(G(a->GetWorldPosition()), t0, G(b->GetWorldPosition()), t1, double(u)),
                               hermite.curve.GetSegment(s).cubic.Interpolate(u), "hermite " + what);
                ExpectRelative(glm::catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), double(u)),
                               shape.shape.GetSegment(s).cubic.Interpolate(u), "catmull-rom " + what);
                CTaBezierCurve first, second;
                casteljau.Subdivide(first, second, u);
                ExpectRelative(G(first.GetD()), bezier.curve.GetSegment(s).cubic.Interpolate(u), "bezier " + what);
            }
        }
    }
}

// The four-point square through Catmull-Rom: open, three segments through
// every point, the first leaving (0, 0, 0) with the phantom (-10, 0, 0);
// closed, four, the last ending at (0, 0, 0) and using (10, 0, 0) after it.
TEST(TaShape, SquareRunsThroughItsPoints)
{
    const std::vector<CTaVector3> square = {V(0, 0, 0), V(10, 0, 0), V(10, 10, 0), V(0, 10, 0)};
    SShapeCurve open(square, false);
    ASSERT_EQ(3, open.shape.GetSegmentCount());
    for (int s = 0; s < 3; ++s)
    {
        ExpectNear(square[size_t(s)], open.shape.GetSegment(s).cubic.Interpolate(0.0f), 1e-5f, "start");
        ExpectNear(square[size_t(s + 1)], open.shape.GetSegment(s).cubic.Interpolate(1.0f), 1e-5f, "end");
    }
    // Leaving (0, 0, 0): velocity (Q2 - Q0) / 2 = ((10, 0, 0) - (-10, 0, 0)) / 2.
    const CTaCubicInterpolator3& first = open.shape.GetSegment(0).cubic;
    EXPECT_FLOAT_EQ(10.0f, first.x.GetCoefficient(2));
    EXPECT_FLOAT_EQ(0.0f, first.y.GetCoefficient(2));

    SShapeCurve closed(square, true);
    ASSERT_EQ(4, closed.shape.GetSegmentCount());
    const CTaCubicInterpolator3& last = closed.shape.GetSegment(3).cubic;
    ExpectNear(V(0, 0, 0), last.Interpolate(1.0f), 1e-5f, "closing end");
    // Arriving at (0, 0, 0) with velocity (Q3 - Q1) / 2 = ((10, 0, 0) - (0, 10, 0)) / 2.
    const float vx = 3 * last.x.GetCoefficient(0) + 2 * last.x.GetCoefficient(1) + last.x.GetCoefficient(2);
    const float vy = 3 * last.y.GetCoefficient(0) + 2 * last.y.GetCoefficient(1) + last.y.GetCoefficient(2);
    EXPECT_NEAR(5.0f, vx, 1e-4f);
    EXPECT_NEAR(-5.0f, vy, 1e-4f);
    ExpectNear(V(0, 0, 0), closed.shape.GetPositionAtTime(1.0f), 0.0f, "closed at 1");
}

// ---------------------------------------------------------------------------
// Files, instances and the manager.

class TaShapeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = ta_test_support::UniqueTestFolder("ta_shapes_");
        fs::remove_all(m_root);
        fs::create_directories(Folder());
        m_previous = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(
            TTaString<char>((ta_test_support::EngineSpelling(m_root.string()) + "\\").c_str()));
    }
    void TearDown() override
    {
        Manager()->Release();
        CTaShapeManager::DeleteInstance();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previous);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    static CTaShapeManager* Manager() { return CTaShapeManager::GetInstance(); }
    fs::path Folder() const { return m_root / "Resources" / "Shapes"; }
    TTaString<char> FolderText() const
    {
        return TTaString<char>((ta_test_support::EngineSpelling(Folder().string()) + "\\").c_str());
    }
    void Write(const std::string& name, const std::string& text) const
    {
        ta_test_support::WriteFileText(Folder() / name, text);
    }

    fs::path m_root;
    TTaString<char> m_previous;
};

// Loop saves loop.shape with "name" loop; the XML parses with xmllint and
// loads back the same; "closed" 2 reads closed and is written back as 1.
TEST_F(TaShapeFiles, SaveWritesLowerCaseNamesAndLoadsBack)
{
    {
        CTaShape loop(CTaIdentifier("Loop"), CTaResource::e_status_loaded);
        loop.SetClosed(true);
        for (const CTaVector3& p : {V(0, 0, 0), V(10, 0, 0), V(10, 10, 2.5f)})
            loop.AddControlPoint(new CTaControlPoint(p));
        ASSERT_TRUE(loop.Save());
    }
    const fs::path saved = Folder() / "loop.shape";
    ASSERT_TRUE(fs::exists(saved));
    const std::string text = ta_test_support::ReadFileText(saved);
    EXPECT_NE(std::string::npos, text.find("name=\"loop\"")) << text;
    EXPECT_NE(std::string::npos, text.find("closed=\"1\"")) << text;
    const std::string lint = "xmllint --noout '" + saved.string() + "' 2>&1";
    EXPECT_EQ(0, std::system(lint.c_str())) << text;

    Write("twice.shape", "<path name=\"x\" closed=\"2\"><control_point pos_x=\"1\" pos_y=\"2\" pos_z=\"3\"/>"
                         "<anything pos_x=\"4\" pos_y=\"5\" pos_z=\"6\"/></path>");
    ASSERT_TRUE(Manager()->Initialize(FolderText(), "BF-shape.bf"));
    EXPECT_EQ(2, Manager()->GetShapeCount());
    CTaShape* loop = Manager()->FindShape("loop");
    ASSERT_NE(nullptr, loop);
    EXPECT_TRUE(loop->IsClosed());
    ASSERT_EQ(3, loop->GetControlPointCount());
    ExpectNear(V(10, 10, 2.5f), loop->GetControlPoint(2)->GetRelativePosition(), 0.0f, "third point");
    EXPECT_EQ(3, loop->GetSegmentCount());

    CTaShape* twice = Manager()->FindShape("twice");
    ASSERT_NE(nullptr, twice);
    EXPECT_TRUE(twice->IsClosed());
    ASSERT_EQ(2, twice->GetControlPointCount()) << "every child is a control point";
    ExpectNear(V(4, 5, 6), twice->GetControlPoint(1)->GetRelativePosition(), 0.0f, "second point");
    ASSERT_TRUE(twice->Save());
    EXPECT_NE(std::string::npos, ta_test_support::ReadFileText(Folder() / "twice.shape").find("closed=\"1\""));

    // The compiled (SML) form of the same tree loads too.
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, TTaString<char>(saved.string().c_str())));
    CTaScriptTreeSerializerSML sml;
    ASSERT_TRUE(sml.Save(tree, TTaString<char>((Folder() / "compiled.shape").string().c_str()), false));
    Manager()->Initialize(FolderText(), "");
    CTaShape* compiled = Manager()->FindShape("compiled");
    ASSERT_NE(nullptr, compiled);
    EXPECT_EQ(CTaResource::e_status_loaded, compiled->GetStatus());
    EXPECT_EQ(3, compiled->GetControlPointCount());
    EXPECT_TRUE(compiled->IsClosed());
}

// Outside input: damaged files fail to load with a log line and no crash;
// a root of another name loads empty; more than 128 points keep 128.
TEST_F(TaShapeFiles, BadFilesAreRefusedOrCut)
{
    struct Case
    {
        const char* name;
        std::string text;
        CTaResource::EStatus status;
        int points;
    };
    std::string many = "<path closed=\"0\">";
    for (int i = 0; i < 140; ++i)
        many += "<control_point pos_x=\"" + std::to_string(i) + "\"/>";
    many += "</path>";
    const std::vector<Case> cases = {
        {"empty", "", CTaResource::e_status_failed, 0},
        {"truncated", "<path closed=\"1\"><control_point", CTaResource::e_status_failed, 0},
        {"binary", std::string("\x01\x02\x03\xff\xfe garbage", 14), CTaResource::e_status_failed, 0},
        {"other_root", "<route closed=\"1\"><control_point pos_x=\"1\"/></route>", CTaResource::e_status_loaded, 0},
        {"no_numbers", "<path closed=\"x\"><control_point pos_x=\"abc\"/></path>", CTaResource::e_status_loaded, 1},
        {"many", many, CTaResource::e_status_loaded, 128},
    };
    for (const Case& c : cases)
        Write(std::string(c.name) + ".shape", c.text);
    ta_test_support::LogCatcher log;
    Manager()->Initialize(FolderText(), "");
    for (const Case& c : cases)
    {
        CTaShape* shape = static_cast<CTaShape*>(Manager()->FindExist(CTaIdentifier(c.name)));
        ASSERT_NE(nullptr, shape) << c.name;
        Manager()->FindShape(c.name);
        EXPECT_EQ(c.status, shape->GetStatus()) << c.name;
        EXPECT_EQ(c.points, shape->GetControlPointCount()) << c.name;
    }
    EXPECT_FALSE(log.Matching("only the first 128").empty());
    EXPECT_FALSE(log.Matching("neither an SML nor an XML").empty());
    CTaShape* many128 = Manager()->FindShape("many");
    EXPECT_EQ(127, many128->GetSegmentCount());
    // A name that is not a plain file name is not written.
    CTaShape* sneaky = Manager()->CreateShape("..\\escape");
    EXPECT_FALSE(sneaky->Save());
    EXPECT_FALSE(fs::exists(m_root / "Resources" / "escape.shape"));
}

// Instances: scale 2 doubles the length; the box samples 0, 2.5 ... 10 once
// through world x matrix; no shape samples the instance itself; Initialize
// twice leaves no instance; an instance the manager does not hold is not
// deleted by it.
TEST_F(TaShapeFiles, InstancesSampleInTheirTransform)
{
    Manager()->Initialize(FolderText(), "");
    CTaShape* line = Manager()->CreateShape("line");
    line->AddControlPoint(new CTaControlPoint(V(0, 0, 0)));
    line->AddControlPoint(new CTaControlPoint(V(10, 0, 0)));
    EXPECT_NEAR(10.0f, line->GetLength(), 1e-4f);

    CTaShapeInstance* twice = Manager()->CreateShapeInstance("line", "twice");
    ASSERT_EQ(line, twice->GetShape());
    twice->SetRelativeScale(V(2, 2, 2), true);
    EXPECT_NEAR(20.0f, twice->GetLength(), 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, twice->GetTimeAtDistance(twice->GetLength()));
    EXPECT_NEAR(0.5f, twice->GetTimeAtDistance(10.0f), 1e-5f);

    CTaShapeInstance* placed = Manager()->CreateShapeInstance("line", "placed");
    placed->SetRelativePosition(V(100, 0, 0), true);
    ExpectNear(V(105, 0, 0), placed->GetPositionAtTime(0.5f), 1e-4f, "placed middle");
    placed->ComputeAABB(CTaMatrix44(1), 0.25f);
    ExpectNear(V(100, 0, 0), placed->GetAABB().GetMin(), 1e-4f, "box min");
    ExpectNear(V(110, 0, 0), placed->GetAABB().GetMax(), 1e-4f, "box max");
    // A given matrix applies after the world matrix.
    placed->ComputeAABB(CTaMatrix44::makeTranslation(V(0, 7, 0)), 0.25f);
    ExpectNear(V(100, 7, 0), placed->GetAABB().GetMin(), 1e-4f, "moved box min");

    CTaShapeInstance* none = Manager()->CreateShapeInstance("unknown", "none");
    EXPECT_EQ(nullptr, none->GetShape());
    none->SetRelativePosition(V(3, 4, 5), true);
    EXPECT_EQ(0.0f, none->GetLength());
    ExpectNear(V(3, 4, 5), none->GetPositionAtTime(0.7f), 0.0f, "no shape");
    none->ComputeAABB(CTaMatrix44(1), 0.25f);
    ExpectNear(V(3, 4, 5), none->GetAABB().GetMin(), 0.0f, "no shape box");

    EXPECT_EQ(placed, Manager()->FindShapeInstance("placed"));
    EXPECT_EQ(nullptr, Manager()->FindShapeInstance("nowhere"));
    const CTaArray<CTaIdentifier> names = Manager()->GetShapeInstanceNameArray();
    ASSERT_EQ(3, names.GetCount());
    EXPECT_EQ(CTaIdentifier("twice"), names[0]);

    CTaShapeInstance outsider;
    outsider.SetShape(line);
    Manager()->DestroyShapeInstance(&outsider); // not held: left alone
    Manager()->DestroyShapeInstance(nullptr);
    Manager()->DestroyShapeInstance(none);
    EXPECT_EQ(2, Manager()->GetShapeInstanceCount());
    outsider.SetShape(nullptr);

    Manager()->Initialize(FolderText(), "");
    EXPECT_EQ(0, Manager()->GetShapeInstanceCount());
    EXPECT_TRUE(Manager()->GetShapeInstanceNameArray().IsEmpty());
}
