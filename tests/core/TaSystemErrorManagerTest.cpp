/*
 * Drives the error manager through pushes, pops and updates and checks which callbacks fire and in
 * what order. The manager is one shared object, so the fixture sets it up before each test and
 * resets it afterwards. The callbacks write to a common log, capitals for those set per code and
 * small letters for the defaults. Take hands that log over and empties it, so an expectation
 * covers only the calls since the previous Take.
 */
#include "core/TaSystemErrorManager.h"

#include <gtest/gtest.h>

#include <string>

namespace TaSystemErrorManagerTest
{

typedef CTaSystemErrorManager::ESystemErrorCode ECode;

// Every callback appends "<kind><code>,<value> " to one log.
std::string s_log;
void Note(const char* kind, ECode code, int32_t value)
{
    s_log += kind + std::to_string(static_cast<int32_t>(code)) + "," + std::to_string(value) + " ";
}
void Activate(ECode code, int32_t value) { Note("A", code, value); }
void Update(ECode code, int32_t value) { Note("U", code, value); }
void Deactivate(ECode code, int32_t value) { Note("D", code, value); }
void DefaultActivate(ECode code, int32_t value) { Note("a", code, value); }
void DefaultUpdate(ECode code, int32_t value) { Note("u", code, value); }
void DefaultDeactivate(ECode code, int32_t value) { Note("d", code, value); }

class SystemErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = CTaSystemErrorManager::GetInstance();
        m_manager->Initialize(263);
        m_manager->SetDefaultCallbacks(DefaultActivate, DefaultUpdate, DefaultDeactivate);
        // Per-code callbacks for 3, 5 and 7; code 9 has only the defaults.
        for (int32_t code : {3, 5, 7})
            m_manager->ConfigureError(ECode(code), Activate, Update, Deactivate);
        s_log.clear();
    }
    void TearDown() override
    {
        // The shared manager outlives the test, so it must not keep calling into this log
        // afterwards.
        m_manager->SetDefaultCallbacks(nullptr, nullptr, nullptr);
        m_manager->Initialize(0);
    }
    void Push(int32_t code, int32_t value) { m_manager->Push(ECode(code), value); }
    void Pop(int32_t code, int32_t value) { m_manager->Pop(ECode(code), value); }
    std::string Take()
    {
        std::string log = s_log;
        s_log.clear();
        return log;
    }
    CTaSystemErrorManager* m_manager = nullptr;
};

TEST_F(SystemErrors, PushSequences)
{
    EXPECT_EQ(m_manager->GetCurrentErrorCode(), 0);
    Push(5, 0);
    EXPECT_EQ(Take(), "A5,0 a5,0 ");
    Push(3, 1); // below the active error: inserted quietly
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(m_manager->GetCurrentErrorCode(), 5);
    // A higher code takes over: the active error is deactivated before the new one is activated,
    // and in both steps the per-code callback runs before the default one.
    Push(7, 0);
    EXPECT_EQ(Take(), "D5,0 d5,0 A7,0 a7,0 ");
    Push(7, 0); // the same pair again
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(m_manager->GetPushedErrorCount(), 3);
    Push(7, 1); // equal codes: the newest on top
    EXPECT_EQ(Take(), "D7,0 d7,0 A7,1 a7,1 ");
    Push(5, 1); // between 5,0 and 7,0
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(m_manager->GetCurrentErrorCode(), 7);
    EXPECT_TRUE(m_manager->IsErrorPushed(ECode(5), 1));
    EXPECT_FALSE(m_manager->IsErrorPushed(ECode(5), 2));
}

TEST_F(SystemErrors, EqualCodeGoesOnTop)
{
    Push(5, 0);
    Push(5, 1);
    EXPECT_EQ(Take(), "A5,0 a5,0 D5,0 d5,0 A5,1 a5,1 ");
    Pop(5, 1);
    EXPECT_EQ(Take(), "D5,1 d5,1 A5,0 a5,0 ");
}

TEST_F(SystemErrors, PopSequences)
{
    Push(3, 0);
    Push(5, 0);
    Push(7, 0);
    Take();
    Pop(7, 0); // the active one: deactivated, the next one activated
    EXPECT_EQ(Take(), "D7,0 d7,0 A5,0 a5,0 ");
    Pop(3, 0); // below the top: the unchanged top is activated once more
    EXPECT_EQ(Take(), "A5,0 a5,0 ");
    Pop(3, 0); // not pushed any more
    Pop(9, 9);
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(m_manager->IsErrorPushed(ECode(3), 0));
    // The last error is only deactivated, as nothing is left to activate, and the current code
    // falls back to 0.
    Pop(5, 0);
    EXPECT_EQ(Take(), "D5,0 d5,0 ");
    EXPECT_EQ(m_manager->GetCurrentErrorCode(), 0);
    EXPECT_EQ(m_manager->GetPushedErrorCount(), 0);
}

TEST_F(SystemErrors, UpdateCallsTheActiveErrorsCallbacks)
{
    m_manager->Update();
    EXPECT_EQ(Take(), "");
    Push(5, 2);
    Push(9, 4); // no per-code callbacks for 9
    Take();
    m_manager->Update();
    EXPECT_EQ(Take(), "u9,4 ");
    // This pop activates 5 again, so the Take after it drops those entries and the next check sees
    // just the update.
    Pop(9, 4);
    Take();
    m_manager->Update();
    EXPECT_EQ(Take(), "U5,2 u5,2 ");
}

TEST_F(SystemErrors, CodesOutsideTheTableAreSafe)
{
    // After Initialize(263) the highest code with a table entry is 262.
    m_manager->ConfigureError(ECode(263), Activate, Update, Deactivate); // ignored
    m_manager->ConfigureError(ECode(-1), Activate, Update, Deactivate);  // ignored
    // A code past the table can still be raised, but only the default callbacks run for it.
    Push(300, 1);
    EXPECT_EQ(Take(), "a300,1 ");
    EXPECT_EQ(m_manager->GetCurrentErrorCode(), 300);
    m_manager->Clear(); // the table goes, the raised errors stay
    EXPECT_EQ(m_manager->GetPushedErrorCount(), 1);
    // 300 stays on top, so this push logs nothing. Code 5 appears only once 300 is popped, and
    // then as "a5,0" alone, because Clear removed its per-code callbacks while the defaults
    // remained.
    Push(5, 0);
    m_manager->Update();
    Pop(300, 1);
    EXPECT_EQ(Take(), "u300,1 d300,1 a5,0 ");
    m_manager->Initialize(263); // empties the stack
    EXPECT_EQ(m_manager->GetPushedErrorCount(), 0);
}

} // namespace TaSystemErrorManagerTest
