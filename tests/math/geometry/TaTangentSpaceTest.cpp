/*
 * Checks the tangent, binormal and normal computed for a triangle, first through the computer's
 * function with loose vectors and then through the triangle, which stores the results in its
 * vertices. Input that gives no usable basis has to leave fixed defaults, tangent (1, 0, 0) and
 * binormal (0, 0, 1). The remaining tests cover what those results are stored in, vertices with
 * optional attributes, and the skin influence lists with their comparison and copying.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/geometry/TaSkinInfluenceList.h"
#include "math/geometry/TaTangentSpaceComputer.h"
#include "math/geometry/TaTriangle.h"
#include "math/geometry/TaTriangleBasis.h"

namespace
{
// Compares component by component with a tolerance, because normalising leaves rounding errors
// that an exact comparison would reject. The label names the table case in a failure message.
void ExpectNear(const CTaVector3& actual, const CTaVector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}
}  // namespace

TEST(TaTangentSpaceComputer, ExamplesTable)
{
    // About 0.7071, the component of the unit vector along (1, -1, 0) that the "equal v" case
    // expects.
    const float h = std::sqrt(0.5f);
    struct SCase
    {
        const char* name;
        // Texture coordinates decide the tangent's direction. In "u mirrored" u falls from 0 to -1
        // along +x, so the tangent becomes -x while the binormal stays +y.
        CTaVector2 uv0, uv1, uv2;
        CTaVector3 normal;
        // Expected unit vectors, the same for the three corners. In "equal v" the binormal (0.5,
        // -1, 0) has length sqrt(1.25) = 1.118, which gives (0.447, -0.894, 0).
        CTaVector3 tangent, binormal;
    };
    // Positions (0, 0, 0), (1, 0, 0), (0, 1, 0) throughout.
    const SCase cases[] = {
        {"u along x, v along y", CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(0, 1), CTaVector3(0, 0, 1),
         CTaVector3(1, 0, 0), CTaVector3(0, 1, 0)},
        {"u mirrored", CTaVector2(0, 0), CTaVector2(-1, 0), CTaVector2(0, 1), CTaVector3(0, 0, 1),
         CTaVector3(-1, 0, 0), CTaVector3(0, 1, 0)},
        // Equal v: f = 1, the tangent runs from the middle vertex (1) to the
        // last labelled one (2), turned towards increasing u. The binormal
        // runs from vertex 2 to the middle of edge 1-0: (0.5, -1, 0).
        {"equal v", CTaVector2(0, 0.5f), CTaVector2(1, 0.5f), CTaVector2(0.5f, 0.5f), CTaVector3(0, 0, 1),
         CTaVector3(h, -h, 0), CTaVector3(0.4472136f, -0.8944272f, 0)},
        // The raw tangent (-1, 0, 0) lies along the normal: fallback (1, 0, 0).
        {"tangent along the normal", CTaVector2(0, 0), CTaVector2(-1, 0), CTaVector2(0, 1), CTaVector3(1, 0, 0),
         CTaVector3(1, 0, 0), CTaVector3(0, 1, 0)},
        // The raw binormal (0, 1, 0) lies along the normal: fallback (0, 0, 1).
        {"binormal along the normal", CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(0, 1), CTaVector3(0, 1, 0),
         CTaVector3(1, 0, 0), CTaVector3(0, 0, 1)},
        // A normal that is not unit length is normalised first.
        {"long normal", CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(0, 1), CTaVector3(0, 0, 5),
         CTaVector3(1, 0, 0), CTaVector3(0, 1, 0)},
    };
    const CTaVector3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    for (const SCase& c : cases)
    {
        CTaTangentSpaceComputer computer;
        CTaVector3 t[3], b[3], n[3];
        // One normal goes in for the three corners; the outputs follow as tangents, binormals and
        // normals.
        computer.computeTangentBasisVectors(p0, p1, p2, c.normal, c.normal, c.normal, c.uv0, c.uv1, c.uv2, t[0], t[1],
                                            t[2], b[0], b[1], b[2], n[0], n[1], n[2]);
        for (int i = 0; i < 3; ++i)
        {
            ExpectNear(t[i], c.tangent, c.name);
            ExpectNear(b[i], c.binormal, c.name);
            // The returned normal is the unit form of the input, so (0, 0, 5) comes back as (0, 0,
            // 1).
            ExpectNear(n[i], c.normal.getNormalized(), c.name);
        }
    }
}

// With u = 0 at the three corners there is no direction in which u grows, so no tangent exists.
// This differs from the "equal v" case above, where u still varies and a basis is found.
TEST(TaTangentSpaceComputer, UntexturedTriangleKeepsDefaults)
{
    CTaTangentSpaceComputer computer;
    CTaVector3 t[3], b[3], n[3];
    const CTaVector3 normal(0, 0, 2);
    computer.computeTangentBasisVectors(CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), normal, normal,
                                        normal, CTaVector2(0, 0), CTaVector2(0, 1), CTaVector2(0, 0.5f), t[0], t[1], t[2],
                                        b[0], b[1], b[2], n[0], n[1], n[2]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(t[i], CTaVector3(1, 0, 0));
        EXPECT_EQ(b[i], CTaVector3(0, 0, 1));
        EXPECT_EQ(n[i], normal);  // as passed, not normalised
    }

    CTaTriangle triangle;
    for (int i = 0; i < 3; ++i)
    {
        // The reference leads into the triangle itself, so the setters change its stored vertex.
        CTaTriangleVertex& v = triangle.getVertex(static_cast<CTaTriangle::EVertex>(i));
        v.setNormal(0, 0, 2);
        // The coordinates are (0, 0), (0, 1) and (0, 2): u is constant again.
        v.setUV1(0, static_cast<float>(i));
    }
    // A false result still writes the default tangent and binormal, but leaves the normal at its
    // length of 2.
    EXPECT_FALSE(triangle.computeTangentSpace());
    EXPECT_EQ(triangle.getVertex(CTaTriangle::VERTEX_1).getTangent(), CTaVector3(1, 0, 0));
    EXPECT_EQ(triangle.getVertex(CTaTriangle::VERTEX_1).getBinormal(), CTaVector3(0, 0, 1));
    EXPECT_EQ(triangle.getVertex(CTaTriangle::VERTEX_1).getNormal(), CTaVector3(0, 0, 2));
}

TEST(TaTangentSpaceComputer, TriangleForm)
{
    CTaTriangle triangle;
    const CTaVector3 positions[3] = {CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0)};
    const CTaVector2 uvs[3] = {CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        CTaTriangleVertex v;
        v.setPosition(positions[i]);
        v.setNormal(0, 0, 3);
        v.setUV1(uvs[i]);
        triangle.setVertex(static_cast<CTaTriangle::EVertex>(i), v);
    }
    // The default tangent equals the one expected here, so that check alone could not reveal a
    // failed computation. The return value and the binormal, (0, 1, 0) against the default (0, 0,
    // 1), tell the two outcomes apart.
    ASSERT_TRUE(triangle.computeTangentSpace());
    for (int i = 0; i < 3; ++i)
    {
        const CTaTriangleVertex& v = triangle.getVertex(static_cast<CTaTriangle::EVertex>(i));
        ExpectNear(v.getTangent(), CTaVector3(1, 0, 0), "tangent");
        ExpectNear(v.getBinormal(), CTaVector3(0, 1, 0), "binormal");
        ExpectNear(v.getNormal(), CTaVector3(0, 0, 1), "normalised in place");
    }

    // A vertex without a normal: nothing to compute from, defaults stored.
    CTaTriangle incomplete;
    // Only one corner gets a texture coordinate, and none gets a normal.
    incomplete.getVertex(CTaTriangle::VERTEX_0).setUV1(1, 0);
    EXPECT_FALSE(incomplete.computeTangentSpace());
    EXPECT_EQ(incomplete.getVertex(CTaTriangle::VERTEX_2).getTangent(), CTaVector3(1, 0, 0));
    // The failed computation stores a default tangent but does not invent a normal.
    EXPECT_FALSE(incomplete.getVertex(CTaTriangle::VERTEX_2).hasNormal());
}

TEST(TaTriangleVertex, AttributesAndAssignment)
{
    CTaTriangleVertex v;
    EXPECT_EQ(v.getPosition(), CTaVector3(0, 0, 0));
    EXPECT_FALSE(v.hasNormal());
    EXPECT_FALSE(v.hasColor1());
    v.setColor1(1, 0, 0, 1);
    v.setColor2(CTaRGBA<float>(0, 1, 0, 1));
    v.setUV2(0.5f, 0.25f);

    CTaTriangleVertex plain;
    plain.setPosition(1, 2, 3);
    plain.setNormal(0, 1, 0);
    // Position and normal are taken from the source; both colours and the second texture
    // coordinate, which the source lacks, survive in the target.
    v = plain;
    EXPECT_EQ(v.getPosition(), CTaVector3(1, 2, 3));
    EXPECT_EQ(v.getNormal(), CTaVector3(0, 1, 0));
    ASSERT_TRUE(v.hasColor1());  // the source has none: the target keeps its own
    EXPECT_EQ(v.getColor1().r, 1.0f);
    EXPECT_TRUE(v.hasUV2());

    const CTaTriangleVertex copy(v);
    EXPECT_TRUE(copy.hasColor2());
    EXPECT_EQ(copy.getColor2().g, 1.0f);
    EXPECT_EQ(copy.getUV2(), CTaVector2(0.5f, 0.25f));
    EXPECT_NE(&copy.getUV2(), &v.getUV2());  // its own storage
    // An attribute that was not set stays absent through copying.
    EXPECT_FALSE(copy.hasUV1());

    const CTaTriangleBasis basis(CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaVector3(0, 0, 1));
    // The three arguments are different unit vectors, so the result shows that getDir2 returns the
    // third one.
    EXPECT_EQ(basis.getDir2(), CTaVector3(0, 0, 1));
    EXPECT_EQ(CTaTriangleBasis().getOrigin(), CTaVector3(0, 0, 0));
}

TEST(TaSkinInfluenceList, EqualityIgnoresOrder)
{
    // Builds a list from pairs of matrix index and weight, keeping the order in which they are
    // written.
    auto make = [](std::initializer_list<CTaSkinInfluence> influences) {
        CTaSkinInfluenceList list;
        for (const CTaSkinInfluence& i : influences)
            list.addSkinInfluence(i);
        return list;
    };
    struct SCase
    {
        const char* name;
        CTaSkinInfluenceList a, b;
        bool equal;
    };
    const SCase cases[] = {
        {"same set, other order", make({{3, 0.5f}, {7, 0.5f}}), make({{7, 0.5f}, {3, 0.5f}}), true},
        {"other weight", make({{3, 0.5f}}), make({{3, 0.25f}}), false},
        {"other length", make({{3, 0.5f}}), make({{3, 0.5f}, {4, 0.5f}}), false},
        {"both empty", make({}), make({}), true},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Both operators are checked, so they cannot drift apart.
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }

    CTaSkinInfluenceList list = make({{1, 0.25f}, {2, 0.75f}});
    // The copy is taken before the original is reassigned. It must still hold two influences
    // afterwards, which shows that the lists do not share storage.
    const CTaSkinInfluenceList copy(list);
    list = make({{9, 1.0f}});
    EXPECT_EQ(copy.getNbSkinInfluences(), 2);
    EXPECT_EQ(copy.getSkinInfluence(1).getMatrixIndex(), 2u);
    EXPECT_EQ(list.getNbSkinInfluences(), 1);
    EXPECT_EQ(CTaSkinInfluence().getWeight(), 0.0f);
    EXPECT_TRUE(CTaSkinInfluence(4, 0.5f) == CTaSkinInfluence(4, 0.5f));
    EXPECT_TRUE(CTaSkinInfluence(4, 0.5f) != CTaSkinInfluence(5, 0.5f));
}
