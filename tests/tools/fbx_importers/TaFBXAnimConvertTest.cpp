// File conversion of the FBX animation importer, called in process: the
// legacy .skelanim writer, .skelanim sources turned into property animations,
// the loading and conversion of FBX files with their result lines (the
// failure cases one after the other on one manager), output names, outputs
// that two sources of one run would share, and the XML and binary outputs of
// real scenes read back by the engine.
#include "TaFBXAsciiWriter.h"
#include "TaFBXTestSupport.h"

#include "TaFBXImporter/TaFBXAnimCommands.h"
#include "TaFBXImporter/TaFBXAnimConvertFile.h"
#include "TaFBXImporter/TaFBXAnimExportOptions.h"
#include "TaFBXImporter/TaFBXAnimWriters.h"
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXSceneImporter.h"
#include "animation/TaAnimTracks.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "files/TaResourceManagerManager.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ta_fbx_test;
using ta_test_support::Bytes;
using ta_test_support::LogCatcher;
using ta_test_support::TempFolderTest;

namespace
{
// The angle of a quaternion whose one axis component and w are both the square root of one half:
// twice the arcsine of 0.7071 is pi / 2. The Euler checks below expect it.
constexpr float kHalfPi = 1.57079632679f;

// A legacy animation of `bones` bones with `keys` keys each; key k of bone b
// has time k, position (b, k, 0) and the rotation given.
CTaSkeletonAnimation* MakeLegacy(int32_t bones, int32_t keys, const CTaQuaternion& rotation = CTaQuaternion())
{
    // The caller owns the returned object: WriteLegacy and the tests put it straight into a
    // unique_ptr. With 0 bones the loop below does not run, which is how the file of two bare
    // counts is made.
    auto* animation = new CTaSkeletonAnimation(CTaIdentifier("walk"));
    animation->SetBoneAnimationCount(bones);
    for (int32_t b = 0; b < bones; ++b)
    {
        CTaPRSAnimationKey* out = animation->GetBoneAnimation(b).AllocateKeys(keys);
        for (int32_t k = 0; k < keys; ++k)
        {
            out[k].SetTime(static_cast<float>(k));
            out[k].SetPosition(static_cast<float>(b), static_cast<float>(k), 0.0f);
            out[k].SetRotation(rotation);
            // Three different scale values, so that a writer or reader that swaps axes fails the
            // comparison.
            out[k].SetScale(1.0f, 2.0f, 3.0f);
        }
    }
    return animation;
}

// Reads four bytes in the host's byte order; memcpy is used because the offset need not be aligned
// for a uint32_t. There is no range check, so a test asserts the size of the bytes before it calls
// this.
uint32_t U32At(const Bytes& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Standard input reads `text` for the length of the object.
class CScopedStdin
{
public:
    // Puts a pipe holding the text in place of descriptor 0. The whole text is written before
    // anything reads it, so it has to fit in the pipe's buffer or the write would block.
    explicit CScopedStdin(const std::string& text)
    {
        int fds[2];
        // Without a pipe m_saved stays -1, and the destructor then leaves standard input alone.
        if (pipe(fds) != 0)
            return;
        if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "pipe write";
        // With the write end closed, a reader gets end of file after the text. If it stayed open,
        // the loop in the destructor would wait for more input and hang.
        close(fds[1]);
        // The real standard input has to be duplicated before dup2 replaces descriptor 0, or there
        // would be nothing to restore.
        m_saved = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
        // The end-of-file mark of a stdio stream is sticky: one left by an earlier read would hide
        // the new text from the reader.
        clearerr(stdin);
    }
    ~CScopedStdin()
    {
        if (m_saved < 0)
            return;
        // Whatever the read left buffered belongs to the pipe.
        int c;
        // Ends because the constructor closed the pipe's write end. Words the prompt did not take
        // would otherwise stay in stdin's buffer and answer the next case's prompt.
        while ((c = std::getchar()) != EOF)
            (void)c;
        // Replacing descriptor 0 also closes the pipe's read end, since the constructor already
        // closed the other descriptor for it.
        dup2(m_saved, 0);
        close(m_saved);
        // The loop above ran into end of file, which marks the stream; cleared here so that later
        // reads go to the restored input.
        clearerr(stdin);
    }

private:
    // Descriptor of the real standard input; -1 means nothing was redirected.
    int m_saved = -1;
};

// Declared ahead because the importer holds a pointer to the plan. The two methods that look
// inside the plan are defined after the struct for the same reason.
struct SStatusPlan;

// An importer that opens anything as an FBX file and fails its imports with
// the plan's statuses, one per import (the last repeats), counting them in the
// plan (the importer is gone when the file is done).
class CStatusImporter : public CTaFBXSceneImporter
{
public:
    CStatusImporter(CTaFBXManager* manager, const char* name) : CTaFBXSceneImporter(manager, name) {}

    bool Initialize(const char* path, int fileFormat, CTaFBXIOSettings* settings) override;
    bool Import(CTaFBXScene* scene) override
    {
        // Takes the status from the plan and counts the import in one step, so each call moves the
        // plan on by one even though the import fails.
        const ETaFBXStatusCode code = Next();
        m_status.Set(code, code == e_fbx_status_password_error ? "Password required" : "Damaged body");
        return false;
    }
    ETaFBXStatusCode Next();
    // Not owned. MakeStatusImporter sets it right after construction; Initialize and Next both
    // dereference it without a check, so it must be set before either runs.
    SStatusPlan* Plan = nullptr;
};

struct SStatusPlan
{
    // Must hold at least one code before the first import, because Next takes the size minus one
    // as its last index.
    std::vector<ETaFBXStatusCode> Codes;
    // Both the position in Codes and the count the tests compare. A test that reuses the plan sets
    // it back to 0 for each case.
    size_t Imports = 0;
    std::vector<STaFBXTakeInfo> Takes;
};

// Ignores the path, so the tests can name files that do not exist. The version has the form of the
// 6100 that the failure test sees printed as 6.1.0: 7400 stands for 7.4.0, the sdk version in that
// same message.
bool CStatusImporter::Initialize(const char* path, int fileFormat, CTaFBXIOSettings* settings)
{
    m_isFBX = true;
    m_fileVersion = 7400;
    m_takes = Plan->Takes;
    return true;
}

ETaFBXStatusCode CStatusImporter::Next()
{
    // With codes {password, failure} the imports get index 0, then 1, then 1 again; with a single
    // code each import gets index 0. The index is taken before the count goes up, so the first
    // import uses the first code.
    const size_t i = std::min(Plan->Imports, Plan->Codes.size() - 1);
    ++Plan->Imports;
    return Plan->Codes[i];
}

// Factory callback for SetImporterFactory. The user pointer must be the SStatusPlan given there,
// as the cast cannot check it, and the plan has to outlive the importers made from it.
CTaFBXSceneImporter* MakeStatusImporter(CTaFBXManager* manager, const char* name, void* user)
{
    auto* plan = static_cast<SStatusPlan*>(user);
    auto* importer = manager->Adopt(new CStatusImporter(manager, name));
    importer->Plan = plan;
    return importer;
}

// Compares the durations, then the transform tracks of a with those of b under the same
// identifier, axis by axis and key by key. The ASSERT lines leave only this function: the test is
// marked as failed but goes on after the call.
void ExpectSameAnimation(const CTaPropertyAnimation& a, const CTaPropertyAnimation& b, float tolerance)
{
    EXPECT_NEAR(a.GetDuration(), b.GetDuration(), tolerance);
    ASSERT_EQ(a.GetTransformTracks().GetCount(), b.GetTransformTracks().GetCount());
    for (int32_t i = 0; i < a.GetTransformTracks().GetCount(); ++i)
    {
        const CTaTransformTracks* ta = a.GetTransformTracks()[i];
        // Looked up by identifier, so the two animations may hold their tracks in a different
        // order. The equal counts checked above keep an extra track in b from passing unseen.
        const CTaTransformTracks* tb = b.GetTransformTracks(ta->GetIdentifier());
        ASSERT_NE(tb, nullptr);
        ASSERT_EQ(ta->GetKind(), tb->GetKind());
        for (int t = 0; t < CTaTransformTracks::SINGLE_AXIS_TRACK_COUNT; ++t)
        {
            const CTaAnimKeyTrack<float>* fa = ta->GetSingleAxisTrack(t);
            const CTaAnimKeyTrack<float>* fb = tb->GetSingleAxisTrack(t);
            // A combined transform track has no counterpart here: the comparison covers the axis
            // tracks that both sides have.
            if (fa == nullptr || fb == nullptr)
                continue;
            ASSERT_EQ(fa->GetKeyCount(), fb->GetKeyCount());
            for (int32_t k = 0; k < fa->GetKeyCount(); ++k)
            {
                EXPECT_NEAR(fa->GetKeys()[k].m_time, fb->GetKeys()[k].m_time, tolerance);
                // The tolerance is relative for values beyond 1 and absolute below. With 1e-4, a
                // value of 200 may differ by 0.02 and a value of 0.5 by 0.0001; a tolerance of 0
                // asks for equal values.
                EXPECT_NEAR(fa->GetKeys()[k].m_value, fb->GetKeys()[k].m_value,
                            tolerance * std::max(1.0f, std::fabs(fa->GetKeys()[k].m_value)));
            }
        }
    }
}

// A skinned quad on a chain hips -> spine, both bones keyed at 0 and 1 second
// (translation x 0 then 1 on every bone), with the up axis given (1: Y, 2: Z).
// The animation records go into the generator's text: one stack, one layer,
// a translation curve node per bone with its three curves.
std::string AnimatedChain(int upAxis)
{
    typedef CAsciiFbxWriter::SVector3 V;
    CAsciiFbxWriter writer;
    const int64_t body = writer.AddModel("body", CAsciiFbxWriter::e_model_mesh, 0);
    const int64_t hips = writer.AddModel("hips", CAsciiFbxWriter::e_model_limb, 0, {0, 1, 0});
    // The spine sits one unit above the hips, which are at height 1. That gives the height 2
    // passed for its cluster below, which holds the quad's two upper corners.
    const int64_t spine = writer.AddModel("spine", CAsciiFbxWriter::e_model_limb, hips, {0, 1, 0});
    writer.SetGeometry(body, {V{0, 0, 0}, V{1, 0, 0}, V{1, 2, 0}, V{0, 2, 0}}, {{0, 1, 2, 3}}, {}, {});
    writer.AddCluster(body, hips, {0, 1}, {1, 1}, V{}, V{0, 1, 0});
    writer.AddCluster(body, spine, {2, 3}, {1, 1}, V{}, V{0, 2, 0});
    std::string text = writer.Text();
    // The opening quote is part of the search text, so this does not match inside
    // "OriginalUpAxis", which is replaced separately below.
    const std::string upKey = "\"UpAxis\", \"int\", \"Integer\", \"\",1";
    const std::string upValue = "\"UpAxis\", \"int\", \"Integer\", \"\"," + std::to_string(upAxis);
    // The writer's line must match the key exactly: otherwise find gives npos and replace throws
    // out_of_range. For an up axis of 1 the replacement equals the original and the text stays as
    // written.
    text.replace(text.find(upKey), upKey.size(), upValue);
    const std::string originalKey = "\"OriginalUpAxis\", \"int\", \"Integer\", \"\",1";
    const std::string originalValue = "\"OriginalUpAxis\", \"int\", \"Integer\", \"\"," + std::to_string(upAxis);
    text.replace(text.find(originalKey), originalKey.size(), originalValue);

    // Two streams, because the records and their links end up at two different places in the text.
    std::ostringstream objects;
    std::ostringstream links;
    // Fixed ids, which must not meet those the writer hands out for its models, geometry and
    // clusters.
    const int64_t stack = 900000, layer = 900001;
    // Both stop times are one second in ticks, the time of the last key, so the stack spans
    // exactly the animation.
    objects << "\tAnimationStack: " << stack << ", \"AnimStack::Take 001\", \"\" {\n\t\tProperties70:  {\n"
            << "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\"," << CTaFBXTime::TICKS_PER_SECOND << "\n"
            << "\t\t\tP: \"ReferenceStop\", \"KTime\", \"Time\", \"\"," << CTaFBXTime::TICKS_PER_SECOND << "\n"
            << "\t\t}\n\t}\n";
    objects << "\tAnimationLayer: " << layer << ", \"AnimLayer::BaseLayer\", \"\" {\n\t}\n";
    links << "\tC: \"OO\"," << layer << "," << stack << "\n";
    // Each bone takes four ids in a row, one curve node and three curves: the hips get 900010 to
    // 900013, the spine 900014 to 900017.
    int64_t id = 900010;
    for (const int64_t bone : {hips, spine})
    {
        const int64_t node = id++;
        // The node's own values are 0, 1, 0, the rest translation both bones were given above, so
        // they agree with the curves at time 0.
        objects << "\tAnimationCurveNode: " << node << ", \"AnimCurveNode::T\", \"\" {\n\t\tProperties70:  {\n"
                << "\t\t\tP: \"d|X\", \"Number\", \"\", \"A\",0\n\t\t\tP: \"d|Y\", \"Number\", \"\", \"A\",1\n"
                << "\t\t\tP: \"d|Z\", \"Number\", \"\", \"A\",0\n\t\t}\n\t}\n";
        links << "\tC: \"OO\"," << node << "," << layer << "\n";
        links << "\tC: \"OP\"," << node << "," << bone << ", \"Lcl Translation\"\n";
        const char* axes[3] = {"d|X", "d|Y", "d|Z"};
        // Keys at 0 and 1 second for x, y and z: the translation goes from (0, 1, 0) to (1, 1, 0).
        // The hips have no parent, so that is also their global position, which the axis
        // correction test relies on.
        const char* values[3] = {"0,1", "1,1", "0,0"};
        for (int axis = 0; axis < 3; ++axis)
        {
            const int64_t curve = id++;
            objects << "\tAnimationCurve: " << curve << ", \"AnimCurve::\", \"\" {\n\t\tDefault: 0\n\t\tKeyVer: 4008\n"
                    << "\t\tKeyTime: *2 {\n\t\t\ta: 0," << CTaFBXTime::TICKS_PER_SECOND << "\n\t\t}\n"
                    << "\t\tKeyValueFloat: *2 {\n\t\t\ta: " << values[axis] << "\n\t\t}\n"
                    << "\t\tKeyAttrFlags: *1 {\n\t\t\ta: 24836\n\t\t}\n"
                    << "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 0,0,255790911,0\n\t\t}\n"
                    << "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: 2\n\t\t}\n\t}\n";
            links << "\tC: \"OP\"," << curve << "," << node << ", \"" << axes[axis] << "\"\n";
        }
    }
    const std::string connections = "Connections:  {\n";
    const size_t at = text.find(connections);
    // The objects block ends with the "}\n" just before the connections.
    text.insert(at + connections.size(), links.str());
    // The links go in first, at the later position, so that this offset is still valid. Stepping
    // back 2 characters passes the closing brace and its line feed, which puts the records inside
    // the objects block.
    text.insert(at - 2, objects.str());
    return text;
}
} // namespace

// Each test gets its own folder with an "out" destination. The manager is made by the first call
// that needs it and is then kept for the whole test, so later conversions show whether a failure
// left something behind in it.
class TaFBXAnimConvertTest : public TempFolderTest
{
protected:
    TaFBXAnimConvertTest() : TempFolderTest("ta_fbx_anim_convert_") {}

    void SetUp() override
    {
        // Comes first because Path below refers to the folder of the test.
        TempFolderTest::SetUp();
        CTaResourceManagerManager::GetInstance()->Initialize();
        // Starts a new run, so that outputs recorded by an earlier test of this process do not
        // count as already written.
        TaFBXAnimBeginRunOutputs();
        // The convert command makes the destination before converting.
        std::filesystem::create_directories(Path("out"));
    }
    void TearDown() override
    {
        // Null when the test converted no FBX file and made no manager itself.
        if (m_manager != nullptr)
            m_manager->Destroy();
        TempFolderTest::TearDown();
    }

    // Saves a legacy animation as a source file of the test folder.
    void WriteLegacy(const std::string& relative, CTaSkeletonAnimation* animation)
    {
        // Takes over the animation at once, so it is freed whichever way this helper ends.
        std::unique_ptr<CTaSkeletonAnimation> owned(animation);
        // The writer does not make folders: the failure test below gets false for a path in a
        // missing one.
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        ASSERT_TRUE(TaFBXAnimSaveSkeletonAnimation(owned.get(), Path(relative).c_str()));
    }

    // One converter call with its standard output.
    template <class F>
    std::string Captured(F call, bool& result)
    {
        ::testing::internal::CaptureStdout();
        // The verdict leaves through the reference, since the return value is the captured text.
        // The call must not capture standard output itself: Google Test allows one capture at a
        // time.
        result = call();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // The manager is created inside the capture, so the first conversion of a test also prints
    // "\nCreating FbxManager". Later ones get the existing manager back and print nothing for it.
    // Tests that compare the whole output create the manager beforehand.
    std::string ConvertFbx(const std::string& path, const STaAnimExportOptions& options, bool& result)
    {
        const std::string out = Path("out");
        return Captured(
            [&] { return TaFBXAnimConvertFbxFile(out.c_str(), TaFBXAnimCreateManager(m_manager), path.c_str(), options); },
            result);
    }

    // Takes no manager, so the output is the converter's own from the first character on.
    std::string ConvertSkelAnim(const std::string& path, const STaAnimExportOptions& options, bool& result)
    {
        const std::string out = Path("out");
        return Captured([&] { return TaFBXAnimConvertSkelAnimFile(out.c_str(), path.c_str(), options); }, result);
    }

    // Passed by reference to TaFBXAnimCreateManager, which fills it on the first call and returns
    // the same manager afterwards.
    CTaFBXManager* m_manager = nullptr;
};

TEST_F(TaFBXAnimConvertTest, LegacyWriterBytesReadBackByTheEngine)
{
    WriteLegacy("walk.skelanim", MakeLegacy(3, 2, CTaQuaternion(0.1f, 0.2f, 0.3f, 0.9f)));
    const Bytes bytes = ReadBytes("walk.skelanim");
    // Two counts of 4 bytes, then 44 bytes for each key, which is 11 floats: 8 + 3 * 2 * 44 = 272.
    ASSERT_EQ(bytes.size(), 272u);
    EXPECT_EQ(U32At(bytes, 0), 3u);
    EXPECT_EQ(U32At(bytes, 4), 2u);
    // Bone 1, key 1: time, position, rotation, scale.
    float key[11];
    // The keys of one bone lie together, bone after bone. With 2 keys each, bone 1 key 1 is record
    // 1 * 2 + 1 = 3 and starts at byte 8 + 3 * 44 = 140.
    std::memcpy(key, bytes.data() + 8 + 44 * 3, sizeof(key));
    const float expected[11] = {1.0f, 1.0f, 1.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.9f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(key[i], expected[i]) << i;

    CTaSkeletonAnimation read(CTaIdentifier("read"));
    ASSERT_TRUE(read.LoadFromFile(TTaString<char>(Path("walk.skelanim").c_str())));
    ASSERT_EQ(read.GetBoneAnimationCount(), 3);
    EXPECT_EQ(read.GetBoneAnimation(2).GetKey(1).GetPosition().x, 2.0f);
    EXPECT_EQ(read.GetBoneAnimation(2).GetKey(1).GetRotation().w, 0.9f);

    // No bones: the key count is 0 and the file is the two counts alone.
    WriteLegacy("empty.skelanim", MakeLegacy(0, 0));
    EXPECT_EQ(ReadBytes("empty.skelanim"), Bytes(8, 0));
}

TEST_F(TaFBXAnimConvertTest, LegacyWriterFailuresKeepTheOldFile)
{
    std::unique_ptr<CTaSkeletonAnimation> animation(MakeLegacy(2, 2));
    EXPECT_FALSE(TaFBXAnimSaveSkeletonAnimation(nullptr, Path("x.skelanim").c_str()));
    // The parent folder does not exist and the writer does not create it; the folder listing at
    // the end of the test confirms that.
    EXPECT_FALSE(TaFBXAnimSaveSkeletonAnimation(animation.get(), Path("missing/x.skelanim").c_str()));
    // A folder in the output's place cannot be replaced: it stays a folder.
    std::filesystem::create_directories(Path("taken.skelanim"));
    EXPECT_FALSE(TaFBXAnimSaveSkeletonAnimation(animation.get(), Path("taken.skelanim").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken.skelanim")));
    // An older file is replaced whole, and no temporary file stays beside it.
    WriteText("old.skelanim", "old contents");
    ASSERT_TRUE(TaFBXAnimSaveSkeletonAnimation(animation.get(), Path("old.skelanim").c_str()));
    EXPECT_EQ(ReadBytes("old.skelanim").size(), 8u + 2 * 2 * 44);
    // The complete listing: "out" comes from SetUp, and a "missing" folder, an x.skelanim or a
    // leftover temporary file would each show up as an extra name.
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"old.skelanim", "out", "taken.skelanim"}));
}

TEST(TaFBXAnimEuler, QuaternionToRadians)
{
    // A quarter turn about an axis has the sine of 45 degrees on that axis and the cosine of 45
    // degrees in w, and both are this value.
    const float h = std::sqrt(0.5f);
    struct SCase
    {
        float X, Y, Z, W;
        float Angles[3];
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}},
        {0.0f, h, 0.0f, h, {0.0f, kHalfPi, 0.0f}},
        {h, 0.0f, 0.0f, h, {kHalfPi, 0.0f, 0.0f}},
        {0.0f, 0.0f, h, h, {0.0f, 0.0f, kHalfPi}},
        {0.0f, -h, 0.0f, h, {0.0f, -kHalfPi, 0.0f}},
    };
    // The float nearest the square root of one half makes a sine just below 1,
    // where asin is steep: within a thousandth of pi / 2.
    for (const SCase& c : cases)
    {
        // Preset to a value that is no expected angle, so an element the function leaves untouched
        // fails the check.
        float angles[3] = {9.0f, 9.0f, 9.0f};
        TaFBXAnimQuaternionToEuler(c.X, c.Y, c.Z, c.W, angles);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(angles[i], c.Angles[i], 1e-3f) << c.X << " " << c.Y << " " << c.Z << " " << c.W << " " << i;
    }
    // One float above: the sine rounds past 1 and is clamped, not a NaN.
    const float above = std::nextafter(h, 1.0f);
    float clamped[3] = {9.0f, 9.0f, 9.0f};
    // With y and w both at this value, the sine 2 * w * y lands just above 1, for which asin would
    // return a NaN.
    TaFBXAnimQuaternionToEuler(0.0f, above, 0.0f, above, clamped);
    EXPECT_FLOAT_EQ(clamped[1], kHalfPi);
    TaFBXAnimQuaternionToEuler(0.0f, -above, 0.0f, above, clamped);
    EXPECT_FLOAT_EQ(clamped[1], -kHalfPi);

    // Not-a-number angles keep what the previous key gave.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The array is input as well as output: whoever converts a series of keys passes the same
    // array on, so a key without usable angles repeats those of the key before it.
    float angles[3] = {0.25f, 0.5f, 0.75f};
    TaFBXAnimQuaternionToEuler(nan, 0.0f, 0.0f, 1.0f, angles);
    EXPECT_EQ(angles[0], 0.25f);
    EXPECT_EQ(angles[1], 0.5f);
}

TEST_F(TaFBXAnimConvertTest, SkelAnimSourceWithPrs)
{
    const float h = std::sqrt(0.5f);
    WriteLegacy("src/walk.skelanim", MakeLegacy(2, 3, CTaQuaternion(0.0f, h, 0.0f, h)));
    STaAnimExportOptions options;
    options.prs = true;
    options.binary = true;
    bool saved = false;
    const std::string out = ConvertSkelAnim(Path("src/walk.skelanim"), options, saved);
    EXPECT_TRUE(saved);
    // The whole output is compared: the line starts with a space, has no line end, and carries no
    // manager line.
    EXPECT_EQ(out, " <SUCESS> Saved " + Path("out/walk.anm"));

    CTaPropertyAnimation read(CTaIdentifier(""), CTaResource::e_status_unloaded);
    const Bytes bytes = ReadBytes("out/walk.anm");
    ASSERT_TRUE(read.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(read.GetLayerID(), CTaIdentifier("Default"));
    // Three keys at the times 0, 1 and 2: the last key's time is the duration.
    EXPECT_FLOAT_EQ(read.GetDuration(), 2.0f);
    ASSERT_EQ(read.GetTransformTracks().GetCount(), 2);
    // The legacy file holds no bone names, so the converter numbers them with three digits,
    // counting from bone_000.
    const CTaTransformTracks* bone1 = read.GetTransformTracks(CTaIdentifier("bone_001"));
    ASSERT_NE(bone1, nullptr);
    ASSERT_NE(bone1->GetTransformTrack(), nullptr);
    ASSERT_EQ(bone1->GetTransformTrack()->GetKeyCount(), 3);
    // Key 2 of bone 1: MakeLegacy gave it time 2 and position (1, 2, 0).
    const CTaAnimKey<CTaAnimTransform>& key = bone1->GetTransformTrack()->GetKeys()[2];
    EXPECT_EQ(key.m_time, 2.0f);
    EXPECT_EQ(key.m_value.m_position.x, 1.0f);
    EXPECT_EQ(key.m_value.m_position.y, 2.0f);
    // Compared exactly: with prs the quaternion is stored as it is and does not pass through Euler
    // angles.
    EXPECT_EQ(key.m_value.m_rotation.y, h);
    EXPECT_EQ(key.m_value.m_rotation.w, h);
    EXPECT_EQ(key.m_value.m_scale.z, 3.0f);
    EXPECT_NE(read.GetTransformTracks(CTaIdentifier("bone_000")), nullptr);
}

TEST_F(TaFBXAnimConvertTest, SkelAnimSourceWithoutPrs)
{
    const float h = std::sqrt(0.5f);
    std::unique_ptr<CTaSkeletonAnimation> source(MakeLegacy(1, 3, CTaQuaternion(0.0f, h, 0.0f, h)));
    // The middle key's rotation gives no angles: they stay the first key's.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    source->GetBoneAnimation(0).GetKey(1).SetRotation(nan, nan, nan, nan);
    CTaPropertyAnimation* slot = nullptr;
    STaAnimExportOptions options;
    ASSERT_TRUE(TaFBXAnimSkeletonToProperty(source.get(), "legacy/Run.skelanim", slot, options));
    // The unique_ptr owns the result from here on, while slot keeps pointing at it. The check for
    // an occupied slot further down needs that.
    std::unique_ptr<CTaPropertyAnimation> animation(slot);
    EXPECT_EQ(animation->GetIdentifier(), CTaIdentifier("Run"));
    EXPECT_EQ(animation->GetLayerID(), CTaIdentifier("Default"));
    const CTaTransformTracks* tracks = animation->GetTransformTracks(CTaIdentifier("bone_000"));
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->GetKind(), e_anim_type_single_axis);
    // Track order: position x, y, z, then the angles x, y, z in radians, then scale x, y, z. The
    // values are those of key 2 of bone 0, at position (0, 2, 0) and turned a quarter about y.
    const float expected[9] = {0.0f, 2.0f, 0.0f, 0.0f, kHalfPi, 0.0f, 1.0f, 2.0f, 3.0f};
    for (int t = 0; t < 9; ++t)
    {
        const CTaAnimKeyTrack<float>* track = tracks->GetSingleAxisTrack(t);
        ASSERT_EQ(track->GetKeyCount(), 3);
        EXPECT_EQ(track->GetKeys()[2].m_time, 2.0f);
        EXPECT_NEAR(track->GetKeys()[2].m_value, expected[t], 1e-3f) << t;
    }
    // Track 4 is the angle about y. Equality is exact because the middle key repeats the first
    // key's number instead of computing its own.
    EXPECT_EQ(tracks->GetSingleAxisTrack(4)->GetKeys()[1].m_value, tracks->GetSingleAxisTrack(4)->GetKeys()[0].m_value);

    // The slot must be empty, the source and the path given.
    EXPECT_FALSE(TaFBXAnimSkeletonToProperty(source.get(), "a.skelanim", slot, options));
    CTaPropertyAnimation* empty = nullptr;
    EXPECT_FALSE(TaFBXAnimSkeletonToProperty(nullptr, "a.skelanim", empty, options));
    EXPECT_FALSE(TaFBXAnimSkeletonToProperty(source.get(), "", empty, options));
    EXPECT_EQ(empty, nullptr);
}

TEST_F(TaFBXAnimConvertTest, SkelAnimSourceFailures)
{
    // Counts that promise more keys than the file holds.
    Bytes damaged(8 + 44, 0);
    // The low bytes of the two counts: 2 bones with 5 keys each would need 8 + 2 * 5 * 44 = 448
    // bytes, and the file has 52.
    damaged[0] = 2;
    damaged[4] = 5;
    WriteBytes("src/damaged.skelanim", damaged);
    STaAnimExportOptions options;
    // Starts as true, so that the false checked below must come from the converter.
    bool saved = true;
    EXPECT_EQ(ConvertSkelAnim(Path("src/damaged.skelanim"), options, saved), " <FAILURE>");
    EXPECT_FALSE(saved);
    EXPECT_EQ(ConvertSkelAnim(Path("src/missing.skelanim"), options, saved), " <FAILURE>");
    options.verbose = true;
    // In verbose mode the result starts on a new line; otherwise it follows a space on the same
    // line.
    EXPECT_EQ(ConvertSkelAnim(Path("src/damaged.skelanim"), options, saved), "\n<FAILURE>");
    EXPECT_EQ(EntryNames("out"), std::vector<std::string>{});
}

TEST_F(TaFBXAnimConvertTest, OutputOfTwoSourcesKeepsTheFirst)
{
    // One bone here and two in the other file, so the track count of the output tells which source
    // it came from.
    WriteLegacy("a/walk.skelanim", MakeLegacy(1, 2));
    WriteLegacy("b/walk.skelanim", MakeLegacy(2, 2));
    CTaArray<TTaString<char>> files;
    files.Add(TTaString<char>(Path("a/walk.skelanim").c_str()));
    files.Add(TTaString<char>(Path("b/walk.skelanim").c_str()));
    STaAnimExportOptions options;
    options.binary = true;
    bool done = true;
    const std::string out = Captured([&] { return TaFBXAnimConvertFiles(Path("out").c_str(), files, options); }, done);
    // One refused file makes the whole call return false, although the first file was saved.
    EXPECT_FALSE(done);
    EXPECT_NE(out.find("Output \"" + Path("out/walk.anm") + "\" was already written from \"" + Path("a/walk.skelanim") +
                       "\" in this run, not overwritten by \"" + Path("b/walk.skelanim") +
                       "\" <SUCESS> Could not save " + Path("out/walk.anm")),
              std::string::npos)
        << out;
    CTaPropertyAnimation read(CTaIdentifier(""), CTaResource::e_status_unloaded);
    const Bytes bytes = ReadBytes("out/walk.anm");
    ASSERT_TRUE(read.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(read.GetTransformTracks().GetCount(), 1); // the first source's one bone

    // -out gives every file one name: the same refusal.
    options.outName = "run.auto_ext";
    const std::string named =
        Captured([&] { return TaFBXAnimConvertFiles(Path("out").c_str(), files, options); }, done);
    EXPECT_FALSE(done);
    // The ending .auto_ext gives way to the extension of the chosen format, .anm here because
    // binary is set. The first file is still saved under the shared name before the second is
    // refused.
    EXPECT_NE(named.find(" <SUCESS> Saved " + Path("out/run.anm")), std::string::npos) << named;
    EXPECT_NE(named.find("\" was already written from \""), std::string::npos) << named;
}

// The order of the steps matters: the first conversion creates the manager, so its output alone
// starts with the creation line, and the last one shows that the four failures before it did not
// spoil the manager.
TEST_F(TaFBXAnimConvertTest, FailureTableOnOneManager)
{
    STaAnimExportOptions options;
    bool done = true;

    // Not an FBX file assimp can read: the Initialize line, then FAILURE.
    std::string out = ConvertFbx(ModelPath("transparentTest.fbx"), options, done);
    EXPECT_FALSE(done);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // output; the reason that follows is left open.
    EXPECT_EQ(out.rfind("\nCreating FbxManager\nFbxImporter::Initialize() failed: ", 0), 0u) << out;
    // The last 10 characters are a line feed and the 9 of "<FAILURE>".
    EXPECT_EQ(out.substr(out.size() - 10), "\n<FAILURE>");

    // An older file version adds the version line.
    WriteText("old.fbx", "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n");
    out = ConvertFbx(Path("old.fbx"), options, done);
    EXPECT_FALSE(done);
    EXPECT_NE(out.find("\nFBX file format invalid version for " + Path("old.fbx") +
                       " ( sdk 7.4.0, file 6.1.0 )\n\n\n<FAILURE>"),
              std::string::npos)
        << out;

    // A scene whose skeleton is not animated: nothing at all.
    CAsciiFbxWriter writer;
    const int64_t hips = writer.AddModel("hips", CAsciiFbxWriter::e_model_limb, 0, {0, 1, 0});
    writer.AddModel("spine", CAsciiFbxWriter::e_model_limb, hips, {0, 1, 0});
    WriteText("still.fbx", writer.Text());
    out = ConvertFbx(Path("still.fbx"), options, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(out, "");

    // A writer that fails: a folder stands where the output goes.
    std::filesystem::create_directories(Path("out/animation_with_skeleton.xml"));
    out = ConvertFbx(ModelPath("animation_with_skeleton.fbx"), options, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(out, "\n<SUCESS> Could not save " + Path("out/animation_with_skeleton.xml") + "\n");

    // The next file still converts on the same manager.
    options.binary = true;
    // The binary output has another extension, so the folder standing at the .xml name is not in
    // its way.
    out = ConvertFbx(ModelPath("animation_with_skeleton.fbx"), options, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(out, "\n<SUCESS> Saved " + Path("out/animation_with_skeleton.anm") + "\n");
}

TEST_F(TaFBXAnimConvertTest, PasswordPromptAndSecondFailure)
{
    STaAnimExportOptions options;
    // Created before the cases, so that its line stays out of the outputs compared below and the
    // factory can be set on it.
    ASSERT_NE(TaFBXAnimCreateManager(m_manager), nullptr);
    SStatusPlan plan;
    // From here on the manager makes its importers from the plan, which lives on this function's
    // stack. The factory is taken off again at the end, because TearDown destroys the manager
    // after the plan is gone.
    m_manager->SetImporterFactory(MakeStatusImporter, &plan);
    struct SCase
    {
        std::vector<ETaFBXStatusCode> Codes;
        // 2 means the first try and the one retry after the prompt; 1 means that no retry took
        // place.
        size_t Imports;
        // The complete output expected, not just its end: it is compared for equality.
        std::string Tail;
    } cases[] = {
        {{e_fbx_status_password_error}, 2, "\nPlease enter password: \nWrong password, import aborted.\n\n<FAILURE>"},
        // A retry that fails for another reason fails the file with that reason.
        {{e_fbx_status_password_error, e_fbx_status_failure},
         2,
         "\nPlease enter password: \nFbxImporter::Import() failed: Damaged body\n<FAILURE>"},
        // A first failure of another kind: no prompt.
        {{e_fbx_status_failure}, 1, "\n<FAILURE>"},
    };
    for (const SCase& c : cases)
    {
        // One plan serves all the cases, so both the codes and the counter are set anew.
        plan.Codes = c.Codes;
        plan.Imports = 0;
        // The prompt takes the first word, as the password setting checked at the end shows. The
        // rest of the line is drained when this object goes, before the next case writes its own.
        CScopedStdin input("guess other words\n");
        bool done = true;
        const std::string out = ConvertFbx(Path("locked.fbx"), options, done);
        EXPECT_FALSE(done);
        EXPECT_EQ(out, c.Tail);
        EXPECT_EQ(plan.Imports, c.Imports);
    }
    CTaFBXIOSettings* settings = m_manager->GetIOSettings();
    EXPECT_STREQ(settings->GetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Password", ""), "guess");
    m_manager->SetImporterFactory(nullptr, nullptr);
}

TEST_F(TaFBXAnimConvertTest, ManagerSettingsInOrder)
{
    ::testing::internal::CaptureStdout();
    CTaFBXManager* manager = TaFBXAnimCreateManager(m_manager);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nCreating FbxManager");
    ASSERT_NE(manager, nullptr);
    // A second call hands back the same manager, which is what lets ConvertFbx ask for one each
    // time.
    EXPECT_EQ(TaFBXAnimCreateManager(m_manager), manager);
    const std::vector<std::string>& names = manager->GetIOSettings()->GetPropertyNames();
    // The size is asserted first because the checks below index into the list; together they pin
    // the first, the thirteenth and the last name in the order the settings were made.
    ASSERT_EQ(names.size(), 23u);
    EXPECT_EQ(names.front(), "Import|AdvOptGrp|FileFormat|Fbx|Model_Count");
    EXPECT_EQ(names[12], "Import|AdvOptGrp|FileFormat|Fbx|Password");
    EXPECT_EQ(names.back(), "Import|AdvOptGrp|FileFormat|Fbx|Global_Settings");
    // The default passed is the opposite of the value expected, here and on the next line, so a
    // property that was not set fails the check.
    EXPECT_TRUE(manager->GetIOSettings()->GetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Animation", false));
    EXPECT_FALSE(manager->GetIOSettings()->GetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Material", true));
}

class TaFBXAnimConvertModelTest : public TaFBXAnimConvertTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(TaFBXAnimConvertModelTest, XmlAndBinaryOutputsAgree)
{
    const std::string model = GetParam();
    // Cuts the four characters of ".fbx"; the outputs take the rest as their name.
    const std::string base = model.substr(0, model.size() - 4);
    STaAnimExportOptions options;
    bool done = false;
    // The manager's creation line comes first, on its own.
    EXPECT_EQ(Captured([&] { return TaFBXAnimCreateManager(m_manager) != nullptr; }, done), "\nCreating FbxManager");
    std::string out = ConvertFbx(ModelPath(model), options, done);
    EXPECT_TRUE(done) << out;
    EXPECT_EQ(out, "\n<SUCESS> Saved " + Path("out/" + base + ".xml") + "\n");
    options.binary = true;
    out = ConvertFbx(ModelPath(model), options, done);
    EXPECT_TRUE(done) << out;

    CTaPropertyAnimation fromXml(CTaIdentifier(""), CTaResource::e_status_unloaded);
    ASSERT_TRUE(fromXml.LoadFromStream(TTaString<char>(Path("out/" + base + ".xml").c_str())));
    CTaPropertyAnimation fromAnm(CTaIdentifier(""), CTaResource::e_status_unloaded);
    const Bytes bytes = ReadBytes("out/" + base + ".anm");
    ASSERT_TRUE(
        fromAnm.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size())));
    EXPECT_GT(fromAnm.GetTransformTracks().GetCount(), 0);
    // The XML holds its numbers as text, so the two forms are compared within a tolerance and not
    // bit by bit.
    ExpectSameAnimation(fromAnm, fromXml, 1e-4f);

    // The program's xml2anm of the XML gives the binary to the XML's precision.
    const ta_test_support::SToolRun xml2anm = ta_test_support::RunTool(
        "TaFBXImporter", {"xml2anm", Path("out/" + base + ".xml"), Path("out/again_" + base + ".anm")});
    EXPECT_EQ(xml2anm.ExitCode, 0) << xml2anm.Out << xml2anm.Err;
    const Bytes again = ReadBytes("out/again_" + base + ".anm");
    CTaPropertyAnimation fromAgain(CTaIdentifier(""), CTaResource::e_status_unloaded);
    ASSERT_TRUE(
        fromAgain.LoadFromMemory(reinterpret_cast<const char*>(again.data()), static_cast<unsigned>(again.size())));
    ExpectSameAnimation(fromAnm, fromAgain, 1e-4f);

    // The program itself converts the scene the same way.
    const ta_test_support::SToolRun program =
        ta_test_support::RunTool("TaFBXImporter", {"convert", "-bin", ModelPath(model), Path("program")});
    EXPECT_EQ(program.ExitCode, 0) << program.Out;
    EXPECT_NE(program.Out.find("<SUCESS> Saved " + Path("program/" + base + ".anm")), std::string::npos) << program.Out;
    // The program runs in a process of its own with a destination it has to make itself; equal
    // bytes show that the result depends on neither.
    EXPECT_EQ(ReadBytes("program/" + base + ".anm"), bytes);

    // -out names the file (the identifier, which no file form stores, stays the
    // scene's: see the sampling tests); the animation is the same.
    options.outName = "run.auto_ext";
    out = ConvertFbx(ModelPath(model), options, done);
    EXPECT_TRUE(done) << out;
    const Bytes named = ReadBytes("out/run.anm");
    CTaPropertyAnimation fromNamed(CTaIdentifier(""), CTaResource::e_status_unloaded);
    ASSERT_TRUE(
        fromNamed.LoadFromMemory(reinterpret_cast<const char*>(named.data()), static_cast<unsigned>(named.size())));
    // Both animations were read from binary files of the same scene, so a tolerance of 0 is right
    // here.
    ExpectSameAnimation(fromAnm, fromNamed, 0.0f);

    // Their bones are keyed at different times: no legacy animation.
    options.outName = "";
    options.legacy = true;
    // A legacy file has a single key count for all its bones, so bones keyed at different times do
    // not fit in it.
    out = ConvertFbx(ModelPath(model), options, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(out, "\n<FAILURE>");
    EXPECT_FALSE(Exists("out/" + base + ".skelanim"));
}

// Each model gets a fixture of its own, with a fresh folder and manager. A name added here must
// end in a three-letter extension, as the test cuts four characters from it.
INSTANTIATE_TEST_SUITE_P(Models, TaFBXAnimConvertModelTest,
                         ::testing::Values("animation_with_skeleton.fbx", "huesitos.fbx"));

TEST_F(TaFBXAnimConvertTest, OutputNamesOfAGeneratedWalk)
{
    WriteText("walk.fbx", AnimatedChain(1));
    struct SCase
    {
        bool Binary;
        bool Legacy;
        const char* Out;
        const char* Output;
        // Text expected right before the saved line; empty where the converter has nothing to add.
        const char* Note;
    } cases[] = {
        {false, false, "", "out/walk.xml", ""},
        {true, false, "", "out/walk.anm", ""},
        {false, true, "", "out/walk.skelanim", " ( xml not available for legacy animations )"},
        {true, true, "", "out/walk.skelanim", ""},
        {false, false, "run.auto_ext", "out/run.xml", ""},
    };
    for (const SCase& c : cases)
    {
        // Two of the cases write out/walk.skelanim, so each case begins a run of its own and
        // starts with no recorded outputs.
        TaFBXAnimBeginRunOutputs();
        STaAnimExportOptions options;
        options.binary = c.Binary;
        options.legacy = c.Legacy;
        options.prs = c.Legacy;
        options.outName = c.Out;
        bool done = false;
        const std::string out = ConvertFbx(Path("walk.fbx"), options, done);
        EXPECT_TRUE(done) << out;
        // Searched for rather than compared whole, because the first case's output also has the
        // manager's creation line.
        EXPECT_NE(out.find(std::string(c.Note) + "\n<SUCESS> Saved " + Path(c.Output) + "\n"), std::string::npos) << out;
        EXPECT_TRUE(Exists(c.Output)) << c.Output;
    }
    // The legacy file: two bones of two keys, read back by the engine.
    CTaSkeletonAnimation read(CTaIdentifier("read"));
    ASSERT_TRUE(read.LoadFromFile(TTaString<char>(Path("out/walk.skelanim").c_str())));
    ASSERT_EQ(read.GetBoneAnimationCount(), 2);
    EXPECT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(ReadBytes("out/walk.skelanim").size(), 8u + 2 * 2 * 44);
}

// The program's outputs linked to the scene it reads: the animation file of
// the scene (text or binary) is refused by the writer and the scene kept.
TEST_F(TaFBXAnimConvertTest, AnOutputLinkedToTheSceneIsRefused)
{
    WriteText("walk.fbx", AnimatedChain(1));
    const Bytes scene = ReadBytes("walk.fbx");
    for (const char* output : {"anim/walk.xml", "anim/walk.anm"})
    {
        SCOPED_TRACE(output);
        // Each round starts from an empty folder, so the link of the round before cannot affect
        // it.
        std::filesystem::remove_all(m_root / "anim");
        std::filesystem::create_directories(m_root / "anim");
        // The output's path is now another name for the scene: a writer that opened it and
        // followed the link would overwrite its own input.
        std::filesystem::create_symlink(m_root / "walk.fbx", m_root / output);
        std::vector<std::string> arguments = {"convert", Path("walk.fbx"), Path("anim")};
        if (std::string(output).find(".anm") != std::string::npos)
            arguments.push_back("-bin");
        const ta_test_support::SToolRun run = ta_test_support::RunTool("TaFBXImporter", arguments);
        EXPECT_NE(run.ExitCode, 0) << run.Out << run.Err;
        EXPECT_NE(run.Err.find("Error : '" + Path(output) + "' is an input of this run: it is not overwritten\n"),
                  std::string::npos)
            << run.Out << run.Err;
        EXPECT_EQ(ReadBytes("walk.fbx"), scene);
        // The scene's bytes alone would not prove a refusal: a writer that puts a new file in the
        // link's place leaves the scene intact but removes the link.
        EXPECT_TRUE(std::filesystem::is_symlink(m_root / output));
    }
}

TEST_F(TaFBXAnimConvertTest, AxisCorrectionBelongsToItsFile)
{
    // One run: a Z-up file forced to Y up, then a file already Y up. In flat
    // mode the keys are global transforms behind the bone matrix, so the
    // correction shows in the first file's keys only.
    WriteText("in/a_zup.fbx", AnimatedChain(2));
    WriteText("in/b_yup.fbx", AnimatedChain(1));
    CTaArray<TTaString<char>> files;
    files.Add(TTaString<char>(Path("in/a_zup.fbx").c_str()));
    files.Add(TTaString<char>(Path("in/b_yup.fbx").c_str()));
    STaAnimExportOptions options;
    options.yUp = true;
    options.flat = true;
    options.prs = true;
    options.binary = true;
    bool done = false;
    // Has to exist before the conversion to catch its log lines.
    LogCatcher logged;
    const std::string out = Captured([&] { return TaFBXAnimConvertFiles(Path("out").c_str(), files, options); }, done);
    EXPECT_TRUE(done) << out;
    // One line of each kind: the first file is turned, and the second is found to be Y up already.
    // A correction carried over from the first file would break these counts or the second file's
    // keys.
    EXPECT_EQ(logged.Matching("forcing axis").size(), 1u);
    EXPECT_EQ(logged.Matching("is already up as requested").size(), 1u);

    auto hipsKey = [&](const std::string& relative) {
        CTaPropertyAnimation read(CTaIdentifier(""), CTaResource::e_status_unloaded);
        const Bytes bytes = ReadBytes(relative);
        // Returned as it is when the file, the track or the two keys are missing; no expected
        // position has a 9, so the checks below then fail.
        CTaVector3 position(9.0f, 9.0f, 9.0f);
        if (!read.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size())))
            return position;
        const CTaTransformTracks* tracks = read.GetTransformTracks(CTaIdentifier("hips"));
        if (tracks != nullptr && tracks->GetTransformTrack() != nullptr && tracks->GetTransformTrack()->GetKeyCount() == 2)
            position = tracks->GetTransformTrack()->GetKeys()[1].m_value.m_position;
        return position;
    };
    const CTaVector3 corrected = hipsKey("out/a_zup.anm");
    const CTaVector3 plain = hipsKey("out/b_yup.anm");
    // The hips' key at 1 second is the generator's translation (1, 1, 0), unchanged because the
    // hips have no parent and this file needs no turn.
    EXPECT_NEAR(plain.x, 1.0f, 1e-5f);
    EXPECT_NEAR(plain.y, 1.0f, 1e-5f);
    EXPECT_NEAR(plain.z, 0.0f, 1e-5f);
    // The quarter turn about x moves the hips' height from y into z.
    EXPECT_NEAR(corrected.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corrected.y, 0.0f, 1e-5f);
    // Only the size is checked, so a quarter turn in either direction passes.
    EXPECT_NEAR(std::fabs(corrected.z), 1.0f, 1e-5f);
}

TEST_F(TaFBXAnimConvertTest, VerboseListsTheStacksBeforeTheImport)
{
    ASSERT_NE(TaFBXAnimCreateManager(m_manager), nullptr);
    SStatusPlan plan;
    plan.Codes = {e_fbx_status_failure};
    STaFBXTakeInfo walk;
    walk.Name = "Walk";
    walk.ImportName = "Walk";
    walk.LocalTimeSpan.Stop.SetSecondDouble(1.5);
    walk.ReferenceTimeSpan.Stop.SetSecondDouble(2.0);
    // A copy, so both stacks share the time spans, which print as [0 - 1.5] and [0 - 2]; the lines
    // below change the rest.
    STaFBXTakeInfo run = walk;
    run.Name = "Run";
    run.Description = "fast";
    run.ImportName = "Run_in";
    run.Select = false;
    run.ImportOffset.SetSecondDouble(0.25);
    // Printed as "(absolute)". The first stack keeps the default type, which prints as
    // "(relative)".
    run.ImportOffsetType = e_fbx_time_offset_absolute;
    plan.Takes = {walk, run};
    m_manager->SetImporterFactory(MakeStatusImporter, &plan);
    STaAnimExportOptions options;
    options.verbose = true;
    bool done = true;
    const std::string out = ConvertFbx(Path("two.fbx"), options, done);
    EXPECT_FALSE(done);
    // The list is printed although the import then fails, because the importer already has its
    // takes from Initialize.
    EXPECT_EQ(out, "\nAnimation Stacks: 2 - ( active: Walk )"
                   "\n    Animation Stack 0\n         Name: \"Walk\"\n         Description: \"\""
                   "\n         Import Name: \"Walk\"\n         Import State: true"
                   "\n         Time Span Local: [0 - 1.5]\n         Time Span Reference: [0 - 2]"
                   "\n         Time Offset: 0 (relative)\n"
                   "\n    Animation Stack 1\n         Name: \"Run\"\n         Description: \"fast\""
                   "\n         Import Name: \"Run_in\"\n         Import State: false"
                   "\n         Time Span Local: [0 - 1.5]\n         Time Span Reference: [0 - 2]"
                   "\n         Time Offset: 0.25 (absolute)\n"
                   "\n<FAILURE>");
    EXPECT_EQ(plan.Imports, 1u);
    m_manager->SetImporterFactory(nullptr, nullptr);
}

TEST(TaFBXAnimSample, SampleProjectWalkIsTheGeneratorsScene)
{
    // The sample project's animated scene is the generator's Y-up chain; its
    // converted animation sits in the project's Resources/Animations.
    const std::string examples = std::string(TA_TEST_DATA_DIR) + "/../../examples/SampleGame/";
    // Compared character for character, so a change to AnimatedChain or to the ASCII writer's
    // output also needs a new Walk.fbx in the sample project.
    EXPECT_EQ(ta_test_support::ReadFileText(examples + "Art/Walk.fbx"), AnimatedChain(1));
    EXPECT_TRUE(std::filesystem::exists(examples + "Generic/Resources/Animations/Walk.xml"));
}
