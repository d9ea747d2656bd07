// The input manager: "inputs.sml" written as XML and compiled by the
// script-tree converter (and a compressed copy), the bindings it fills, the
// entries it skips, the actions a login makes, what Release takes back and
// what a following Initialize gives again, bindings cleared and added by
// hand, the scan for the first control pressed, touch callbacks and the
// on-screen keyboard's listeners.
#include "interaction/TaInputTestSupport.h"

#include <string>
#include <vector>

#include "TaTemplates/TaScriptTreeConverter.h"
#include "app/TaUser.h"
#include "app/TaUserManager.h"
#include "files/TaCompressedFile.h"
#include "interaction/TaInputAction.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDevicePaddle.h"
#include "interaction/TaInputVirtualKeyboard.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

namespace input_manager_tests
{
using namespace ta_input_test;
namespace fs = std::filesystem;

// Three actions cover the reader's cases. "jump" and "fire" hold entries that load, and "odd"
// holds five that don't. The spellings matter: "Pad" with a capital is accepted as a device, while
// the description kind "Pressed" is refused. The tests index actions and descriptions by their
// order here, so moving or adding an element changes the expected numbers below.
const char* const INPUTS_XML = R"(<inputs>
  <action name="jump">
    <keyboard>
      <description name="just_pressed">
        <parameter name="control" value="a"/>
        <parameter name="threshold" value="0.5"/>
      </description>
    </keyboard>
    <Pad>
      <description name="pressed">
        <parameter name="threshold" value="0.5"/>
        <parameter name="control" value="a"/>
      </description>
    </Pad>
  </action>
  <action name="fire">
    <keyboard>
      <description name="bash">
        <parameter name="control" value="b"/>
        <parameter name="threshold" value="0.5"/>
        <parameter name="tolerance" value="300"/>
      </description>
      <description name="focus">
        <parameter name="control" value="1"/>
        <parameter name="min_duration" value="1000"/>
        <parameter name="trigger_type" value="trigger_on_up"/>
        <parameter name="colour" value="red"/>
      </description>
      <description name="combo">
        <parameter name="tolerance" value="500"/>
        <parameter name="inputs" value="a b"/>
      </description>
    </keyboard>
    <mouse>
      <description name="pressed">
        <parameter name="control" value="left"/>
        <parameter name="threshold" value="0.5"/>
      </description>
    </mouse>
  </action>
  <action name="odd">
    <joystick>
      <description name="pressed"><parameter name="control" value="a"/></description>
    </joystick>
    <keyboard>
      <description name="hold"><parameter name="control" value="a"/></description>
      <description name="pressed"><parameter name="threshold" value="0.5"/></description>
      <description name="pressed"><parameter name="control" value="nokey"/></description>
      <description name="Pressed"><parameter name="control" value="a"/></description>
    </keyboard>
  </action>
</inputs>
)";

// Fixture for the manager tests. Each test starts with the same tree on disk in two forms, plain
// and compressed, and calls Initialize itself on the folder it wants, so that it can also start
// from an absent file, a bad file or another configuration.
class InputManager : public InputFixture
{
protected:
    // The base set-up runs first, then the XML is converted and the compressed copy is made from
    // the converted bytes. Both folders therefore hold the same tree, and a difference between
    // them in a test points at the reading of compressed files. An ASSERT that fails here keeps
    // the test body from running.
    void SetUp() override
    {
        InputFixture::SetUp();
        m_root = ta_test_support::UniqueTestFolder("ta_input_");
        // Leftovers under the same name would otherwise let a stale inputs.sml stand in for the
        // one about to be built.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "compiled");
        fs::create_directories(m_root / "compressed");
        const std::string source = (m_root / "inputs.xml").string();
        ta_test_support::WriteFileText(source, INPUTS_XML);
        const std::string compiled = (m_root / "compiled" / "inputs.sml").string();
        // The converter receives its arguments without a program name in front, hence a count of
        // 3: source, target and "LE".
        const char* const arguments[] = {source.c_str(), compiled.c_str(), "LE"};
        ::testing::internal::CaptureStdout();
        const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
        // The captured text must be fetched even on success, because that ends the capture. It is
        // printed with the exit code just when the conversion fails.
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(CTaScriptTreeConverter::e_exit_success, code) << output;
        const ta_test_support::Bytes bytes = ta_test_support::ReadFileBytes(compiled);
        ASSERT_TRUE(TaWriteCompressedFile(TTaString<char>((m_root / "compressed" / "inputs.sml").string().c_str()),
                                          bytes.data(), static_cast<int>(bytes.size())));
    }
    // The users are forgotten before anything else because the manager remembers them across
    // Release, as the reload test shows, and both objects die with the fixture. The configuration
    // goes back to 0 for the test that sets it to 2. The base tear-down comes after these calls,
    // which still need m_manager.
    void TearDown() override
    {
        m_manager->ForgetUser(m_user);
        m_manager->ForgetUser(m_other);
        m_manager->Release();
        m_manager->SetConfiguration(0);
        InputFixture::TearDown();
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing out of
        // the tear-down.
        fs::remove_all(m_root, ec);
    }

    // The result ends in a slash, the form in which the tests hand a folder to Initialize. The
    // folder need not exist: "nowhere" is passed this way on purpose.
    TTaString<char> Folder(const char* name) const { return TTaString<char>(((m_root / name).string() + "/").c_str()); }
    // Counts how many times the manager stands in the user manager's listener list. Counting
    // instead of stopping at the first match makes a double registration show up as 2.
    int32_t Registrations() const
    {
        int32_t count = 0;
        CTaUserManager* users = CTaUserManager::GetInstance();
        for (int32_t i = 0; i < users->GetListenerCount(); ++i)
            count += users->GetListener(i) == m_manager ? 1 : 0;
        return count;
    }
    // Dereferences the result without a check, so the kind must be 0 to 2 and the configuration 0
    // to 3. Outside those ranges GetInputDescriptions returns null, and the range test calls it
    // directly for that reason.
    CTaArray<CTaInputManager::SInputBinding*>& Bindings(CTaInputDevice::EType kind, int32_t configuration)
    {
        return *m_manager->GetInputDescriptions(kind, configuration);
    }
    static int32_t Actions(const CTaUser& user, ETaInputDevice device)
    {
        return user.GetInputActions(device)->GetCount();
    }
    // The index must be below Actions() for the same user and device, so the tests check that
    // count before they use this.
    static CTaInputAction* Action(CTaUser& user, ETaInputDevice device, int32_t index)
    {
        return (*user.GetInputActions(device))[index];
    }

    fs::path m_root;
    // The users are members and not locals of a test, so they are still alive when TearDown asks
    // the manager to forget them, even if an ASSERT ended the test early.
    CTaUser m_user;
    CTaUser m_other;
};

TEST_F(InputManager, CompiledAndCompressedFilesFillTheBindingsOfTheCurrentConfiguration)
{
    // Both forms of the file must give identical results. The Release at the end of each round
    // empties the manager for the next one.
    for (const char* folder : {"compiled", "compressed"})
    {
        SCOPED_TRACE(folder);
        // Declared inside the loop so that the warnings are counted per folder. With one catcher
        // for both rounds, the second would see 12 skipped entries instead of 6.
        ta_test_support::LogCatcher log;
        ASSERT_TRUE(m_manager->Initialize(Folder(folder), nullptr));
        EXPECT_EQ(1, Registrations());

        // jump: keyboard and pad; fire: keyboard and mouse; odd: keyboard only.
        auto& keyboard = Bindings(CTaInputDevice::TYPE_KEYBOARD, 0);
        auto& mouse = Bindings(CTaInputDevice::TYPE_MOUSE, 0);
        auto& pad = Bindings(CTaInputDevice::TYPE_PAD, 0);
        // These counts are ASSERTs because the lines below index the arrays. An action gets its
        // binding as soon as the device element is there, even if each description in it is
        // skipped: "odd" makes the keyboard count 3, and "fire" gives the mouse its 1.
        ASSERT_EQ(3, keyboard.GetCount());
        ASSERT_EQ(1, mouse.GetCount());
        ASSERT_EQ(1, pad.GetCount());
        EXPECT_TRUE(keyboard[0]->Name == CTaIdentifier("jump"));
        EXPECT_TRUE(keyboard[1]->Name == CTaIdentifier("fire"));
        EXPECT_TRUE(keyboard[2]->Name == CTaIdentifier("odd"));
        EXPECT_TRUE(mouse[0]->Name == CTaIdentifier("fire"));
        EXPECT_TRUE(pad[0]->Name == CTaIdentifier("jump"));
        // Loading fills the current configuration, which is 0 here, so the nine arrays of
        // configurations 1 to 3 stay empty.
        for (int32_t configuration = 1; configuration < 4; ++configuration)
            for (int32_t kind = 0; kind < 3; ++kind)
                EXPECT_EQ(0, Bindings(CTaInputDevice::EType(kind), configuration).GetCount());

        // "control" "a" is entry 20 of the keyboard, 10 ("a" button) of the pad.
        ASSERT_EQ(1, keyboard[0]->Descriptions.GetCount());
        const CTaInputDescription* jump = keyboard[0]->Descriptions[0];
        EXPECT_EQ(CTaInput::TYPE_JUST_PRESSED, jump->GetType());
        EXPECT_EQ(kEntryA, jump->GetDeviceControl());
        // A keyboard description still carries pad 0 as its device. The real device is chosen when
        // a login turns the description into a condition, so don't read this field to find out
        // where a binding belongs.
        EXPECT_EQ(TA_INPUT_DEVICE_PAD_0, jump->GetDevice());
        EXPECT_FLOAT_EQ(0.5f, static_cast<const CTaInputDescriptionJustPressed*>(jump)->GetThreshold());
        // The pad entry lists its threshold before its control, the reverse of the keyboard entry,
        // so parameters are found by name and not by position.
        ASSERT_EQ(1, pad[0]->Descriptions.GetCount());
        EXPECT_EQ(CTaInput::TYPE_PRESSED, pad[0]->Descriptions[0]->GetType());
        EXPECT_EQ(10u, pad[0]->Descriptions[0]->GetDeviceControl());

        // The focus entry also has a "colour" parameter that no check below looks for. An unknown
        // parameter is passed over and doesn't cost the description its place, so the count is
        // still 3.
        ASSERT_EQ(3, keyboard[1]->Descriptions.GetCount());
        const auto* bash = static_cast<const CTaInputDescriptionBash*>(keyboard[1]->Descriptions[0]);
        EXPECT_EQ(CTaInput::TYPE_BASH, bash->GetType());
        EXPECT_EQ(kEntryB, bash->GetDeviceControl());
        EXPECT_FLOAT_EQ(300.0f, bash->GetTolerance());
        // A digit key resolves from the compiled number; a missing threshold reads 0.
        const auto* focus = static_cast<const CTaInputDescriptionFocus*>(keyboard[1]->Descriptions[1]);
        EXPECT_EQ(CTaInput::TYPE_FOCUS, focus->GetType());
        EXPECT_STREQ("1", CTaInputDeviceKeyboard::GetEntryName(focus->GetDeviceControl()));
        EXPECT_EQ(0.0f, focus->GetThreshold());
        EXPECT_FLOAT_EQ(1000.0f, focus->GetMinDuration());
        EXPECT_EQ(INPUT_FOCUS_TRIGGER_ON_UP, focus->GetTriggerType());
        const auto* combo = static_cast<const CTaInputDescriptionCombo*>(keyboard[1]->Descriptions[2]);
        EXPECT_EQ(CTaInput::TYPE_COMBO, combo->GetType());
        EXPECT_FLOAT_EQ(500.0f, combo->GetTolerance());
        // The combo keeps its place and its tolerance, but the "a b" of its "inputs" parameter
        // does not become keys.
        EXPECT_EQ(0, combo->GetKeys().GetCount());

        // Skipped, each with a warning naming the action: the mouse
        // description, the unknown device, an unknown kind, a kind in the
        // wrong case, no control, a control the keyboard lacks.
        EXPECT_EQ(0, mouse[0]->Descriptions.GetCount());
        EXPECT_EQ(0, keyboard[2]->Descriptions.GetCount());
        // One warning for "fire" is its mouse entry. The five for "odd" are the joystick, "hold",
        // the entry without a control, "nokey" and "Pressed". The total of 6 on the third line
        // shows that no further entry was skipped, the one with "colour" included.
        EXPECT_EQ(1u, log.Matching("action 'fire'").size());
        EXPECT_EQ(5u, log.Matching("action 'odd'").size());
        EXPECT_EQ(6u, log.Matching("skipped").size());
        m_manager->Release();
        EXPECT_EQ(0, Registrations());
    }
}

TEST_F(InputManager, AMissingOrDamagedFileRegistersNoListener)
{
    ta_test_support::LogCatcher log;
    // An absent file makes Initialize return false without logging anything. As no listener is
    // registered, the login that follows gives the user no devices.
    EXPECT_FALSE(m_manager->Initialize(Folder("nowhere"), nullptr));
    EXPECT_EQ(0, Registrations());
    EXPECT_TRUE(log.Lines().empty());
    CTaUserManager::GetInstance()->NotifyLogin(m_user);
    EXPECT_EQ(0, m_user.GetDevices().GetCount());

    // An XML file where the compiled tree belongs is not an SML tree.
    ta_test_support::WriteFileText(m_root / "bad" / "inputs.sml", INPUTS_XML);
    // Here the result is true although nothing could be read, so a true result doesn't promise any
    // bindings. A caller who needs them has to look at the arrays.
    EXPECT_TRUE(m_manager->Initialize(Folder("bad"), nullptr));
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_EQ(0, Bindings(CTaInputDevice::EType(kind), 0).GetCount());
}

TEST_F(InputManager, LoadingUnderAnotherConfigurationFillsItsArraysWhileLoginsUseTheFirst)
{
    m_manager->SetConfiguration(2);
    ASSERT_TRUE(m_manager->Initialize(Folder("compiled"), nullptr));
    // The array numbers at the line ends come from the device's place times 4 plus the
    // configuration, with keyboard, mouse and pad at 0, 1 and 2. For the pad this is 2 * 4 + 2 =
    // 10.
    EXPECT_EQ(3, Bindings(CTaInputDevice::TYPE_KEYBOARD, 2).GetCount());  // array 2
    EXPECT_EQ(1, Bindings(CTaInputDevice::TYPE_MOUSE, 2).GetCount());     // array 6
    EXPECT_EQ(1, Bindings(CTaInputDevice::TYPE_PAD, 2).GetCount());       // array 10
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_EQ(0, Bindings(CTaInputDevice::EType(kind), 0).GetCount());
    CTaUserManager::GetInstance()->NotifyLogin(m_user);
    // Devices are handed out whatever the configuration: seven pads, the keyboard and the mouse
    // make 9. Actions are built from configuration 0, which is empty here, so each device's list
    // has none and no condition is registered.
    EXPECT_EQ(9, m_user.GetDevices().GetCount());
    for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        EXPECT_EQ(0, Actions(m_user, ETaInputDevice(device))) << device;
    EXPECT_EQ(0, m_manager->GetInputCount());
}

TEST_F(InputManager, ALoginMakesActionsForEveryDeviceAndReleaseTakesThemBack)
{
    ASSERT_TRUE(m_manager->Initialize(Folder("compiled"), nullptr));
    CTaUserManager::GetInstance()->NotifyLogin(m_user);
    ASSERT_EQ(9, m_user.GetDevices().GetCount());
    // The user's device list is ordered by ETaInputDevice, so a device number can serve as an
    // index into it.
    for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        EXPECT_EQ(m_driver->GetDevice(ETaInputDevice(device)), m_user.GetDevices()[device]);

    // No pad has a native id: all seven pads are device 0.
    ASSERT_EQ(7, Actions(m_user, TA_INPUT_DEVICE_PAD_0));
    for (int32_t pad = 1; pad < TA_INPUT_PAD_COUNT; ++pad)
        EXPECT_EQ(0, Actions(m_user, ETaInputDevice(pad)));
    for (int32_t i = 0; i < 7; ++i)
    {
        CTaInputAction* action = Action(m_user, TA_INPUT_DEVICE_PAD_0, i);
        EXPECT_TRUE(action->GetIdentifier() == CTaIdentifier("jump"));
        ASSERT_EQ(1, action->GetInputCount());
        EXPECT_EQ(Pad0(), action->GetInput(0)->GetDevice());
    }
    ASSERT_EQ(3, Actions(m_user, TA_INPUT_DEVICE_KEYBOARD));
    // The counts 1, 3 and 0 match the descriptions kept for "jump", "fire" and "odd". An action
    // without conditions is still created, which keeps the action index equal to the binding
    // index.
    EXPECT_EQ(1, Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 0)->GetInputCount());
    EXPECT_EQ(3, Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 1)->GetInputCount());
    EXPECT_EQ(0, Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 2)->GetInputCount());
    ASSERT_EQ(1, Actions(m_user, TA_INPUT_DEVICE_MOUSE));  // fire only, without conditions
    EXPECT_EQ(0, Action(m_user, TA_INPUT_DEVICE_MOUSE, 0)->GetInputCount());
    // Seven pad conditions, then 1 + 3 + 0 from the keyboard and 0 from the mouse, make 11.
    EXPECT_EQ(7 + 4, m_manager->GetInputCount());

    // The keyboard's "jump" is live: "a" just pressed.
    CTaInput* jump = Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 0)->GetInput(0);
    EXPECT_EQ(Keyboard(), jump->GetDevice());
    // The key is set on the backend before the frame runs, because it is the frame that brings the
    // new state to the device and the conditions.
    m_backend.SetKey(kScanA, true);
    Frame(1000.0);
    EXPECT_TRUE(jump->IsTrue());

    // The combo read from the file has no keys: never true, reads nothing.
    CTaInput* combo = Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 1)->GetInput(2);
    EXPECT_EQ(CTaInput::TYPE_COMBO, combo->GetType());
    m_backend.SetKey(kScanA, false);
    Frame(1016.0);
    EXPECT_FALSE(combo->IsTrue());

    // Destroying the keyboard's actions also unregisters their four conditions, which takes the
    // count from 11 to 7. The pointers jump and combo belong to those actions and are not used
    // after this line.
    m_manager->DestroyInputActions(m_user, TA_INPUT_DEVICE_KEYBOARD);
    EXPECT_EQ(0, Actions(m_user, TA_INPUT_DEVICE_KEYBOARD));
    EXPECT_EQ(7, m_manager->GetInputCount());
    // Valid device numbers are 0 to 8, so 9 and -1 sit just outside both ends.
    m_manager->DestroyInputActions(m_user, ETaInputDevice(9));  // nothing
    m_manager->DestroyInputActions(m_user, ETaInputDevice(-1));

    // No logout comes first: Release itself empties the lists of a user who is still logged in,
    // and drops the remaining conditions and the listener.
    m_manager->Release();
    EXPECT_EQ(0, m_user.GetDevices().GetCount());
    for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        EXPECT_EQ(0, Actions(m_user, ETaInputDevice(device)));
    EXPECT_EQ(0, m_manager->GetInputCount());
    EXPECT_EQ(0, Registrations());
}

TEST_F(InputManager, ReleaseThenInitializeFillsTheSameUsersAgainOnce)
{
    ASSERT_TRUE(m_manager->Initialize(Folder("compiled"), nullptr));
    CTaUserManager::GetInstance()->NotifyLogin(m_user);
    CTaUserManager::GetInstance()->NotifyLogin(m_other);
    // Two users with 11 conditions each give 22. The number is taken before the reloads so that
    // each one can be compared with it.
    const int32_t inputs = m_manager->GetInputCount();

    // Two rounds, because one reload could not show whether conditions or listeners pile up from
    // one to the next. NotifyLogin is not called again: Initialize refills the users the manager
    // remembered through Release.
    for (int reload = 0; reload < 2; ++reload)
    {
        m_manager->Release();
        ASSERT_TRUE(m_manager->Initialize(Folder("compressed"), nullptr));
        EXPECT_EQ(1, Registrations());
        EXPECT_EQ(inputs, m_manager->GetInputCount());
        for (CTaUser* user : {&m_user, &m_other})
        {
            EXPECT_EQ(9, user->GetDevices().GetCount());
            EXPECT_EQ(7, Actions(*user, TA_INPUT_DEVICE_PAD_0));
            EXPECT_EQ(3, Actions(*user, TA_INPUT_DEVICE_KEYBOARD));
        }
    }
    // The new conditions are the ones updated and read.
    CTaInput* jump = Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 0)->GetInput(0);
    m_backend.SetKey(kScanA, true);
    Frame(1000.0);
    EXPECT_TRUE(jump->IsTrue());

    // Initialize twice without a Release: still one registration, and the
    // users, still filled, are not filled a second time.
    ASSERT_TRUE(m_manager->Initialize(Folder("compiled"), nullptr));
    EXPECT_EQ(1, Registrations());
    EXPECT_EQ(9, m_user.GetDevices().GetCount());
    EXPECT_EQ(3, Actions(m_user, TA_INPUT_DEVICE_KEYBOARD));
}

TEST_F(InputManager, ClearedAndAddedBindingsAndNumbersOutOfRange)
{
    ASSERT_TRUE(m_manager->Initialize(Folder("compiled"), nullptr));
    // The description names pad 0 but is bound to the keyboard below, so kEntryB is read as a
    // keyboard entry, like the descriptions loaded from the file.
    CTaInputDescription* extra =
        m_manager->GetDescriptionManager().CreateInputDescriptionReleased(TA_INPUT_DEVICE_PAD_0, kEntryB, 0.5f);
    m_manager->UnbindEvent(CTaInputDevice::TYPE_KEYBOARD, 0, 1);  // fire: three slots cleared
    m_manager->BindEvent(CTaInputDevice::TYPE_KEYBOARD, 0, 1, extra);
    // Unbinding clears the slots but doesn't shorten the list, and binding appends after them: 3
    // cleared + 1 added = 4.
    EXPECT_EQ(4, Bindings(CTaInputDevice::TYPE_KEYBOARD, 0)[1]->Descriptions.GetCount());

    // Out of range: nothing happens, null comes back.
    EXPECT_EQ(nullptr, m_manager->GetInputDescriptions(CTaInputDevice::EType(3), 0));
    EXPECT_EQ(nullptr, m_manager->GetInputDescriptions(CTaInputDevice::EType(-1), 0));
    EXPECT_EQ(nullptr, m_manager->GetInputDescriptions(CTaInputDevice::TYPE_KEYBOARD, 4));
    EXPECT_EQ(nullptr, m_manager->GetInputDescriptions(CTaInputDevice::TYPE_KEYBOARD, -1));
    // The keyboard has actions 0 to 2, so 3 and -1 are just past the ends. The calls after these
    // try a bad kind and a bad configuration, and the same for unbinding. The two counts that
    // follow would change if one of them reached a neighbouring binding.
    m_manager->BindEvent(CTaInputDevice::TYPE_KEYBOARD, 0, 3, extra);
    m_manager->BindEvent(CTaInputDevice::TYPE_KEYBOARD, 0, -1, extra);
    m_manager->BindEvent(CTaInputDevice::EType(5), 0, 0, extra);
    m_manager->BindEvent(CTaInputDevice::TYPE_KEYBOARD, 9, 0, extra);
    m_manager->UnbindEvent(CTaInputDevice::TYPE_KEYBOARD, 0, 3);
    m_manager->UnbindEvent(CTaInputDevice::TYPE_PAD, 7, 0);
    EXPECT_EQ(1, Bindings(CTaInputDevice::TYPE_KEYBOARD, 0)[0]->Descriptions.GetCount());
    EXPECT_EQ(1, Bindings(CTaInputDevice::TYPE_PAD, 0)[0]->Descriptions.GetCount());

    // The cleared slots make no condition; the added one does.
    CTaUserManager::GetInstance()->NotifyLogin(m_user);
    CTaInputAction* fire = Action(m_user, TA_INPUT_DEVICE_KEYBOARD, 1);
    // Four slots give one condition, so code that walks an action's conditions can't assume that
    // they line up with the description slots once something has been unbound.
    ASSERT_EQ(1, fire->GetInputCount());
    EXPECT_EQ(CTaInput::TYPE_RELEASED, fire->GetInput(0)->GetType());
    EXPECT_EQ(kEntryB, fire->GetInput(0)->GetDeviceControl());
    EXPECT_EQ(nullptr, m_manager->CreateInput(nullptr, TA_INPUT_DEVICE_KEYBOARD));
}

TEST_F(InputManager, FirstInputPressedScansTheDeviceAndStartsAfreshAfterAFind)
{
    // This call builds the list of conditions to scan, 96 for the keyboard. With the same device
    // and threshold the list is kept for later calls, so the second call still finds 96 and not
    // 192.
    CTaInput* found = m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_KEYBOARD, 0.5f);
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(96, m_manager->GetScanCount());
    Frame(1000.0);
    EXPECT_EQ(nullptr, m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_KEYBOARD, 0.5f));
    EXPECT_EQ(96, m_manager->GetScanCount());

    m_backend.SetKey(kScanB, true);
    Frame(1016.0);
    found = m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_KEYBOARD, 0.5f);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(CTaInput::TYPE_JUST_PRESSED, found->GetType());
    EXPECT_EQ(kEntryB, found->GetDeviceControl());
    EXPECT_EQ(Keyboard(), found->GetDevice());
    // A find empties the scan list, and the found condition passes to the caller, who must delete
    // it. The manager does not count it among its own inputs.
    EXPECT_EQ(0, m_manager->GetScanCount());
    EXPECT_EQ(0, m_manager->GetInputCount());  // never registered: the caller's
    delete found;

    Frame(1032.0);  // "b" still held: no longer just pressed
    // The list is built again from nothing while "b" is still down. A held key must not be
    // reported as a new press, or a caller waiting for a choice would get the same key again.
    EXPECT_EQ(nullptr, m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_KEYBOARD, 0.5f));
    EXPECT_EQ(96, m_manager->GetScanCount());

    // Another device or threshold is scanned, not the old list.
    EXPECT_EQ(nullptr, m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_PAD_0, 0.5f));
    // Changing the device replaces the list: 23 conditions for the pad, not 96 + 23.
    EXPECT_EQ(23, m_manager->GetScanCount());
    STaInputPadState pad;
    pad.Buttons = TA_INPUT_PAD_BUTTON_A;
    m_backend.SetPad(0, pad);
    Frame(1048.0);
    // The threshold differs from the last call, so a new list is made, and the press from the
    // frame before is found in that same call. No extra frame is needed after changing the
    // threshold.
    found = m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_PAD_0, 0.25f);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(Pad0(), found->GetDevice());
    EXPECT_EQ(10u, found->GetDeviceControl());
    delete found;
    EXPECT_EQ(nullptr, m_manager->ReturnFirstInputPressed(TA_INPUT_DEVICE_MOUSE, 0.5f));
    // The find just before left the list empty, and scanning the mouse adds nothing to it. The
    // device number 12 on the next line is out of range and gives null as well.
    EXPECT_EQ(0, m_manager->GetScanCount());
    EXPECT_EQ(nullptr, m_manager->ReturnFirstInputPressed(ETaInputDevice(12), 0.5f));
}

// The callbacks are plain functions without a context argument, so they need a global to record
// into. The touch test clears it before each group of calls it checks.
std::vector<std::string> g_touches;
// Writes finger and position cut to whole numbers: finger 1 at (10, -20) becomes "a1,10,-20".
void TouchA(int32_t finger, float x, float y)
{
    g_touches.push_back("a" + std::to_string(finger) + "," + std::to_string(int(x)) + "," + std::to_string(int(y)));
}
void TouchB(int32_t finger, float, float)
{
    g_touches.push_back("b" + std::to_string(finger));
}

TEST_F(InputManager, TouchCallbacksAddedTwiceAreCalledTwiceAndRemovedTogether)
{
    g_touches.clear();
    m_manager->AddOnTouchDown(&TouchA);
    m_manager->AddOnTouchDown(&TouchB);
    m_manager->AddOnTouchDown(&TouchA);
    m_manager->AddOnTouchMove(&TouchB);
    m_manager->OnTouchDown(1, 10.0f, -20.0f);
    // Callbacks run in the order they were added, and a function added twice runs twice, with
    // TouchB between the two.
    EXPECT_EQ(std::vector<std::string>({"a1,10,-20", "b1", "a1,10,-20"}), g_touches);
    g_touches.clear();
    // One removal takes out both entries of TouchA. In the calls that follow, "b2" comes from the
    // touch down and "b3" from the move, while the touch up has no callback and adds nothing.
    m_manager->RemoveOnTouchDown(&TouchA);
    m_manager->OnTouchDown(2, 0.0f, 0.0f);
    m_manager->OnTouchUp(2, 0.0f, 0.0f);
    m_manager->OnTouchMove(3, 0.0f, 0.0f);
    EXPECT_EQ(std::vector<std::string>({"b2", "b3"}), g_touches);
    m_manager->RemoveOnTouchDown(&TouchB);
    m_manager->RemoveOnTouchMove(&TouchB);
    m_manager->RemoveOnTouchUp(&TouchB);  // never added: nothing
    g_touches.clear();
    m_manager->OnTouchDown(4, 0.0f, 0.0f);
    m_manager->OnTouchMove(4, 0.0f, 0.0f);
    EXPECT_TRUE(g_touches.empty());
}

// Turns each event into a word followed by a space, so a single string shows both the order of the
// events and whether one came twice.
class CKeyboardListener final : public CTaInputVirtualKeyboardListener
{
public:
    void OnKeyboardActivated() override { Events += "shown "; }
    void OnKeyboardDeactivated() override { Events += "hidden "; }
    // The cast to char is enough for the plain letter the test sends. A character outside that
    // range would not survive it.
    void OnCharacterPressed(wchar_t character) override { Events += char(character), Events += ' '; }
    void OnCharacterRemoved() override { Events += "removed "; }
    void OnValidate() override { Events += "validated "; }
    std::string Events;
};

TEST(InputVirtualKeyboard, ListenersAreNotDoubledAndHearEveryEventOnce)
{
    CTaInputVirtualKeyboard* keyboard = CTaInputVirtualKeyboard::GetInstance();
    // The listeners live on the stack while the keyboard is a shared instance that keeps pointers
    // to them, so both must be removed before the test ends.
    CKeyboardListener first;
    CKeyboardListener second;
    keyboard->AddListener(&first);
    keyboard->AddListener(&second);
    // Adding the same listener again has no effect, unlike the touch callbacks above, where a
    // second add means a second call.
    keyboard->AddListener(&first);
    EXPECT_EQ(2, keyboard->GetListenerCount());
    keyboard->OnKeyboardActivated();
    keyboard->OnCharacterPressed(L'x');
    keyboard->OnCharacterRemoved();
    keyboard->OnValidate();
    keyboard->OnKeyboardDeactivated();
    EXPECT_EQ("shown x removed validated hidden ", first.Events);
    EXPECT_EQ(first.Events, second.Events);
    keyboard->RemoveListener(&first);
    keyboard->RemoveListener(&second);
    EXPECT_EQ(0, keyboard->GetListenerCount());
    keyboard->SetHeight(240.0f);
    EXPECT_EQ(240.0f, keyboard->GetHeight());
}

} // namespace input_manager_tests
