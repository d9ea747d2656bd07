// Shared fixture of the particle tests: a test folder with the source
// ("Generic") and compiled ("Compiled") resource trees, the generic resource
// path pointed at it, the particle managers fresh for each test, and the
// asset compiler's step from an XML source to the binary script tree.
#pragma once

#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "render/TaAnimatedTexture.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaTestSupport.h"
#include "TaTemplates/TaScriptTreeConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace ta_particles_test
{
namespace fs = std::filesystem;

class ParticlesTest : public ta_test_support::TempFolderTest
{
protected:
    ParticlesTest() : TempFolderTest("ta_particles_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        fs::create_directories(m_root / "Generic" / "Resources" / "ParticleSystems" / "Systems");
        fs::create_directories(m_root / "Generic" / "Resources" / "ParticleSystems" / "Buckets");
        fs::create_directories(m_root / "Compiled" / "Resources" / "ParticleSystems" / "Systems");
        fs::create_directories(m_root / "Compiled" / "Resources" / "ParticleSystems" / "Buckets");
        m_previousGeneric = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(Folder("Generic"));
        CTaParticleSystemBucketPresetManager::DeleteInstance();
    }
    void TearDown() override
    {
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaAnimatedTextureManager::DeleteInstance();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        TempFolderTest::TearDown();
    }

    // A folder of the test tree in the engine's spelling, ending with '\'.
    TTaString<char> Folder(const std::string& relative) const
    {
        return TTaString<char>((ta_test_support::EngineSpelling((m_root / relative).string()) + "\\").c_str());
    }
    // The compiled resource folder handed to the managers' Initialize.
    TTaString<char> CompiledParticles() const { return Folder("Compiled/Resources/ParticleSystems"); }

    // "Systems/torch.psystem" and the like, in the source tree.
    std::string SourcePath(const std::string& relative) const
    {
        return Path("Generic/Resources/ParticleSystems/" + relative);
    }
    std::string CompiledPath(const std::string& relative) const
    {
        return Path("Compiled/Resources/ParticleSystems/" + relative);
    }

    // The asset compiler's step for one source file: its XML converted to
    // little-endian SML at the same place in the compiled tree.
    void Compile(const std::string& relative) const
    {
        const std::string source = SourcePath(relative);
        const std::string compiled = CompiledPath(relative);
        const char* const arguments[] = {source.c_str(), compiled.c_str(), "LE"};
        ::testing::internal::CaptureStdout();
        const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, CTaScriptTreeConverter::e_exit_success) << output;
    }

private:
    TTaString<char> m_previousGeneric;
};

// Every value Save would write is the same in both: the trees their
// BuildTree makes under a root of that name are equal.
template <class TResource>
void ExpectSameSavedValues(const TResource& expected, const TResource& actual, const char* root)
{
    CTaScriptTree expectedTree;
    expected.BuildTree(expectedTree.CreateRootNode(CTaIdentifier(root)));
    CTaScriptTree actualTree;
    actual.BuildTree(actualTree.CreateRootNode(CTaIdentifier(root)));
    TTaString<char> expectedText;
    TTaString<char> actualText;
    CTaScriptTreeSerializerXML xml;
    xml.Dump(expectedTree, expectedText);
    xml.Dump(actualTree, actualText);
    EXPECT_TRUE(*actualTree.GetRootNode() == *expectedTree.GetRootNode())
        << "expected:\n" << expectedText.GetText() << "actual:\n" << actualText.GetText();
}

// The smallest owner: an instance with nothing of a layer object's own.
class COwner : public CTaParticleSystemInstance
{
public:
    COwner() : CTaParticleSystemInstance(CTaIdentifier("global"), CTaIdentifier("owner")) {}
    const CTaIdentifier& GetTypeIdentifier() const override { return m_none; }
    const CTaIdentifier& GetManagerIdentifier() const override { return m_none; }
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    void RemoveObjectFromEngine(bool) override {}
    void AddObjectIntoEngine() override {}
    void ComputeAABB2CenterExtents(CTaVector2&, float&, float&) const override {}

private:
    CTaIdentifier m_none;
};

// A stand-in particle effect: every parameter and technique the buckets use.
inline const char* const kParticleEffect = R"(<effect>
<parameter name="mWorldView" type="float4x4"/>
<parameter name="mWorldViewProj" type="float4x4"/>
<parameter name="DiffuseMap" type="texture"/>
<parameter name="Animated1Map" type="texture"/>
<parameter name="Animated2Map" type="texture"/>
<parameter name="NormalMap" type="texture"/>
<parameter name="LightVector" type="float4"/>
<parameter name="LightColor" type="float4"/>
<parameter name="AnimatedTextureBlendFactor" type="float"/>
<attribute name="inPosition" usage="POSITION" type="float4"/>
<program name="Plain">
<vertex><![CDATA[void main() { gl_Position = inPosition * mWorldViewProj; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = LightColor * AnimatedTextureBlendFactor; }]]></pixel>
</program>
<technique name="NoNormalNoAnim"><pass program="Plain"/></technique>
<technique name="NormalNoAnim"><pass program="Plain"/></technique>
<technique name="NoNormalAnim"><pass program="Plain"/></technique>
<technique name="NormalAnim"><pass program="Plain"/></technique>
</effect>
)";

// The reference runs of tests/particles/bucket_reference.py as printed;
// empty when Python could not run it.
inline std::string ReferenceOutput()
{
    const std::string command = std::string("python3 ") + TA_PARTICLES_TEST_DIR + "/bucket_reference.py";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return std::string();
    }
    std::string output;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        output.append(buffer, read);
    }
    return pclose(pipe) == 0 ? output : std::string();
}

// A preset with a point emitter, no receiver, no texture.
inline std::unique_ptr<CTaParticleSystemBucketPreset> MakePreset(int mode, int rate, int lifeMs,
                                                                 const char* name = "test_bucket")
{
    auto preset = std::make_unique<CTaParticleSystemBucketPreset>(CTaIdentifier(name), CTaResource::e_status_loaded);
    preset->m_iDurationMode = mode;
    preset->m_fDuration = 1000.0f;
    preset->m_iEmissionRate = rate;
    preset->m_iLifeTime = lifeMs;
    preset->m_iReceiverType = 0;
    preset->m_vVelocityVariation = CTaVector3(0.0f, 0.0f, 0.0f);
    preset->m_fRangeMin = 0.0f;
    preset->m_fRangeMax = 10.0f;
    return preset;
}

// The reference's point run: yaw +-180, pitch +-90, range 0-10, variation 1,
// gravity (0, 0, -10), size 1 to 3, spin 90 degrees/s, start angle 0-360,
// mode 2, 64 per second, life 1 s.
inline std::unique_ptr<CTaParticleSystemBucketPreset> PointRunPreset()
{
    auto preset = MakePreset(2, 64, 1000);
    preset->m_vVelocityVariation = CTaVector3(1.0f, 1.0f, 1.0f);
    preset->m_vGravity = CTaVector3(0.0f, 0.0f, -10.0f);
    preset->m_fStartSize = 1.0f;
    preset->m_fEndSize = 3.0f;
    preset->m_fStartAngularSpeed = 90.0f;
    preset->m_fEndAngularSpeed = 90.0f;
    preset->m_fMinStartAngle = 0.0f;
    preset->m_fMaxStartAngle = 360.0f;
    return preset;
}

} // namespace ta_particles_test
