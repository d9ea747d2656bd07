// The .anm files: the binary form written field by field by the test from the
// format's table, read through the file and the memory readers and written
// back byte for byte; damaged and cut-short images; the XML form checked with
// xmllint's XPath and converted back to the binary form.
#include "animation/TaPropertyAnimation.h"

#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "scene/TaGlobalSettings.h"
#include "TaAnimTestImage.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace ta_test_support;
using ta_anim_test::CImage;

namespace
{
// A binary image of one animation together with the place where its closing word starts. Tests use
// the offset as the border between cuts that must fail and cuts that still load, and to find
// fields by counting back from the end.
struct SFixture
{
    Bytes bytes;
    // Equal to the size of the body, 404 bytes for the image built below. The word itself takes
    // four more, so `bytes` holds 408.
    size_t endWordOffset;
};

// Version 1.0.0, layer "upper", 2 s, additive; an "arm" single-axis target
// (position x and rotation z keyed, the rest empty), a "hips" transform target
// with two keys, and a vector3 property track "light.color" with two keys.
SFixture MakeFixture(uint32_t additiveWord = 1)
{
    CImage f;
    // The version packs one number per byte, so 0x00010000 reads as 1.0.0. An id takes eight
    // bytes, which puts the duration at offset 12, the additive word at 16 and the target count at
    // 20.
    f.U32(0x00010000).Id("upper").F32(2.0f).U32(additiveWord);
    f.U32(2);
    f.U32(1).Id("arm");
    // The nine tracks run through position, rotation and scale, each as x, y, z, so index 0 is
    // position x and index 5 is rotation z. Empty tracks still write their id, interpolation and a
    // zero key count, 16 bytes each. The target's own id is repeated in front of each track.
    for (int i = 0; i < 9; ++i)
    {
        f.Id("arm").U32(1);
        if (i == 0)
            f.U32(2).F32(0.0f).F32(1.5f).F32(2.0f).F32(-0.25f);
        else if (i == 5)
            f.U32(3).F32(0.0f).F32(3.0f).F32(1.0f).F32(-3.0f).F32(2.0f).F32(0.5f);
        else
            f.U32(0);
    }
    // Kind 2 is a transform target, with one track instead of nine. Its keys are eleven floats:
    // the time, three for position, four for rotation with w last, and three for scale, 44 bytes
    // per key.
    f.U32(2).Id("hips");
    f.Id("hips").U32(2).U32(2);
    f.F32(0.0f).F32(1).F32(2).F32(3).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).F32(1);
    f.F32(2.0f).F32(4).F32(5).F32(6).F32(0).F32(0).F32(0.5f).F32(0.75f).F32(2).F32(2).F32(2);
    f.U32(1);
    // The leading 1 is the value type, vector3. The path is stored as text and again as an id,
    // followed by interpolation 1 and two keys of four floats each.
    f.U32(1).Text("light.color").Id("light.color").U32(1).U32(2);
    f.F32(0.0f).F32(0.25f).F32(0.5f).F32(0.75f);
    f.F32(2.0f).F32(1.0f).F32(-1.0f).F32(0.125f);
    SFixture out;
    // Must be taken after the last key and before the closing word is appended; otherwise the
    // truncation limits and the offsets counted back from it would shift by four bytes.
    out.endWordOffset = f.bytes.size();
    f.U32(0);
    out.bytes = f.bytes;
    return out;
}

bool LoadFromFile(CTaPropertyAnimation& anim, const std::string& path)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary, false) !=
        e_file_system_error_none)
        return false;
    // The result is kept until the handle has been closed, so a failed load releases the file just
    // as a good one does.
    const bool ok = anim.LoadResourceFromFileHandle(handle);
    CTaFileSystemUnCached::Close(handle);
    return ok;
}

bool LoadFromMemory(CTaPropertyAnimation& anim, const Bytes& bytes, size_t size)
{
    // The size is passed apart from the buffer, so a caller can present a shortened image without
    // copying it. Size zero goes in with a null pointer, which makes the empty case cover null
    // data as well.
    return anim.LoadFromMemory(size ? reinterpret_cast<const char*>(bytes.data()) : nullptr, static_cast<unsigned>(size));
}

using ta_test_support::XPath;

} // namespace

class AnimFileTest : public TempFolderTest
{
protected:
    AnimFileTest() : TempFolderTest("ta_animation_") {}
};

TEST_F(AnimFileTest, BinaryLoadsThroughBothReadersAndWritesBackIdentical)
{
    const SFixture fixture = MakeFixture();
    WriteBytes("in.anm", fixture.bytes);

    // The two animations have different identifiers yet must both write the fixture's exact bytes,
    // so an animation's own name is not part of the binary form.
    CTaPropertyAnimation fromFile(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    CTaPropertyAnimation fromMemory(CTaIdentifier("b"), CTaResource::e_status_unloaded);
    ASSERT_TRUE(LoadFromFile(fromFile, Path("in.anm")));
    ASSERT_TRUE(LoadFromMemory(fromMemory, fixture.bytes, fixture.bytes.size()));

    for (CTaPropertyAnimation* anim : {&fromFile, &fromMemory})
    {
        EXPECT_EQ(anim->GetVersion().m_word, 0x00010000u);
        EXPECT_EQ(anim->GetLayerID(), CTaIdentifier("upper"));
        EXPECT_EQ(anim->GetDuration(), 2.0f);
        EXPECT_TRUE(anim->IsAdditive());
        // The counts and the second target's kind are asserted, not just expected, because the
        // lines after them index into the arrays and use the transform track.
        ASSERT_EQ(anim->GetTransformTracks().GetCount(), 2);
        const CTaTransformTracks* arm = anim->GetTransformTracks()[0];
        EXPECT_EQ(arm->GetKind(), e_anim_type_single_axis);
        EXPECT_EQ(arm->GetIdentifier(), CTaIdentifier("arm"));
        EXPECT_EQ(arm->GetSingleAxisTrack(5)->GetKeyCount(), 3);
        const CTaTransformTracks* hips = anim->GetTransformTracks()[1];
        ASSERT_EQ(hips->GetKind(), e_anim_type_transform);
        // The second key's rotation was written as 0, 0, 0.5, 0.75. Expecting 0.75 in w pins the
        // component order, since a reader taking w first would see 0 here.
        EXPECT_EQ(hips->GetTransformTrack()->GetKeys()[1].m_value.m_rotation.w, 0.75f);
        ASSERT_EQ(anim->GetPropertyTracks().GetCount(), 1);
        const CTaAnimPropertyTrack* color = anim->GetPropertyTracks()[0];
        EXPECT_EQ(color->GetValueType(), e_value_type_vector3);
        EXPECT_STREQ(color->GetPath().GetText(), "light.color");
        EXPECT_EQ(color->GetIdentifier(), CTaIdentifier("light.color"));
        ASSERT_EQ(color->GetKeyCount(), 2);
        EXPECT_EQ(color->GetKeys()[1].m_value.GetValueAs<CTaVector3>()->y, -1.0f);
    }

    // Saving covers what the checks above leave out, such as interpolation words, empty tracks and
    // the closing word: a field lost or altered by either reader would show up as a byte
    // difference.
    ASSERT_TRUE(SaveAnimation(Path("file.anm").c_str(), &fromFile));
    ASSERT_TRUE(SaveAnimation(Path("memory.anm").c_str(), &fromMemory));
    EXPECT_EQ(ReadBytes("file.anm"), fixture.bytes);
    EXPECT_EQ(ReadBytes("memory.anm"), fixture.bytes);
}

TEST_F(AnimFileTest, EveryTruncationBeforeTheEndWordFails)
{
    const SFixture fixture = MakeFixture();
    CTaPropertyAnimation anim(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    // One animation object goes through all 404 failing sizes, 0 to 403, and is then used for the
    // loads that must succeed. A failed load therefore has to leave the object fit for another
    // attempt.
    for (size_t size = 0; size < fixture.endWordOffset; ++size)
        ASSERT_FALSE(LoadFromMemory(anim, fixture.bytes, size)) << size;
    // Through the file reader too, at a few cut points.
    for (size_t size : {size_t(3), size_t(23), fixture.endWordOffset / 2, fixture.endWordOffset - 1})
    {
        WriteBytes("cut.anm", Bytes(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<long>(size)));
        EXPECT_FALSE(LoadFromFile(anim, Path("cut.anm"))) << size;
    }
    // Without the end word (or with part of it) the file loads.
    for (size_t size = fixture.endWordOffset; size <= fixture.bytes.size(); ++size)
    {
        ASSERT_TRUE(LoadFromMemory(anim, fixture.bytes, size)) << size;
        EXPECT_EQ(anim.GetPropertyTracks().GetCount(), 1);
    }
}

// Every write is checked, the end word's too: on a device that takes the
// body whole and refuses the last four bytes, the write fails. /dev/full
// accepts what its stream buffers and refuses at the first flush, so a body
// of exactly one buffer is refused at the end word and nowhere before.
TEST_F(AnimFileTest, AnEndWordThatCannotBeWrittenFailsTheWrite)
{
    struct stat device = {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    // The device's preferred block size stands for the stream's buffer size, with `BUFSIZ` as the
    // fallback when none is reported. The key count below is worked out from it, so the body fits
    // whatever size the platform gives.
    const size_t buffer = device.st_blksize > 0 ? size_t(device.st_blksize) : size_t(BUFSIZ);
    // 28 bytes of header and counts, 12 for the target and 16 for each of its
    // nine tracks, 8 for each float key.
    ASSERT_EQ((buffer - 184) % 8, 0u);
    CTaPropertyAnimation anim(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    CTaTransformTracks* arm = anim.AddTransformTracks(CTaIdentifier("arm"), e_anim_type_single_axis, e_interpolation_linear);
    ASSERT_NE(arm, nullptr);
    for (size_t i = 0; i < (buffer - 184) / 8; ++i)
        arm->GetSingleAxisTrack(0)->AddKey(float(i), 1.0f);
    // The same animation is first saved to an ordinary file. This proves that it can be written at
    // all and that its layout still has the assumed size, 4100 bytes for a 4096-byte buffer. If
    // the format grows, this check fails before the device test can mislead.
    ASSERT_TRUE(SaveAnimation(Path("whole.anm").c_str(), &anim));
    ASSERT_EQ(ReadBytes("whole.anm").size(), buffer + 4) << "the body fills one buffer exactly";

    CTaFile full;
    ASSERT_EQ(full.Open("/dev/full", e_file_system_open_mode_write_binary, false), e_file_system_error_none);
    // `Serialize` gets a file that has already opened successfully, so a false result comes from
    // the writing and not from opening the device.
    EXPECT_FALSE(CTaPropertyAnimation::Serialize(full, &anim));
    full.Discard();
}

// Each row replaces one 32-bit word in a fresh copy of the fixture and expects the memory and the
// file reader to give the same verdict.
TEST_F(AnimFileTest, FieldCases)
{
    struct Row
    {
        const char* what;
        size_t offset; // field to overwrite
        uint32_t value;
        bool loads;
    };
    const SFixture fixture = MakeFixture();
    // Skips version, layer id, duration, additive word and target count, which gives offset 24,
    // the kind of the "arm" target.
    const size_t armKind = 4 + 8 + 4 + 4 + 4;
    // Counts back over the only property track: type, 12 bytes of path, id, interpolation, key
    // count and two 16-byte keys, 64 in all. From 404 this gives 340. A change to that track in
    // the fixture has to be matched here.
    const size_t propertyType = fixture.endWordOffset - (4 + 12 + 8 + 4 + 4 + 2 * 16) ;
    // The key count sits 24 bytes after the kind, past the target's kind and id and the first
    // track's id and interpolation. Its value 0x40000000 times 8 bytes per key is 2^33, which
    // becomes 0 in 32-bit arithmetic, so a bounds check done in that width would let it through.
    const Row rows[] = {
        {"version 9.9.9 loads", 0, 0x00090909, true},
        {"additive 2 is not additive", 16, 2, true},
        {"kind 0 fails", armKind, 0, false},
        {"kind 3 fails", armKind, 3, false},
        {"transform-track count beyond the bytes", 20, 0x7FFFFFFF, false},
        {"key count beyond the bytes", armKind + 12 + 12, 0x40000000, false},
        {"property value type 4 fails", propertyType, 4, false},
        {"property value type 5 fails", propertyType, 5, false},
    };
    for (const Row& r : rows)
    {
        Bytes bytes = fixture.bytes;
        // Words are stored low byte first: 0x00090909 becomes 09 09 09 00.
        for (int i = 0; i < 4; ++i)
            bytes[r.offset + i] = static_cast<uint8_t>(r.value >> (8 * i));
        CTaPropertyAnimation anim(CTaIdentifier("a"), CTaResource::e_status_unloaded);
        EXPECT_EQ(LoadFromMemory(anim, bytes, bytes.size()), r.loads) << r.what;
        WriteBytes("case.anm", bytes);
        CTaPropertyAnimation viaFile(CTaIdentifier("a"), CTaResource::e_status_unloaded);
        EXPECT_EQ(LoadFromFile(viaFile, Path("case.anm")), r.loads) << r.what;
        if (r.loads)
        {
            // Rows that load must change nothing but their own field. Additive word 2 also shows
            // that the flag is set by the value 1 and not by just any nonzero word.
            EXPECT_EQ(anim.GetVersion().m_word, r.offset == 0 ? 0x00090909u : 0x00010000u) << r.what;
            EXPECT_EQ(anim.IsAdditive(), r.offset != 16) << r.what;
        }
    }
}

TEST_F(AnimFileTest, FailedWriteKeepsTheOldFile)
{
    WriteText("out.anm", "old");
    CTaPropertyAnimation anim(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    anim.AddTransformTracks(CTaIdentifier("hips"), e_anim_type_transform, e_interpolation_linear);
    // A valid target comes before this track, so the animation is partly encodable and the save
    // has to fail because of the track's value type.
    CTaAnimPropertyTrack* none = anim.AddPropertyTrack("x", e_value_type_value_container, e_interpolation_linear);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(SaveAnimation(Path("out.anm").c_str(), &anim)) << "value type 4 has no encoding";
    none->SetValueType(e_value_type_none);
    EXPECT_FALSE(SaveAnimation(Path("out.anm").c_str(), &anim));
    EXPECT_EQ(ReadText("out.anm"), "old");
    // A failed save must also leave no other file behind in the folder, such as a partly written
    // one.
    EXPECT_EQ(CountFilesBesides({"out.anm"}), 0);

    // With the unencodable track gone the animation can be written again, so the next refusal is
    // due to the file's mode alone. The last save in this test confirms it by writing the same
    // animation to a new path.
    anim.RemovePropertyTrack(CTaIdentifier("x"));
    chmod(Path("out.anm").c_str(), 0444);
    EXPECT_FALSE(SaveAnimation(Path("out.anm").c_str(), &anim)) << "a read-only target is refused";
    EXPECT_EQ(ReadText("out.anm"), "old");
    EXPECT_FALSE(SaveAnimation(nullptr, &anim));
    EXPECT_FALSE(SaveAnimation(Path("new.anm").c_str(), nullptr));
    EXPECT_TRUE(SaveAnimation(Path("new.anm").c_str(), &anim));
}

TEST_F(AnimFileTest, XmlFormInOrderAndBackToTheSameBinary)
{
    const SFixture fixture = MakeFixture();
    CTaPropertyAnimation anim(CTaIdentifier("walk"), CTaResource::e_status_unloaded);
    ASSERT_TRUE(LoadFromMemory(anim, fixture.bytes, fixture.bytes.size()));
    const std::string xml = Path("walk.xml");
    ASSERT_TRUE(anim.SaveToStream(TTaString<char>(xml.c_str())));

    struct Row
    {
        const char* xpath;
        const char* expected;
    };
    // XPath positions count from 1, so `bone[1]` is "arm" and `bone[2]` is "hips". The property
    // track's type reads "value_container", and its actual value type, 1 for vector3, goes into
    // `sub_type`.
    const Row rows[] = {
        {"name(/*)", "animation"},
        {"string(/animation/@version)", "1.0.0"},
        {"string(/animation/@layer)", "upper"},
        {"string(/animation/@mode)", "additive"},
        {"name(/animation/*[1])", "skeleton_animation"},
        {"name(/animation/*[2])", "property_animation"},
        {"string(/animation/skeleton_animation/bone[1]/@id)", "arm"},
        {"string(/animation/skeleton_animation/bone[1]/@axis_separation)", "yes"},
        {"count(/animation/skeleton_animation/bone[1]/*)", "2"}, // keyless tracks write nothing
        {"name(/animation/skeleton_animation/bone[1]/*[1])", "single_axis_track_position_x"},
        {"name(/animation/skeleton_animation/bone[1]/*[2])", "single_axis_track_rotation_z"},
        {"string(/animation/skeleton_animation/bone[1]/*[2]/@type)", "float"},
        {"count(/animation/skeleton_animation/bone[1]/*[2]/key)", "3"},
        {"string(/animation/skeleton_animation/bone[2]/@axis_separation)", "no"},
        {"string(/animation/skeleton_animation/bone[2]/track/@type)", "transform"},
        {"string(/animation/skeleton_animation/bone[2]/track/@interpolation)", "2"},
        {"count(/animation/skeleton_animation/bone[2]/track/key[2]/@position)", "1"},
        {"string(/animation/property_animation/track/@type)", "value_container"},
        {"string(/animation/property_animation/track/@sub_type)", "1"},
        {"string(/animation/property_animation/track/@path)", "light.color"},
        {"count(/animation/property_animation/track/key)", "2"},
        {"count(/animation/property_animation/track/key[2]/@value)", "1"},
        {"name(/animation/property_animation/track/key[1]/@*[1])", "time"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(XPath(xml, r.xpath), r.expected) << r.xpath;
    // Attribute order of the root and of a key track node.
    EXPECT_EQ(XPath(xml, "concat(name(/animation/@*[1]),\",\",name(/animation/@*[2]),\",\",name(/animation/@*[3]),\",\","
                         "name(/animation/@*[4]))"),
              "version,layer,duration,mode");

    // Loading XML does not set the version, so the bytes can only match if a newly built animation
    // already carries 1.0.0. The loader must also restore the seven "arm" tracks that the XML
    // leaves out, with their id and interpolation 1, because the binary form writes them even when
    // empty.
    CTaPropertyAnimation back(CTaIdentifier("walk"), CTaResource::e_status_unloaded);
    ASSERT_TRUE(back.LoadFromStream(TTaString<char>(xml.c_str())));
    ASSERT_TRUE(SaveAnimation(Path("back.anm").c_str(), &back));
    EXPECT_EQ(ReadBytes("back.anm"), fixture.bytes) << "XML to binary equals the binary written directly";
}

TEST_F(AnimFileTest, XmlEdgeCases)
{
    CTaPropertyAnimation anim(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    anim.SetLayer("base");
    // A target without keys reads back as a target with empty tracks.
    anim.AddTransformTracks(CTaIdentifier("empty"), e_anim_type_transform, e_interpolation_linear);
    anim.AddPropertyTrack("p", e_value_type_float, e_interpolation_linear); // no keys: no node
    ASSERT_TRUE(anim.SaveToStream(TTaString<char>(Path("a.xml").c_str())));
    // The bone node itself is still written, which is how the target survives the round trip. A
    // property track without keys gets no node and is lost.
    EXPECT_EQ(XPath(Path("a.xml"), "count(/animation/skeleton_animation/bone/*)"), "0");
    EXPECT_EQ(XPath(Path("a.xml"), "count(/animation/property_animation/*)"), "0");
    CTaPropertyAnimation back(CTaIdentifier("a"), CTaResource::e_status_unloaded);
    // A version unlike the default is set before loading, so that a load which reset or overwrote
    // it would be noticed. 7.7.7 packs to 0x070707.
    back.SetVersion(TaAnimResVersStruct(7, 7, 7));
    ASSERT_TRUE(back.LoadFromStream(TTaString<char>(Path("a.xml").c_str())));
    ASSERT_EQ(back.GetTransformTracks().GetCount(), 1);
    EXPECT_TRUE(back.GetTransformTracks()[0]->IsEmpty());
    EXPECT_EQ(back.GetTransformTracks()[0]->GetKind(), e_anim_type_transform);
    EXPECT_EQ(back.GetVersion().m_word, 0x070707u) << "the XML form leaves the version alone";
    EXPECT_EQ(back.GetLayerID(), CTaIdentifier("base"));

    struct Row
    {
        const char* what;
        const char* text;
        bool loads;
    };
    // An empty layer is accepted but a missing one is not. A bone with no children loaded above,
    // whereas here one whose only child is an unknown element is rejected. Axis tracks may be
    // absent: the row with just position x loads. A key must have its time.
    const Row rows[] = {
        {"minimal", "<animation layer=\"\" duration=\"1\"/>", true},
        {"no layer", "<animation duration=\"1\"/>", false},
        {"no duration", "<animation layer=\"x\"/>", false},
        {"wrong root", "<anim layer=\"x\" duration=\"1\"/>", false},
        {"bone without id", "<animation layer=\"x\" duration=\"1\"><skeleton_animation><bone axis_separation=\"no\"/>"
                            "</skeleton_animation></animation>", false},
        {"not a bone", "<animation layer=\"x\" duration=\"1\"><skeleton_animation><joint id=\"a\" axis_separation=\"no\"/>"
                       "</skeleton_animation></animation>", false},
        {"kind 2 without track", "<animation layer=\"x\" duration=\"1\"><skeleton_animation><bone id=\"a\" axis_separation=\"maybe\">"
                                 "<other/></bone></skeleton_animation></animation>", false},
        {"kind 1 missing scale z", "<animation layer=\"x\" duration=\"1\"><skeleton_animation><bone id=\"a\" axis_separation=\"yes\">"
                                   "<single_axis_track_position_x type=\"float\" interpolation=\"1\"><key time=\"0\" value=\"2\"/>"
                                   "</single_axis_track_position_x></bone></skeleton_animation></animation>", true},
        {"key without time", "<animation layer=\"x\" duration=\"1\"><skeleton_animation><bone id=\"a\" axis_separation=\"yes\">"
                             "<single_axis_track_position_x type=\"float\" interpolation=\"1\"><key value=\"2\"/>"
                             "</single_axis_track_position_x></bone></skeleton_animation></animation>", false},
        {"track without interpolation", "<animation layer=\"x\" duration=\"1\"><property_animation><track type=\"value_container\">"
                                        "</track></property_animation></animation>", false},
    };
    for (const Row& r : rows)
    {
        WriteText("case.xml", r.text);
        // A new animation per row keeps the outcome of one document from affecting the next.
        CTaPropertyAnimation c(CTaIdentifier("c"), CTaResource::e_status_unloaded);
        EXPECT_EQ(c.LoadFromStream(TTaString<char>(Path("case.xml").c_str())), r.loads) << r.what;
    }
    CTaPropertyAnimation missing(CTaIdentifier("m"), CTaResource::e_status_unloaded);
    EXPECT_FALSE(missing.LoadFromStream(TTaString<char>(Path("nothing.xml").c_str())));
}

TEST_F(AnimFileTest, XmlDefaultPathAndLogLines)
{
    // The folders have to exist before saving; the second half of this test shows that a save into
    // a missing folder fails.
    fs::create_directories(m_root / "Resources" / "Animations");
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // The settings object is shared by the whole process, so the old path is kept and put back at
    // the end. The checks in between use `EXPECT`, since a failing `ASSERT` would return early and
    // leave later tests with this test's temporary path.
    const TTaString<char> previous = settings->GetGenericResourcePath();
    settings->SetGenericResourcePath(TTaString<char>(EngineSpelling(m_root.string()).c_str()));
    CTaPropertyAnimation anim(CTaIdentifier("run_cycle"), CTaResource::e_status_unloaded);
    anim.SetLayer("base");
    {
        LogCatcher log;
        // An empty path selects the default: the generic resource path, then
        // `Resources/Animations`, then the animation's identifier with the `.anm` extension. The
        // content is still the XML form, as the XPath query on that file shows.
        EXPECT_TRUE(anim.SaveToStream(TTaString<char>()));
        EXPECT_EQ(log.Matching("Saving property animation : \"").size(), 1u);
    }
    EXPECT_TRUE(Exists("Resources/Animations/run_cycle.anm"));
    EXPECT_EQ(XPath(Path("Resources/Animations/run_cycle.anm"), "string(/animation/@layer)"), "base");
    {
        // Each block has its own catcher, so the counts cover just the lines logged by the save
        // inside it.
        LogCatcher log;
        EXPECT_FALSE(anim.SaveToStream(TTaString<char>(Path("missing/folder/a.xml").c_str())));
        EXPECT_EQ(log.Matching("Unable to save property animation file : \"").size(), 1u);
    }
    settings->SetGenericResourcePath(previous);
}
