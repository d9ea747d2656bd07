// The process-wide switches the springs and the cloth read (gravity, ground
// plane, the global settings' wind), off for each test and put back after.
#pragma once

#include <gtest/gtest.h>

#include "physics/TaPhysicsGlobalSettings.h"
#include "scene/TaGlobalSettings.h"

namespace ta_physics_test
{

// Isolates each test from the process-wide wind and physics settings. SetUp saves the wind and
// switches it off, and TearDown writes the saved values back. Gravity and ground plane are not
// saved: both ends reset them to off and zero, so values set before a test are lost.
class PhysicsSettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        // All four wind values are read before anything is changed, since a test may overwrite
        // each of them through Wind.
        m_bWind = settings->IsWindEnabled();
        m_fWindSpeed = settings->GetWindSpeed();
        m_windDirection = settings->GetWindDirection();
        m_fWindPhase = settings->GetWindPhase();
        settings->SetWindEnabled(false);
        ResetPhysics();
    }
    void TearDown() override
    {
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetWindEnabled(m_bWind);
        settings->SetWindSpeed(m_fWindSpeed);
        settings->SetWindDirection(m_windDirection);
        settings->SetWindPhase(m_fWindPhase);
        ResetPhysics();
    }
    static void ResetPhysics()
    {
        CTaPhysicsGlobalSettings::DisableGravity();
        CTaPhysicsGlobalSettings::DisableGroundPlane();
        CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, 0.0f));
        CTaPhysicsGlobalSettings::SetGroundPlaneHeight(0.0f);
    }
    // Sets all four wind values, so a test never depends on a speed, direction or phase left from
    // before.
    static void Wind(const CTaVector3& direction, float speed, float phase)
    {
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetWindEnabled(true);
        settings->SetWindDirection(direction);
        settings->SetWindSpeed(speed);
        settings->SetWindPhase(phase);
    }

    bool m_bWind = false;
    float m_fWindSpeed = 0.0f;
    CTaVector3 m_windDirection;
    float m_fWindPhase = 0.0f;
};

}  // namespace ta_physics_test
