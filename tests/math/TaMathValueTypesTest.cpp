// Layout guarantees of the math value types: plain (trivially copyable,
// not polymorphic), standard layout, the sizes that the graphics device,
// the packed vertex formats and the reflection code rely on, and the
// default constructors that leave values unset.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "math/TaAngleAxis.h"
#include "math/TaColor.h"
#include "math/TaComplex.h"
#include "math/TaEulerAngles.h"
#include "math/TaHENDN3.h"
#include "math/TaMatrix22.h"
#include "math/TaMatrix33.h"
#include "math/TaMatrix44.h"
#include "math/TaPackedQuaternion.h"
#include "math/TaQuaternion.h"
#include "math/TaVector2.h"
#include "math/TaVector2i.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"

namespace TaMathValueTypesTestLocal
{
// Trivially copyable permits memcpy of whole values, and standard layout makes the offsetof checks
// below well defined. Standard layout already excludes virtual functions; the polymorphic test
// states that demand openly.
template <class T>
constexpr bool IsPlain = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T> &&
                         std::is_trivially_destructible_v<T> && !std::is_polymorphic_v<T>;

// Each size is the sum of the members, here 2 * 4 bytes, so an added member, a virtual function or
// padding stops the build.
static_assert(IsPlain<CTaVector2> && sizeof(CTaVector2) == 8);
static_assert(IsPlain<CTaVector2i> && sizeof(CTaVector2i) == 8);
static_assert(IsPlain<CTaVector3> && sizeof(CTaVector3) == 12);
static_assert(IsPlain<CTaVector4> && sizeof(CTaVector4) == 16);
static_assert(IsPlain<CTaMatrix22> && sizeof(CTaMatrix22) == 16);
static_assert(IsPlain<CTaMatrix33> && sizeof(CTaMatrix33) == 36);
static_assert(IsPlain<CTaMatrix44> && sizeof(CTaMatrix44) == 64);
static_assert(IsPlain<CTaQuaternion> && sizeof(CTaQuaternion) == 16);
static_assert(IsPlain<CTaEulerAngles> && sizeof(CTaEulerAngles) == 12);
// Three floats of axis and one of angle: 12 + 4 bytes.
static_assert(IsPlain<CTaAngleAxis> && sizeof(CTaAngleAxis) == 16);
static_assert(IsPlain<CTaPackedQuaternion> && sizeof(CTaPackedQuaternion) == 4);
static_assert(IsPlain<CTaHENDN3> && sizeof(CTaHENDN3) == 4);

static_assert(IsPlain<CTaRGBA<float>> && sizeof(CTaRGBA<float>) == 16);
static_assert(IsPlain<CTaARGB<float>> && sizeof(CTaARGB<float>) == 16);
static_assert(IsPlain<CTaRGB<float>> && sizeof(CTaRGB<float>) == 12);
static_assert(IsPlain<CTaBGR<float>> && sizeof(CTaBGR<float>) == 12);
static_assert(IsPlain<CTaRGBA<unsigned char>> && sizeof(CTaRGBA<unsigned char>) == 4);
static_assert(IsPlain<CTaARGB<unsigned char>> && sizeof(CTaARGB<unsigned char>) == 4);
// Three bytes with no padding to four, so consecutive elements of an array lie 3 bytes apart.
static_assert(IsPlain<CTaRGB<unsigned char>> && sizeof(CTaRGB<unsigned char>) == 3);
static_assert(IsPlain<CTaBGR<unsigned char>> && sizeof(CTaBGR<unsigned char>) == 3);
static_assert(IsPlain<CTaRGBA<unsigned short>> && sizeof(CTaRGBA<unsigned short>) == 8);
static_assert(IsPlain<CTaRGB<unsigned short>> && sizeof(CTaRGB<unsigned short>) == 6);

// Members in their memory order.
static_assert(offsetof(CTaVector4, w) == 12);
static_assert(offsetof(CTaQuaternion, w) == 12);
static_assert(offsetof(CTaAngleAxis, angle) == 12);
// The letters of the type name give the memory order: ARGB has a at 0 and r one float later, while
// BGR has b at 0 and r after two floats, at 8.
static_assert(offsetof(CTaARGB<float>, a) == 0 && offsetof(CTaARGB<float>, r) == 4);
static_assert(offsetof(CTaBGR<float>, b) == 0 && offsetof(CTaBGR<float>, r) == 8);
static_assert(offsetof(CTaRGBA<unsigned char>, a) == 3);
// e_max is the number of channels, 3 without alpha and 4 with it, whatever the channel type.
static_assert(CTaRGB<float>::e_max == 3 && CTaBGR<unsigned char>::e_max == 3);
static_assert(CTaRGBA<float>::e_max == 4 && CTaARGB<unsigned short>::e_max == 4);

// The complex number alone is polymorphic (a virtual destructor): its
// virtual-table pointer comes first, then the two parts.
static_assert(std::is_polymorphic_v<CTaComplex> && sizeof(CTaComplex) == sizeof(void*) + 8);

// A default constructor that does nothing is trivial.
static_assert(std::is_trivially_default_constructible_v<CTaVector2>);
// A plain declaration of these types holds indeterminate values until it is written. CTaVector3,
// CTaEulerAngles, CTaAngleAxis and CTaMatrix22 are not in this list because their default
// constructors do set values, as ZeroingAndIdentityConstructors checks.
static_assert(std::is_trivially_default_constructible_v<CTaVector2i>);
static_assert(std::is_trivially_default_constructible_v<CTaVector4>);
static_assert(std::is_trivially_default_constructible_v<CTaMatrix33>);
static_assert(std::is_trivially_default_constructible_v<CTaMatrix44>);
static_assert(std::is_trivially_default_constructible_v<CTaQuaternion>);
static_assert(std::is_trivially_default_constructible_v<CTaRGBA<float>>);
static_assert(std::is_trivially_default_constructible_v<CTaBGR<unsigned char>>);

// Fills storage with a byte pattern, constructs T in it with make, and
// reports whether the storage still holds the pattern. The empty asm
// statements keep the compiler from treating the fill as dead or from
// assuming what the constructed object holds.
template <class T, class Make>
bool StorageKeptByConstructor(Make make)
{
    // Placement new needs storage aligned for T, which a plain byte array does not promise.
    alignas(T) unsigned char storage[sizeof(T)];
    // The pattern is not zero, so a constructor that clears the object is noticed as well as one
    // that writes an identity.
    std::memset(storage, 0xA5, sizeof(storage));
    asm volatile("" : : "r"(storage) : "memory");
    // make has to construct a T at the pointer it is given. The object is never destroyed; its
    // storage is simply abandoned.
    make(static_cast<void*>(storage));
    asm volatile("" : : "r"(storage) : "memory");
    unsigned char expected[sizeof(T)];
    std::memset(expected, 0xA5, sizeof(expected));
    // All sizeof(T) bytes are compared, so a single written byte gives false.
    return std::memcmp(storage, expected, sizeof(T)) == 0;
}
}  // namespace TaMathValueTypesTestLocal

TEST(TaMathValueTypes, DefaultAndZeroIntConstructorsLeaveValuesUnset)
{
    using namespace TaMathValueTypesTestLocal;
    // There are no parentheses after the type on purpose: with a trivial default constructor, new
    // (p) CTaVector2() would zero the object first and wipe out the pattern.
    EXPECT_TRUE(StorageKeptByConstructor<CTaVector2>([](void* p) { new (p) CTaVector2; }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaVector4>([](void* p) { new (p) CTaVector4; }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaMatrix44>([](void* p) { new (p) CTaMatrix44; }));
    // An int argument of 0 means "leave unset". It does not build a zero matrix, so a caller has
    // to fill in every element before reading any.
    EXPECT_TRUE(StorageKeptByConstructor<CTaMatrix44>([](void* p) { new (p) CTaMatrix44(0); }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaMatrix33>([](void* p) { new (p) CTaMatrix33(0); }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaMatrix22>([](void* p) { new (p) CTaMatrix22(0); }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaQuaternion>([](void* p) { new (p) CTaQuaternion(0); }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaRGBA<float>>([](void* p) { new (p) CTaRGBA<float>; }));
    EXPECT_TRUE(StorageKeptByConstructor<CTaPackedQuaternion>([](void* p) { new (p) CTaPackedQuaternion; }));
    // The result only shows that some byte changed, which the pointer alone ensures; it does not
    // tell whether re and im were written.
    EXPECT_TRUE(StorageKeptByConstructor<CTaComplex>([](void* p) { new (p) CTaComplex; }) == false)
        << "the complex number writes its virtual-table pointer";
}

TEST(TaMathValueTypes, ZeroingAndIdentityConstructors)
{
    // A const object without an initialiser compiles only if its class sets itself up, so the
    // declaration is itself part of the check. The same line with CTaVector2 would be rejected.
    const CTaVector3 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    const CTaEulerAngles e;
    EXPECT_EQ(e, CTaEulerAngles(0.0f, 0.0f, 0.0f));
    // Only the axis is compared, so this test promises nothing about the angle.
    const CTaAngleAxis aa;
    EXPECT_EQ(aa.axis, CTaVector3(0.0f, 0.0f, 0.0f));

    // Unlike CTaMatrix33 and CTaMatrix44, whose default constructors are trivial, the 2x2 matrix
    // starts as the identity, and so does each element of an array.
    const CTaMatrix22 m22;
    EXPECT_EQ(m22, CTaMatrix22(1.0f, 0.0f, 0.0f, 1.0f));
    CTaMatrix22 array[3];
    EXPECT_EQ(array[2], CTaMatrix22(1.0f, 0.0f, 0.0f, 1.0f));
    // The int is a switch and not a scale: 7, 1 and -3 all give ones on the diagonal, where 0
    // leaves the elements unset.
    EXPECT_EQ(CTaMatrix22(7), CTaMatrix22(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(CTaMatrix33(1), CTaMatrix33(1, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(CTaMatrix44(-3), CTaMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(CTaMatrix44::makeIdentity(), CTaMatrix44(1));
    // The identity rotation has w = 1, and w is the last argument, as it is the last member in
    // memory.
    EXPECT_EQ(CTaQuaternion(1), CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(TaMathValueTypes, ComparisonResultTypes)
{
    // int (1 or 0) for the 3-D and 4-D vectors, quaternions, matrices and
    // complex numbers; bool for the 2-D vectors, Euler angles and colours.
    static_assert(std::is_same_v<decltype(CTaVector3() == CTaVector3()), int>);
    // decltype does not evaluate its operand, so no object is built here and the unset values of
    // some of these types are never read.
    static_assert(std::is_same_v<decltype(CTaVector3() < CTaVector3()), int>);
    static_assert(std::is_same_v<decltype(CTaVector4() != CTaVector4()), int>);
    static_assert(std::is_same_v<decltype(CTaQuaternion() == CTaQuaternion()), int>);
    static_assert(std::is_same_v<decltype(CTaMatrix44() == CTaMatrix44()), int>);
    static_assert(std::is_same_v<decltype(CTaMatrix22() < CTaMatrix22()), int>);
    static_assert(std::is_same_v<decltype(CTaComplex() == CTaComplex()), int>);
    static_assert(std::is_same_v<decltype(CTaVector2() == CTaVector2()), bool>);
    static_assert(std::is_same_v<decltype(CTaVector2i() != CTaVector2i()), bool>);
    static_assert(std::is_same_v<decltype(CTaEulerAngles() == CTaEulerAngles()), bool>);
    static_assert(std::is_same_v<decltype(CTaRGBA<float>() == CTaRGBA<float>()), bool>);
    // The exact type matters to callers that overload on it, deduce it or store it; the values
    // themselves are still just 1 and 0.
    EXPECT_EQ(CTaVector3(1, 2, 3) == CTaVector3(1, 2, 3), 1);
    EXPECT_EQ(CTaVector3(1, 2, 3) != CTaVector3(1, 2, 3), 0);
    EXPECT_EQ(CTaVector3(-0.0f, 0, 0) == CTaVector3(0, 0, 0), 1);  // -0 equals 0
}
