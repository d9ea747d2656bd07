// Property paths and binding: the syntax check with its messages, element
// parsing, binding to members of every reflected type through a test object,
// the conversions, writes through setters, objects found through layers and
// pointers, and targets whose foreign object was destroyed.
#include "animation/TaAnimComponent.h"
#include "animation/TaAnimProperty.h"
#include "animation/TaAnimPropertyTarget.h"
#include "animation/TaAnimTracks.h"
#include "core/TaId.h"
#include "core/TaReflectionInformation.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaDummyAABB3.h"
#include "scene/TaLayerManager.h"
#include "scene/TaObject.h"

#include "../support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The messages the installed callback received.
struct Reported
{
    ETaAnimationErrorEnum code;
    // Held as a copy because the callback is only handed a character pointer, while the tests
    // compare the text after the call has returned.
    std::string message;
};
// Global because Collect is a plain function with no context argument. Tests that count entries
// clear it before each case.
std::vector<Reported> g_reported;
void Collect(ETaAnimationErrorEnum code, const char* message)
{
    g_reported.push_back({code, message});
}

// An object publishing one member of every animated reflection type, one
// float written through a setter and one pointer to another object.
class CAnimated : public CTaObject
{
public:
    explicit CAnimated(const char* name) : CTaObject(TAID::GetSingleton()->global, CTaIdentifier(name)) {}

    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        // Built on the first call and then shared by every CAnimated. That works because the
        // records hold offsets into the class, not addresses in one object; nothing specific to
        // the first caller may be added here. The base records are copied first, so the additions
        // do not touch the array of CTaObject.
        static const CTaArray<CTaReflectionInformation> s_records = [this] {
            CTaArray<CTaReflectionInformation> records = CTaObject::GetReflectionInformationArray();
            using R = CTaReflectionInformation;
            // Leaves the other function slots null. A record without a setter has its member
            // written through the offset alone; only "speed" passes one.
            auto add = [&](const char* name, R::EType type, int32_t offset, R::SetterFunction setter = nullptr) {
                records.Add(R(CTaIdentifier(name), type, offset, nullptr, nullptr, nullptr, setter, nullptr));
            };
            // The first argument is the name a path uses, and it differs from the member name:
            // "self.turn" leads to m_turn.
            add("flag", R::e_bool, TA_REFLECTION_OFFSET(CAnimated, m_flag));
            add("count", R::e_int, TA_REFLECTION_OFFSET(CAnimated, m_count));
            add("alpha", R::e_float, TA_REFLECTION_OFFSET(CAnimated, m_alpha));
            add("color", R::e_color, TA_REFLECTION_OFFSET(CAnimated, m_color));
            add("size", R::e_vector2, TA_REFLECTION_OFFSET(CAnimated, m_size));
            add("offset", R::e_vector3, TA_REFLECTION_OFFSET(CAnimated, m_offset));
            add("plane", R::e_vector4, TA_REFLECTION_OFFSET(CAnimated, m_plane));
            add("turn", R::e_euler, TA_REFLECTION_OFFSET(CAnimated, m_turn));
            // Published so that a member which is found but cannot take an animated value is
            // covered: "self.matrix" must fail to bind, and without a message.
            add("matrix", R::e_matrix22, TA_REFLECTION_OFFSET(CAnimated, m_matrix));
            add("speed", R::e_float, TA_REFLECTION_OFFSET(CAnimated, m_speed), SetSpeed);
            add("other", R::e_object, TA_REFLECTION_OFFSET(CAnimated, m_other));
            return records;
        }();
        return s_records;
    }

    // Static to fit the plain setter pointer in the record. The cast from void* adjusts nothing,
    // so object has to be the address of the CAnimated itself. The counter lets the tests tell a
    // write through the setter from a direct write into m_speed.
    static void SetSpeed(void* object, const void* value)
    {
        CAnimated* self = static_cast<CAnimated*>(object);
        self->m_speed = *static_cast<const float*>(value);
        ++self->m_speedWrites;
    }

    bool m_flag = false;
    int32_t m_count = 0;
    float m_alpha = 0.0f;
    CTaRGBA<float> m_color{0.0f, 0.0f, 0.0f, 0.0f};
    CTaVector2 m_size{0.0f, 0.0f};
    CTaVector3 m_offset{0.0f, 0.0f, 0.0f};
    // Starts at 9 so that a write of w can be seen: a vector3 of (1, 2, 3) must leave (1, 2, 3,
    // 0), and a starting 0 would hide a missing write.
    CTaVector4 m_plane{9.0f, 9.0f, 9.0f, 9.0f};
    CTaEulerAngles m_turn;
    CTaMatrix22 m_matrix;
    float m_speed = 0.0f;
    int m_speedWrites = 0;
    // Not owned. While it is null, a path through it such as "self.other.alpha" fails to bind.
    CTaManaged* m_other = nullptr;
};

// A track, an animated property of its type holding one value, a component
// owned by an object, and the binding data the root accumulator would make.
class Binding
{
public:
    // m_property keeps the address of m_track, and m_datas those of m_property and m_component, so
    // a Binding must stay where it was built: a copy would still point into the original. m_track
    // is declared before m_property, so it is already constructed when its address is passed.
    Binding(const char* path, EValueTypeEnum type, CTaObject* owner)
        : m_track(path, type, e_interpolation_linear, 1.0f),
          m_property(type, CTaIdentifier(path), -1, &m_track)
    {
        // The owner is the object that "self", or a path starting with a dot, resolves to.
        m_component.SetOwner(owner);
        m_datas.m_pAnimProp = &m_property;
        m_datas.m_pAnimComp = &m_component;
    }
    // Writes into the storage of the property, not into the bound object. The value reaches the
    // object when Resolve succeeds or when a target built from Datas() is updated, so it can
    // change between updates without binding again.
    template <class T>
    void Set(const T& value)
    {
        *m_property.GetValueAs<T>() = value;
    }
    // The leading :: selects the free function; without it the member would hide that name. It
    // fills m_datas, so it has to succeed before a CTaPropertyTarget is made from Datas().
    bool Resolve() { return ::Resolve(m_datas); }
    CTaPropertyTarget::BindDatasStruct& Datas() { return m_datas; }
    CTaAnimProperty& Property() { return m_property; }

private:
    CTaAnimPropertyTrack m_track;
    CTaAnimProperty m_property;
    CTaAnimComponent m_component;
    CTaPropertyTarget::BindDatasStruct m_datas;
};

// Gives every test empty managers and an empty report list. The managers are singletons, so
// objects, layers or bound targets left by one test would otherwise be visible to the next.
class TaAnimPropertyTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_reported.clear();
        TaAnimationSetErrorCallback(Collect);
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        registry->Release();
        // Must follow the Release above. The test objects are created under the same global
        // identifier, which lets a path without a layer, such as "crate.position.y", find its
        // object.
        registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        // The pointer test looks up layer_default straight after set-up and relies on it being
        // present by then.
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummyAABB3Manager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        // Removed first, so that nothing reported during the clean-up lands in g_reported.
        TaAnimationSetErrorCallback(nullptr);
        CTaDummyAABB3Manager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        // Drops the list of bound targets along with the instance, so the next test counts from
        // zero.
        CTaProperties::DeleteInstance();
    }
};

// The order matters: the text is embedded in the invalid character message, which is compared
// character for character. It holds 66 characters, 62 of them letters and digits.
const char* const kAuthorised = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.()";

TEST_F(TaAnimPropertyTargetTest, PathSyntaxReportsEachFaultOnceWithItsMessage)
{
    // Has to outlive the table below, whose entries keep only the pointer returned by c_str().
    const std::string invalid = std::string("invalid character - authorized characters are: ") + kAuthorised;
    struct Case
    {
        const char* path;
        const char* message; // null: valid
    };
    // An open group gives different messages depending on what ends it: the dot in "a(b.c)"
    // reports a missing closing parenthesis, the end of the text in "a(b" a missing closure. Text
    // after a group is accepted, as in "a(b)c", but cannot start a second group before the next
    // dot. The last path ends in two bytes outside the authorised set, yet only one report is
    // expected.
    const Case cases[] = {
        {"", nullptr},
        {"self.position.x", nullptr},
        {".position", nullptr},
        {"layer(background).entity3(door).color", nullptr},
        {"a(b)c", nullptr},
        {".", "separator not followed by an expression"},
        {"a.", "separator not followed by an expression"},
        {"a..b", "separator preceded by empty expression"},
        {"a(b.c)", "missing closing parenthesis"},
        {"(a)", "opening parenthesis not preceded by an expression"},
        {"a.(b)", "opening parenthesis not preceded by an expression"},
        {"a(b)c(d)", "opening parenthesis not preceded by an expression"},
        {"a(b(c))", "embeded parenthesis are not allowed"},
        {"a)b", "missing opening parenthesis"},
        {"a(b", "missing grp closure"},
        {"a-b", invalid.c_str()},
        {"a b", invalid.c_str()},
        {"a\xC3\xA9", invalid.c_str()},
    };
    for (const Case& c : cases)
    {
        g_reported.clear();
        // A length of 0 checks up to the terminator.
        EXPECT_EQ(TaCheckPropertyPath(c.path, 0), c.message == nullptr) << c.path;
        if (c.message)
        {
            // ASSERT rather than EXPECT, since the next lines index the first entry and must not
            // run on an empty list.
            ASSERT_EQ(g_reported.size(), 1u) << c.path;
            EXPECT_EQ(g_reported[0].code, e_anim_error_property_path) << c.path;
            EXPECT_EQ(g_reported[0].message, c.message) << c.path;
        }
        else
        {
            EXPECT_TRUE(g_reported.empty()) << c.path;
        }
    }
    // A null path counts as valid, like the empty one.
    EXPECT_TRUE(TaCheckPropertyPath(nullptr, 0));
    // A length checks only the characters before it.
    EXPECT_TRUE(TaCheckPropertyPath("ab c", 2));

    // Without a callback the message is one error line of the general category.
    TaAnimationSetErrorCallback(nullptr);
    // Constructed before the check so that it is already listening when the line is logged.
    ta_test_support::LogCatcher log;
    EXPECT_FALSE(TaCheckPropertyPath("a(b", 0));
    const std::vector<std::string> lines = log.Matching("missing grp closure");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ERROR"), std::string::npos) << lines[0];
}

TEST_F(TaAnimPropertyTargetTest, ElementsParseIntoNameAndArgument)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* argument;
        const char* rest;
    };
    // The dot that ends an element is consumed, so "layer(back).x" leaves "x". Text between a
    // closing parenthesis and the end is dropped: "a(b)c" gives neither a name nor a rest for the
    // c. A leading dot yields the name "self", and an unclosed group stays whole inside the name.
    const Case cases[] = {
        {"a(b)c", "a", "b", ""},
        {"layer(back).x", "layer", "back", "x"},
        {".position", "self", "", "position"},
        {"position", "position", "", ""},
        {"a(b", "a(b", "", ""},
    };
    for (const Case& c : cases)
    {
        // A new element for each case, so an argument left by the previous path cannot pass for a
        // parsed one.
        TaPropertyPathElement element;
        const char* rest = TaParsePropertyPathElement(c.text, element);
        EXPECT_STREQ(element.m_name, c.name) << c.text;
        EXPECT_STREQ(element.m_argument, c.argument) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
        EXPECT_EQ(element.m_nameId, CTaIdentifier(c.name)) << c.text;
    }
    // Names are cut to 63 characters.
    const std::string longName(100, 'n');
    TaPropertyPathElement element;
    TaParsePropertyPathElement(longName.c_str(), element);
    EXPECT_EQ(std::strlen(element.m_name), 63u);
}

TEST_F(TaAnimPropertyTargetTest, BindingConvertsIntoEveryMemberType)
{
    CAnimated object("animated");
    struct Case
    {
        const char* path;
        EValueTypeEnum type;
        bool binds;
        uint32_t size;
        const char* message; // the conversion message, or null
    };
    // The size is that of the destination, not of the animated value: a vector3 bound to
    // "self.plane" reports 16 bytes. Only a missing conversion between value and member types is
    // reported with a message; a path that leads nowhere, an unknown component or the matrix
    // member fails silently. A transform can drive the Euler angles although a bare quaternion
    // cannot.
    const Case cases[] = {
        {"self.alpha", e_value_type_float, true, 4, nullptr},
        {".alpha", e_value_type_float, true, 4, nullptr},
        {"self.color", e_value_type_float, true, 16, nullptr},
        {"self.color.g", e_value_type_float, true, 4, nullptr},
        {"self.color.g.x", e_value_type_float, false, 0, nullptr},
        {"self.color.q", e_value_type_float, false, 0, nullptr},
        {"self.size", e_value_type_float, true, 8, nullptr},
        {"self.size.z", e_value_type_float, false, 0, nullptr},
        {"self.offset", e_value_type_vector3, true, 12, nullptr},
        {"self.plane", e_value_type_vector3, true, 16, nullptr},
        {"self.plane.w", e_value_type_float, true, 4, nullptr},
        {"self.turn", e_value_type_transform, true, 12, nullptr},
        {"self.turn", e_value_type_quaternion, false, 0,
         "No existing conversion from type CTaQuaternion (enum 2) to type class CTaEulerAngles"},
        {"self.flag", e_value_type_float, false, 0, "No existing conversion from type float (enum 0) to type bool"},
        {"self.count", e_value_type_float, false, 0, "No existing conversion from type float (enum 0) to type int"},
        {"self.alpha", e_value_type_vector3, false, 0,
         "No existing conversion from type CTaVector3 (enum 1) to type float"},
        {"self.matrix", e_value_type_float, false, 0, nullptr},
        {"self.missing", e_value_type_float, false, 0, nullptr},
        {"nobody.alpha", e_value_type_float, false, 0, nullptr},
        {"layer(no_such_layer).object(animated).alpha", e_value_type_float, false, 0, nullptr},
        {"self.other.alpha", e_value_type_float, false, 0, nullptr}, // null pointer
    };
    for (const Case& c : cases)
    {
        g_reported.clear();
        Binding binding(c.path, c.type, &object);
        // The type is printed as well because some paths, such as "self.turn", appear twice with
        // different types.
        EXPECT_EQ(binding.Resolve(), c.binds) << c.path << " " << c.type;
        // A failed binding has to leave size 0 and a null pointer, never a half-filled result.
        EXPECT_EQ(binding.Datas().m_uValueSize, c.size) << c.path;
        EXPECT_EQ(binding.Datas().m_pValue != nullptr, c.binds) << c.path;
        if (c.message)
        {
            ASSERT_EQ(g_reported.size(), 1u) << c.path;
            EXPECT_EQ(g_reported[0].code, e_anim_error_no_conversion);
            EXPECT_EQ(g_reported[0].message, c.message);
        }
        else
        {
            EXPECT_TRUE(g_reported.empty()) << c.path << ": " << (g_reported.empty() ? "" : g_reported[0].message);
        }
    }
}

TEST_F(TaAnimPropertyTargetTest, ComponentBindingsAndWritesConvertTheValue)
{
    CAnimated object("animated");
    // Declared before the targets that register in it, so it is destroyed after them.
    CTaArray<CTaPropertyTarget*> targets;

    // color.g: component 1 alone, as a float, the object and reflection cleared.
    Binding green("self.color.g", e_value_type_float, &object);
    green.Set(0.5f);
    ASSERT_TRUE(green.Resolve());
    EXPECT_EQ(green.Datas().m_pValue, &object.m_color.g);
    EXPECT_EQ(green.Datas().m_iValueType, 7);
    EXPECT_EQ(green.Datas().m_pObject, nullptr);
    EXPECT_EQ(green.Datas().m_pReflection, nullptr);

    Binding color("self.color", e_value_type_float, &object);
    Binding plane("self.plane", e_value_type_vector3, &object);
    Binding turn("self.turn", e_value_type_transform, &object);
    Binding speed("self.speed", e_value_type_float, &object);
    ASSERT_TRUE(color.Resolve());
    ASSERT_TRUE(plane.Resolve());
    ASSERT_TRUE(turn.Resolve());
    ASSERT_TRUE(speed.Resolve());
    // Binding wrote straight into the storage, without the setter.
    EXPECT_EQ(object.m_speedWrites, 0);

    // Both lists hold the addresses of targets, so each target is allocated separately; growth of
    // this vector then moves only the owning pointers.
    std::vector<std::unique_ptr<CTaPropertyTarget>> owned;
    // The order is relied on below: index 0 is green and index 4 is speed, and green must come
    // before color for the expected result of the update.
    for (Binding* b : {&green, &color, &plane, &turn, &speed})
        owned.emplace_back(new CTaPropertyTarget(&targets, b->Datas()));
    // One construction enters the target in two lists, the one passed in and the one kept by
    // CTaProperties.
    EXPECT_EQ(targets.GetCount(), 5);
    EXPECT_EQ(CTaProperties::GetInstance()->GetBound().GetCount(), 5);

    color.Set(0.25f);
    plane.Set(CTaVector3(1.0f, 2.0f, 3.0f));
    CTaQuaternion q;
    q.convertFrom(CTaVector3(0.0f, 0.0f, 1.0f), 0.5f);
    // Position and scale are given values too, but only the rotation may reach m_turn, which is
    // compared with the angles q itself converts to.
    turn.Set(CTaAnimTransform(CTaVector3(5.0f, 5.0f, 5.0f), q, CTaVector3(1.0f, 1.0f, 1.0f)));
    speed.Set(3.0f);
    // Green first writes 0.5 into g, then color overwrites all four components with (0.25, 0.25,
    // 0.25, 1).
    CTaProperties::GetInstance()->Update();
    // The colour is written after the green component: (v, v, v, 1) wins.
    EXPECT_EQ(object.m_color.r, 0.25f);
    EXPECT_EQ(object.m_color.a, 1.0f);
    EXPECT_EQ(object.m_plane.x, 1.0f);
    EXPECT_EQ(object.m_plane.z, 3.0f);
    EXPECT_EQ(object.m_plane.w, 0.0f);
    float ex = 0, ey = 0, ez = 0;
    q.convertTo(ex, ey, ez);
    EXPECT_EQ(object.m_turn.x, ex);
    EXPECT_EQ(object.m_turn.y, ey);
    EXPECT_EQ(object.m_turn.z, ez);
    EXPECT_EQ(object.m_speed, 3.0f);
    EXPECT_EQ(object.m_speedWrites, 1);

    // A component binding alone.
    green.Set(0.75f);
    // Updates this one target, so color does not run again and cannot overwrite the 0.75.
    UpdatePropertyTarget(owned[0].get());
    EXPECT_EQ(object.m_color.g, 0.75f);
    // The setter runs every frame.
    UpdatePropertyTarget(owned[4].get());
    UpdatePropertyTarget(owned[4].get());
    // One call from the full update plus these two. The value stayed at 3, so the setter is called
    // even when nothing changed.
    EXPECT_EQ(object.m_speedWrites, 3);

    // Destroying targets leaves both lists.
    owned.clear();
    EXPECT_EQ(targets.GetCount(), 0);
    EXPECT_EQ(CTaProperties::GetInstance()->GetBound().GetCount(), 0);
}

TEST_F(TaAnimPropertyTargetTest, PointersLayersAndTheTopPoolLeadToOtherObjects)
{
    CAnimated owner("owner");
    CAnimated pointed("pointed");
    owner.m_other = &pointed;

    Binding through("self.other.alpha", e_value_type_float, &owner);
    through.Set(0.5f);
    ASSERT_TRUE(through.Resolve());
    // The recorded object is the last one reached along the path, not the owner the path started
    // from.
    EXPECT_EQ(through.Datas().m_pObject, &pointed);
    EXPECT_EQ(through.Datas().m_pValue, &pointed.m_alpha);
    // No target exists yet: a successful Resolve itself writes the current value, here 0.5.
    EXPECT_EQ(pointed.m_alpha, 0.5f);

    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    ASSERT_NE(layer, nullptr);
    // Belongs to the manager, which also destroys it further down; the pointer kept here is then
    // dangling.
    CTaDummyAABB3* crate = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
        TAID::GetSingleton()->global, CTaIdentifier("crate"), layer, true, CTaVector3(0.0f, 0.0f, 0.0f),
        CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f),
        CTaAABB3(CTaVector3(-1.0f, -1.0f, -1.0f), CTaVector3(1.0f, 1.0f, 1.0f)));
    ASSERT_NE(crate, nullptr);

    struct Case
    {
        const char* path;
        bool binds;
    };
    // The layer name matches regardless of case. The word before an object's parentheses restricts
    // its kind: object and any accept the crate, entity3 and mesh do not.
    const Case cases[] = {
        {"layer(layer_default).object(crate).position.x", true},
        {"layer(LAYER_DEFAULT).object(crate).position", true},
        {"layer(layer_default).entity3(crate).position.x", false},
        {"layer(layer_default).mesh(crate).position.x", false},
        {"layer(no_such_layer).object(crate).position.x", false},
        {"crate.position.y", true},
        {"any(crate).position.z", true},
    };
    for (const Case& c : cases)
    {
        g_reported.clear();
        // Picks the value type from the last character: paths ending in "position" take a vector3,
        // those ending in .x, .y or .z a float. A new case has to fit this pattern.
        Binding binding(c.path, c.path[std::strlen(c.path) - 1] == 'n' ? e_value_type_vector3 : e_value_type_float,
                        &owner);
        binding.Set(2.0f);
        EXPECT_EQ(binding.Resolve(), c.binds) << c.path;
        EXPECT_TRUE(g_reported.empty()) << c.path;
        if (c.binds)
        {
            EXPECT_NE(binding.Datas().m_uPickId, 0u) << c.path; // a foreign object is watched
        }
    }

    // A target on the crate stops writing once the crate is destroyed.
    Binding onCrate("layer(layer_default).object(crate).position.x", e_value_type_float, &owner);
    onCrate.Set(4.0f);
    ASSERT_TRUE(onCrate.Resolve());
    // Already 4 before any target exists, because Resolve wrote it.
    EXPECT_EQ(crate->GetRelativePosition().x, 4.0f);
    CTaArray<CTaPropertyTarget*> targets;
    {
        // The inner scope ends the target's life while the list and the binding it uses still
        // exist.
        CTaPropertyTarget target(&targets, onCrate.Datas());
        onCrate.Set(6.0f);
        UpdatePropertyTarget(&target);
        EXPECT_EQ(crate->GetRelativePosition().x, 6.0f);
        CTaManaged* doomed = crate;
        // The crate must not be read after this call, which is why no position is checked after
        // the last update.
        CTaDummyAABB3Manager::GetInstance()->DestroyObject(doomed);
        onCrate.Set(8.0f);
        UpdatePropertyTarget(&target); // ASan: no write into the freed crate
    }
    // The owner itself is not watched.
    Binding self("self.alpha", e_value_type_float, &owner);
    ASSERT_TRUE(self.Resolve());
    EXPECT_EQ(self.Datas().m_uPickId, 0u);
}

TEST(TaAnimIdToCStr, FormatsIntoBuffersOfNineteenCharactersOrMore)
{
    // One byte short: "0X" plus 16 digits plus the terminator needs 19. The result is then an
    // empty string, not a truncated number.
    char small[18] = "untouched";
    EXPECT_STREQ(TaIdToCStr(0x1234ABCDull, small, sizeof(small)), "");
    char exact[19];
    EXPECT_STREQ(TaIdToCStr(0x1234ABCDull, exact, sizeof(exact)), "0X000000001234ABCD");
    // Without a buffer the text goes into storage that the next such call overwrites, so callers
    // have to copy what they want to keep.
    char* shared = TaIdToCStr(0xFFFFFFFFFFFFFFFFull, nullptr, 0);
    EXPECT_STREQ(shared, "0XFFFFFFFFFFFFFFFF");
    EXPECT_EQ(TaIdToCStr(1, nullptr, 0), shared); // one shared buffer
    // Deliberately not terminated, so the test compares the returned pointer and the single
    // character instead of reading it as a string.
    char none[1] = {'x'};
    EXPECT_EQ(TaIdToCStr(1, none, 0), none);
    EXPECT_EQ(none[0], 'x');
}

TEST(TaAnimSemantics, ClassesAndTheGroupStack)
{
    char buffer[80];
    // The characters come out in ascending code order, unlike kAuthorised, so only the lengths of
    // the two can be compared.
    g_propertyPathSems.GetSemantics(0x10, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "().0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(std::strlen(buffer), std::strlen(kAuthorised)); // every authorised character, once
    g_defaultSems.GetSemantics(0x2000, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "/\\");
    // A buffer of 4 receives three characters and the terminator; the rest of the class is cut
    // off.
    g_defaultSems.GetSemantics(0x1, buffer, 4);
    EXPECT_STREQ(buffer, "ABC");

    CTaSemGroupsStack stack;
    // Popping an empty stack yields a space, so a caller cannot tell it from a pushed space.
    EXPECT_EQ(stack.Pop(), ' ');
    // One push more than the 64 the stack holds. The 64th has i = 63 and pushes '3', the 65th
    // would push '4', so the character popped below shows which of them was kept.
    for (int i = 0; i < 65; ++i)
        stack.Push(static_cast<char>('0' + (i % 10)));
    EXPECT_EQ(stack.getSize(), 64u);
    EXPECT_EQ(stack.Pop(), '3'); // the 64th push; the 65th was ignored
}

} // namespace
