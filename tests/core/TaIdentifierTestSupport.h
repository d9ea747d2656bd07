// Shared by the identifier tests: the manager is process-wide, so a test that
// needs an empty table saves the current one, starts afresh and puts the
// saved entries back when it ends.
#pragma once

#include <gtest/gtest.h>

#include "core/TaIdentifierManager.h"

class TaIdentifierFreshTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
        ASSERT_TRUE(manager->BuildHashFileImage(false, m_saved));
        manager->Release();
    }

    void TearDown() override
    {
        CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
        manager->Release();
        EXPECT_TRUE(manager->LoadHashFileImage(m_saved.GetData(), static_cast<size_t>(m_saved.GetCount()), false));
    }

    CTaArray<unsigned char> m_saved;
};
