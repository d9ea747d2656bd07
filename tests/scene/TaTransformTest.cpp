// The transform: masking setters, the rotation rule and its inverse (checked
// against GLM), the world-matrix lock and the direction.

#include "TaSceneTestSupport.h"

#include "scene/TaTransform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace ta_scene_test
{

const float kHalfPi = 1.5707964f;

CTaMatrix44 RowMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                      float m22)
{
    return CTaMatrix44(m00, m01, m02, 0.0f, m10, m11, m12, 0.0f, m20, m21, m22, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// One setter case: the flags of the transform, what is done to it, and the
// position and scale it must hold afterwards (the composed matrix is checked
// against them for every unlocked case).
struct SPlacementCase
{
    const char* name;
    ETaAxisFlags flags;
    std::function<void(CTaTransform&)> act;
    CTaVector3 position;
    CTaVector3 scale;
};

TEST(TaTransform, SettersMaskByTheirOwnRules)
{
    const SPlacementCase cases[] = {
        {"SetPosition floats zero a disabled axis", e_axis_xy, [](CTaTransform& t) { t.SetPosition(1, 2, 3); },
         {1, 2, 0}, {1, 1, 1}},
        {"SetPosition vector zeroes too", e_axis_xy, [](CTaTransform& t) { t.SetPosition(CTaVector3(1, 2, 3)); },
         {1, 2, 0}, {1, 1, 1}},
        {"SetScale floats force 1 on a disabled axis", e_axis_xy, [](CTaTransform& t) { t.SetScale(2, 2, 2); },
         {0, 0, 0}, {2, 2, 1}},
        {"SetScale vector is not masked", e_axis_xy, [](CTaTransform& t) { t.SetScale(CTaVector3(2, 2, 2)); },
         {0, 0, 0}, {2, 2, 2}},
        {"SetPosition2 keeps a disabled component", e_axis_x,
         [](CTaTransform& t) {
             t.GetPosition() = CTaVector3(1, 7, 9);
             t.SetPosition2(5, 6);
         },
         {5, 7, 9}, {1, 1, 1}},
        {"Translate vector adds 0 on a disabled axis", e_axis_xy,
         [](CTaTransform& t) {
             t.SetPosition(1, 2, 0);
             t.Translate(CTaVector3(1, 1, 1));
         },
         {2, 3, 0}, {1, 1, 1}},
        {"Translate 2D is not masked", e_axis_x,
         [](CTaTransform& t) { t.Translate(CTaVector2(1, 1)); }, {1, 1, 0}, {1, 1, 1}},
        {"all axes enabled", e_axis_xyz,
         [](CTaTransform& t) {
             t.SetPosition(1, 2, 3);
             t.SetScale(2, 3, 4);
         },
         {1, 2, 3}, {2, 3, 4}},
    };
    for (const SPlacementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTaTransform t(c.flags);
        c.act(t);
        EXPECT_TRUE(VectorEqual(t.GetPosition(), c.position));
        EXPECT_TRUE(VectorEqual(t.GetScale(), c.scale));
        // Unrotated: the composed matrix is diag(scale) with the position in row 3.
        const CTaMatrix44 expected(c.scale.x, 0, 0, 0, 0, c.scale.y, 0, 0, 0, 0, c.scale.z, 0, c.position.x,
                                   c.position.y, c.position.z, 1);
        EXPECT_TRUE(MatrixEqual(t.GetWorldTM(), expected));
    }
}

TEST(TaTransform, ZeroAnglesSkipTheirTrigonometry)
{
    // (0, 0, 0) is the identity exactly, and a lone Y angle is Ry exactly.
    CTaTransform t;
    t.SetRotation(0, 0, 0);
    EXPECT_TRUE(MatrixEqual(t.GetRotationMatrix(), CTaMatrix44(1)));
    t.SetRotation(0, kHalfPi, 0);
    const float c = std::cos(kHalfPi);
    const float s = std::sin(kHalfPi);
    EXPECT_TRUE(MatrixEqual(t.GetRotationMatrix(), RowMatrix(c, 0, -s, 0, 1, 0, s, 0, c)));
    EXPECT_TRUE(MatrixEqual(t.GetWorldTM(), RowMatrix(c, 0, -s, 0, 1, 0, s, 0, c)));
    // A disabled angle becomes 0 before the matrix is built.
    CTaTransform flat(e_axis_xy);
    flat.SetRotation(0, 0, 1.0f);
    EXPECT_EQ(flat.GetRotation().z, 0.0f);
    EXPECT_TRUE(MatrixEqual(flat.GetRotationMatrix(), CTaMatrix44(1)));
}

TEST(TaTransform, ExtractionAtThePolesAndDirection)
{
    // m_10 = 1 (and beyond the threshold): z = -pi/2, y = 0; m_10 = -1: z = +pi/2.
    CTaEulerAngles angles = CTaTransform::ExtractEulerAngles(RowMatrix(0, -1, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(angles.z, -kHalfPi);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_EQ(angles.x, std::atan2(-0.0f, 1.0f));
    angles = CTaTransform::ExtractEulerAngles(RowMatrix(0, 1, 0, -1, 0, 0, 0, 0, 1));
    EXPECT_EQ(angles.z, kHalfPi);
    EXPECT_EQ(angles.y, 0.0f);

    CTaTransform t;
    EXPECT_TRUE(VectorEqual(t.GetDirection(), CTaVector3(0, -1, 0)));
    // SetDirection makes minus local Y face the direction, Z up.
    for (const CTaVector3& direction : {CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaVector3(-3, 4, 0)})
    {
        t.SetDirection(direction);
        CTaVector3 unit = direction;
        unit.Normalize();
        const CTaVector3 got = t.GetDirection();
        EXPECT_NEAR(got.x, unit.x, 1e-5f);
        EXPECT_NEAR(got.y, unit.y, 1e-5f);
        EXPECT_NEAR(got.z, unit.z, 1e-5f);
    }
}

TEST(TaTransform, SetWorldTMLocksUntilUnlockAndAnotherSetter)
{
    CTaTransform t;
    t.SetRotation(0.3f, 0.2f, 0.1f);
    const CTaMatrix44 rotation = t.GetRotationMatrix();
    // The fourth element of a row counts into the scale.
    const CTaMatrix44 m(3, 0, 0, 4, 0, 2, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1);
    t.SetWorldTM(m);
    EXPECT_TRUE(t.IsWorldTMLocked());
    EXPECT_TRUE(VectorEqual(t.GetPosition(), CTaVector3(7, 8, 9)));
    EXPECT_TRUE(VectorEqual(t.GetScale(), CTaVector3(5, 2, 1)));
    EXPECT_TRUE(MatrixEqual(t.GetRotationMatrix(), rotation));

    t.SetPosition(1, 1, 1);
    EXPECT_TRUE(VectorEqual(t.GetPosition(), CTaVector3(1, 1, 1)));
    EXPECT_TRUE(MatrixEqual(t.GetWorldTM(), m));
    // Still locked, SetRotation rebuilds the rotation matrix but not the composed one.
    t.SetRotation(0, 0, 0);
    EXPECT_TRUE(MatrixEqual(t.GetRotationMatrix(), CTaMatrix44(1)));
    EXPECT_TRUE(MatrixEqual(t.GetWorldTM(), m));
    // CombineWith ignores the lock.
    CTaTransform other;
    other.SetPosition(1, 0, 0);
    t.CombineWith(other);
    EXPECT_EQ(t.GetWorldTM().m[12], 8.0f);

    t.UnlockWorldTM();
    EXPECT_EQ(t.GetWorldTM().m[12], 8.0f); // nothing recomputed on unlock
    t.SetScale(1, 1, 1);
    EXPECT_TRUE(MatrixEqual(t.GetWorldTM(), CTaMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1)));

    // Copies keep the lock; Reset clears it but keeps the flags.
    CTaTransform flat(e_axis_xy);
    flat.LockWorldTM();
    CTaTransform copy(flat);
    EXPECT_TRUE(copy.IsWorldTMLocked());
    copy.Reset();
    EXPECT_FALSE(copy.IsWorldTMLocked());
    EXPECT_EQ(copy.GetAxisFlags(), e_axis_xy);
}

TEST(TaTransform, RotateActsInTheOwnFrame)
{
    CTaTransform t;
    t.SetRotation(0.4f, -0.7f, 0.2f);
    const CTaMatrix44 before = t.GetRotationMatrix();
    const CTaEulerAngles delta(0.1f, 0.3f, -0.2f);
    t.Rotate(delta);
    const CTaMatrix44 expected = CTaTransform::ComputeRotationMatrix(delta).MultiplyCorrect(before);
    EXPECT_TRUE(MatrixNear(t.GetRotationMatrix(), expected, 1e-5f));
    // By zero: the angles are those read back from the current matrix.
    const CTaEulerAngles wrapped(3.5f, 0.0f, 0.0f);
    t.SetRotation(wrapped);
    t.Rotate(CTaEulerAngles());
    const CTaEulerAngles read = CTaTransform::ExtractEulerAngles(CTaTransform::ComputeRotationMatrix(wrapped));
    EXPECT_EQ(t.GetRotation(), read);
    EXPECT_NEAR(t.GetRotation().x, 3.5f - 2.0f * 3.14159265f, 1e-5f);
}

// The peer: GLM's X-Z-Y Euler matrix (column vectors, column-major storage)
// read element by element as our row-major, row-vector matrix.
TEST(TaTransform, RotationMatrixMatchesGlmAndRebuildsFromItsAngles)
{
    std::mt19937 random(26101);
    std::uniform_real_distribution<float> full(-3.14159f, 3.14159f);
    // Extraction snaps to the poles when |sin z| >= 0.999999 (tested above);
    // the rebuild check stays out of that band.
    std::uniform_real_distribution<float> middle(-1.5f, 1.5f);
    for (int i = 0; i < 10000; ++i)
    {
        const float x = full(random);
        const float y = full(random);
        const float z = (i % 2) ? middle(random) : full(random);
        const CTaMatrix44 ours = CTaTransform::ComputeRotationMatrix(x, y, z);
        const glm::mat4 peer = glm::eulerAngleXZY(x, z, y);
        const float* p = glm::value_ptr(peer);
        for (int e = 0; e < 16; ++e)
            ASSERT_NEAR(ours.m[e], p[e], 1e-5f) << "angles " << x << " " << y << " " << z << " element " << e;

        const CTaEulerAngles angles = CTaTransform::ExtractEulerAngles(ours);
        if (std::fabs(ours.m[4]) >= 0.999f)
            continue;
        const CTaMatrix44 rebuilt = CTaTransform::ComputeRotationMatrix(angles);
        ASSERT_TRUE(MatrixNear(rebuilt, ours, 1e-5f)) << "angles " << x << " " << y << " " << z;
    }
}

} // namespace ta_scene_test
