/*
 * Reads named actions from a settings tree into bindings, then turns those bindings into live
 * conditions on the devices of each user who logs in. Parsing comes first: a description node
 * becomes a description object held by the description manager, and a binding keeps a plain
 * pointer to it. At login, CreateInputActions walks the bindings and CreateInput builds a
 * condition from each description, now tied to a real device. Conditions made this way go through
 * Register into one shared list, which Update runs and Release empties; the scan list of
 * ReturnFirstInputPressed is kept apart from it. Order matters: bindings must be loaded before a
 * login is handled, and teardown runs from the users' actions down to the driver.
 */
#include "interaction/TaInputManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/TaUser.h"
#include "app/TaUserManager.h"
#include "core/TaLog.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "interaction/TaInputAction.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDevicePaddle.h"
#include "interaction/TaInputDriver.h"

const uint32_t CTaInputManager::I_MAX_BIND = 4;
// The number of binding arrays per device kind, used as the row width in TaInputBindingArray.
// Three kinds times 4 fill the 12 arrays of m_bindings exactly, so raising it means enlarging that
// array too.
const uint32_t CTaInputManager::I_MAX_CONFIGURATIONS = 4;
const uint32_t CTaInputManager::I_MAX_TRIGGER = 2;

namespace
{
constexpr int32_t TA_INPUT_BINDING_ARRAYS = 12;

// The binding array of a device kind and configuration, or -1.
int32_t TaInputBindingArray(int32_t kind, int64_t configuration)
{
    // The configuration arrives as a 64-bit value so that both the unsigned m_configuration and
    // the signed argument of GetInputDescriptions keep their true value: a huge unsigned number
    // stays huge and a negative one stays negative, and both are refused.
    if (kind < CTaInputDevice::TYPE_KEYBOARD || kind > CTaInputDevice::TYPE_PAD || configuration < 0 ||
        configuration >= static_cast<int64_t>(CTaInputManager::I_MAX_CONFIGURATIONS))
        return -1;
    // Rows of four: keyboard takes 0 to 3, mouse 4 to 7, pad 8 to 11. For example, pad (2) with
    // configuration 3 gives 2 * 4 + 3 = 11, the last array.
    return kind * static_cast<int32_t>(CTaInputManager::I_MAX_CONFIGURATIONS) + static_cast<int32_t>(configuration);
}

// The engine's device number of a device object.
ETaInputDevice TaInputDeviceNumber(CTaInputDevice* device)
{
    // The device is dereferenced at once, so it must not be null; OnLogin skips null entries
    // before it calls this.
    switch (device->GetType())
    {
    case CTaInputDevice::TYPE_KEYBOARD:
        return TA_INPUT_DEVICE_KEYBOARD;
    case CTaInputDevice::TYPE_MOUSE:
        return TA_INPUT_DEVICE_MOUSE;
    default:
        // Whatever is neither keyboard nor mouse is cast to a pad without a check, so a new device
        // type needs its own case here. The driver may answer 0 for more than one pad, so the
        // result does not identify a pad uniquely.
        return CTaInputDriver::GetInstance()->GetEnumFromPad(static_cast<CTaInputDevicePaddle*>(device));
    }
}

const char* TaInputKindName(CTaInputDevice::EType kind)
{
    switch (kind)
    {
    case CTaInputDevice::TYPE_KEYBOARD:
        return "keyboard";
    case CTaInputDevice::TYPE_MOUSE:
        return "mouse";
    default:
        return "pad";
    }
}

// The parameters a description node may carry; missing ones read 0.
struct STaInputParameters
{
    // Records that a "control" parameter was present at all; whether its name matched an entry of
    // the device is told by Control.
    bool HasControl = false;
    uint32_t Control = CTaInputManager::NO_CONTROL;
    TTaString<char> ControlName;
    float Threshold = 0.0f;
    float Tolerance = 0.0f;
    float MinDuration = 0.0f;
    EInputFocusTriggerType TriggerType = INPUT_FOCUS_TRIGGER_ON_DOWN;
};

// The text of a "value": a whole number compiled to a number attribute
// ("1" becomes 1.000000) is given back its written form, so digit keys
// resolve from a compiled file as from a written one.
TTaString<char> TaInputControlText(const CTaScriptTreeNode* parameter)
{
    static const CTaIdentifier VALUE("value");
    const CTaScriptTreeAttribute* attribute = parameter->FindAttribute(VALUE);
    if (!attribute)
        return TTaString<char>();
    const TTaString<char>& text = attribute->GetValue();
    if (attribute->GetType() == CTaScriptTreeAttribute::e_type_int ||
        attribute->GetType() == CTaScriptTreeAttribute::e_type_float)
    {
        // The attribute text may be "1.000000", which no key is named; going through the number
        // gives back "1".
        const double number = std::strtod(text.GetText(), nullptr);
        // Only whole numbers from 0 to 999 are rewritten, which also keeps the result well inside
        // the 8-character buffer. A value such as 0.5, -1 or 1000 falls through and keeps its text
        // as stored.
        if (number >= 0.0 && number < 1000.0 && std::floor(number) == number)
        {
            char digits[8];
            std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(number));
            return TTaString<char>(digits);
        }
    }
    return text;
}

// Walks the child nodes and picks each parameter by its "name". Unknown names are ignored, and
// when a name occurs twice the later one wins. The device kind matters only for "control", whose
// text is looked up among that kind's entry names.
STaInputParameters TaInputReadParameters(const CTaScriptTreeNode* node, CTaInputDevice::EType kind)
{
    static const CTaIdentifier NAME("name");
    static const CTaIdentifier VALUE("value");
    STaInputParameters parameters;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* parameter = node->GetChild(i);
        const TTaString<char>& name = parameter->GetAttributeValueAsString(NAME);
        if (name == "control")
        {
            parameters.HasControl = true;
            parameters.ControlName = TaInputControlText(parameter);
            // An unknown control name does not stop the reading: it leaves NO_CONTROL here, and
            // TaInputReadControlled refuses the description afterwards.
            parameters.Control = CTaInputManager::RetrieveControlFromString(parameters.ControlName, kind);
        }
        else if (name == "threshold")
            parameters.Threshold = parameter->GetAttributeValueAsFloat(VALUE);
        else if (name == "tolerance")
            parameters.Tolerance = parameter->GetAttributeValueAsFloat(VALUE);
        else if (name == "min_duration")
            parameters.MinDuration = parameter->GetAttributeValueAsFloat(VALUE);
        else if (name == "trigger_type")
            parameters.TriggerType = parameter->GetAttributeValueAsString(VALUE) == "trigger_on_up"
                                         ? INPUT_FOCUS_TRIGGER_ON_UP
                                         : INPUT_FOCUS_TRIGGER_ON_DOWN;
    }
    return parameters;
}

} // namespace

// Release keeps the entries of m_filled so that a later Initialize can fill the same users again;
// here they are deleted for good. Release has to run first because it reads those entries and
// reaches the users through them, so the users must still exist.
CTaInputManager::~CTaInputManager()
{
    Release();
    m_filled.DeleteAll();
}

bool CTaInputManager::Initialize(const TTaString<char>& folder, void* instance)
{
    CTaInputDriver::GetInstance()->Initialize(instance);
    // Set before the file is opened: even when the file is missing and the result is false, the
    // driver has been started, and Release needs this flag to stop it.
    m_initialized = true;
    CTaFileHandle* handle = nullptr;
    const TTaString<char> path = folder + "inputs.sml";
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none ||
        !handle)
        return false;
    LoadFromFile(handle);
    CTaFileSystemUnCached::Close(handle);
    // The flag keeps a repeated Initialize from joining the listeners a second time, which would
    // otherwise deliver each login twice.
    if (!m_listening)
    {
        CTaUserManager::GetInstance()->AddListener(this);
        m_listening = true;
    }
    // The users filled before a Release get their devices and actions again.
    for (int32_t i = 0; i < m_filled.GetCount(); ++i)
    {
        // Only entries emptied by a Release are filled again. The others still hold their devices
        // and actions, and OnLogin would append a second set. This runs after the load because
        // OnLogin builds the actions from the bindings.
        if (m_filled[i]->TakenBack)
            OnLogin(*m_filled[i]->User);
    }
    return true;
}

// Walks three levels: actions, their device nodes, and the description nodes of each device. New
// bindings are appended to what the arrays already hold, so loading a second file adds to the
// first.
bool CTaInputManager::LoadFromFile(CTaFileHandle* handle)
{
    static const CTaIdentifier NAME("name");
    static const CTaIdentifier KEYBOARD("keyboard");
    static const CTaIdentifier MOUSE("mouse");
    static const CTaIdentifier PAD("pad");
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML reader;
    // All the ways to fail are checked before the first binding is made, so a false result leaves
    // the arrays as they were.
    if (!handle || !reader.LoadSmlFromFileHandle(tree, handle) || !tree.GetRootNode())
        return false;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    for (int32_t a = 0; a < root->GetChildCount(); ++a)
    {
        const CTaScriptTreeNode* action = root->GetChild(a);
        const TTaString<char>& actionName = action->GetAttributeValueAsString(NAME);
        const CTaIdentifier identifier(actionName);
        for (int32_t d = 0; d < action->GetChildCount(); ++d)
        {
            const CTaScriptTreeNode* deviceNode = action->GetChild(d);
            CTaInputDevice::EType kind;
            if (deviceNode->GetIdentifier() == KEYBOARD)
                kind = CTaInputDevice::TYPE_KEYBOARD;
            else if (deviceNode->GetIdentifier() == MOUSE)
                kind = CTaInputDevice::TYPE_MOUSE;
            else if (deviceNode->GetIdentifier() == PAD)
                kind = CTaInputDevice::TYPE_PAD;
            else
            {
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                      "Input: action '%s' names device '%s', not keyboard, mouse or pad; skipped",
                      actionName.GetText(), deviceNode->GetIdentifier().DebugCString());
                // Skips just this device node; the action's other device nodes are still read.
                continue;
            }
            // The configuration set at the time of loading picks the array, so SetConfiguration
            // has to be called before the load to have an effect on it. OnLogin reads
            // configuration 0 only.
            const int32_t array = TaInputBindingArray(kind, m_configuration);
            if (array < 0)
            {
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                      "Input: action '%s' not bound: configuration %u is out of range", actionName.GetText(),
                      m_configuration);
                continue;
            }
            // The binding is added before its descriptions are parsed and stays even if all of
            // them are skipped, as happens for a mouse node. The user then gets an action of that
            // name without conditions. Its position in the array is the binding index that
            // BindEvent and UnbindEvent take.
            SInputBinding* binding = new SInputBinding;
            binding->Name = identifier;
            m_bindings[array].Add(binding);
            for (int32_t n = 0; n < deviceNode->GetChildCount(); ++n)
            {
                const CTaScriptTreeNode* node = deviceNode->GetChild(n);
                CTaInputDescription* description = CreateInputDescription(node, kind);
                if (description)
                    binding->Descriptions.Add(description);
                else
                    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                          "Input: action '%s': %s description '%s' skipped", actionName.GetText(),
                          TaInputKindName(kind), node->GetAttributeValueAsString(NAME).GetText());
            }
        }
    }
    return true;
}

// Goes through every device number instead of the noted devices, so whatever stands in the user's
// action lists is deleted. The entry itself survives with its user pointer, marked for the next
// Initialize. Running it again on an emptied entry finds no noted devices to remove.
void CTaInputManager::TakeBack(SFilledUser& entry)
{
    for (int32_t device = 0; device < TA_INPUT_DEVICE_COUNT; ++device)
        DestroyInputActions(*entry.User, ETaInputDevice(device));
    for (CTaInputDevice* device : entry.Devices)
        entry.User->GetDevices().Remove(device);
    entry.Devices.SetCount(0);
    entry.TakenBack = true;
}

// Must be called while the user still exists, since TakeBack works on its lists. A user without an
// entry is left alone. The loop can stop at the first match because OnLogin makes one entry per
// user.
void CTaInputManager::ForgetUser(CTaUser& user)
{
    for (int32_t i = 0; i < m_filled.GetCount(); ++i)
    {
        if (m_filled[i]->User == &user)
        {
            TakeBack(*m_filled[i]);
            delete m_filled[i];
            m_filled.RemoveAt(i);
            return;
        }
    }
}

void CTaInputManager::Release()
{
    // What the users were given goes first: their actions point at conditions.
    for (SFilledUser* entry : m_filled)
        TakeBack(*entry);
    // Leaves the listeners only if it joined them: Initialize may have failed before that point,
    // and the destructor calls Release again after an explicit one.
    if (m_listening)
    {
        CTaUserManager::GetInstance()->RemoveListener(this);
        m_listening = false;
    }
    // The scan conditions are not in m_inputs, so deleting the registered ones would not reach
    // them.
    ClearAllInputs();
    // This also deletes the conditions that game code created on demand; pointers to them must not
    // be used after a Release.
    m_inputs.DeleteAll();
    for (CTaArray<SInputBinding*>& bindings : m_bindings)
        bindings.DeleteAll();
    // Comes after the bindings are gone, because they hold unowned pointers to these descriptions.
    m_descriptions.Release();
    // The driver stops last, and only if Initialize started it; clearing the flag afterwards makes
    // a second Release skip this step.
    if (m_initialized)
        CTaInputDriver::GetInstance()->Release();
    m_initialized = false;
}

// Polling the devices is not done here: that is the driver's own Update.
void CTaInputManager::Update(float dt)
{
    m_frameTime = dt;
    // The count is taken once, so conditions registered during the loop wait for the next frame.
    // For the same reason the loop relies on no condition being destroyed while it runs.
    const int32_t count = m_inputs.GetCount();
    for (int32_t i = 0; i < count; ++i)
        m_inputs[i]->Update(dt);
}

// From here on the manager owns the condition. Game code must get rid of it through DestroyInput,
// because a direct delete would leave a dangling pointer in the list for Update and Release.
// Handing back the same pointer lets the Create methods register and return in one step.
CTaInput* CTaInputManager::Register(CTaInput* input)
{
    m_inputs.Add(input);
    return input;
}

CTaInput* CTaInputManager::CreateInputPressed(CTaInputDevice* device, uint32_t control, float threshold)
{
    return Register(new CTaInputPressed(device, control, threshold));
}

CTaInput* CTaInputManager::CreateInputReleased(CTaInputDevice* device, uint32_t control, float threshold)
{
    return Register(new CTaInputReleased(device, control, threshold));
}

CTaInput* CTaInputManager::CreateInputJustPressed(CTaInputDevice* device, uint32_t control, float threshold)
{
    return Register(new CTaInputJustPressed(device, control, threshold));
}

CTaInput* CTaInputManager::CreateInputJustReleased(CTaInputDevice* device, uint32_t control, float threshold)
{
    return Register(new CTaInputJustReleased(device, control, threshold));
}

CTaInput* CTaInputManager::CreateInputBash(CTaInputDevice* device, uint32_t control, float threshold,
                                           float tolerance)
{
    return Register(new CTaInputBash(device, control, threshold, tolerance));
}

CTaInput* CTaInputManager::CreateInputCombo(CTaInputDevice* device, const CTaArray<CTaInputJustReleased*>& keys,
                                            float tolerance)
{
    return Register(new CTaInputCombo(device, keys, tolerance));
}

CTaInput* CTaInputManager::CreateInputFocus(CTaInputDevice* device, uint32_t control, float threshold,
                                            float minDuration, EInputFocusTriggerType triggerType)
{
    return Register(new CTaInputFocus(device, control, threshold, minDuration, triggerType));
}

// Neither the settings file nor CreateInput can produce this kind, so it comes from direct calls.
CTaInput* CTaInputManager::CreateInputMulti(CTaInputDevice* device, const CTaArray<uint32_t>& controls)
{
    return Register(new CTaInputMulti(device, controls));
}

// Like the multi condition, this one has no description type and is made by direct calls.
CTaInput* CTaInputManager::CreateInputRepeat(CTaInputDevice* device, uint32_t control, float delay, float rate)
{
    return Register(new CTaInputRepeat(device, control, delay, rate));
}

// The device comes from the argument, not from the description, so a single pad description can
// serve all seven pads, with a separate condition for each.
CTaInput* CTaInputManager::CreateInput(const CTaInputDescription* description, ETaInputDevice device)
{
    if (!description)
        return nullptr;
    // Null for a number outside 0 to 8; it is handed on to the new condition as it is.
    CTaInputDevice* object = CTaInputDriver::GetInstance()->GetDevice(device);
    const uint32_t control = description->GetDeviceControl();
    // Each cast below relies on GetType naming the description's real class, so a new type needs a
    // matching pair of case and class.
    switch (description->GetType())
    {
    case CTaInput::TYPE_PRESSED:
        return CreateInputPressed(object, control,
                                  static_cast<const CTaInputDescriptionPressed*>(description)->GetThreshold());
    case CTaInput::TYPE_RELEASED:
        return CreateInputReleased(object, control,
                                   static_cast<const CTaInputDescriptionReleased*>(description)->GetThreshold());
    case CTaInput::TYPE_JUST_PRESSED:
        return CreateInputJustPressed(
            object, control, static_cast<const CTaInputDescriptionJustPressed*>(description)->GetThreshold());
    case CTaInput::TYPE_JUST_RELEASED:
        return CreateInputJustReleased(
            object, control, static_cast<const CTaInputDescriptionJustReleased*>(description)->GetThreshold());
    case CTaInput::TYPE_BASH:
    {
        const auto* bash = static_cast<const CTaInputDescriptionBash*>(description);
        return CreateInputBash(object, control, bash->GetThreshold(), bash->GetTolerance());
    }
    case CTaInput::TYPE_COMBO:
    {
        const auto* combo = static_cast<const CTaInputDescriptionCombo*>(description);
        // A combo is defined by its key sequence, so the control read above is not used for it.
        return CreateInputCombo(object, combo->GetKeys(), combo->GetTolerance());
    }
    case CTaInput::TYPE_FOCUS:
    {
        const auto* focus = static_cast<const CTaInputDescriptionFocus*>(description);
        return CreateInputFocus(object, control, focus->GetThreshold(), focus->GetMinDuration(),
                                focus->GetTriggerType());
    }
    // Types without a case give null, which CreateInputActions passes over.
    default:
        return nullptr;
    }
}

// The pointer leaves the list before the object goes, so Update cannot meet a deleted condition. A
// condition that was never registered, such as one handed out by ReturnFirstInputPressed, can be
// passed too: nothing is found to remove and it is simply deleted.
void CTaInputManager::DestroyInput(CTaInput* input)
{
    m_inputs.Remove(input);
    delete input;
}

CTaInputDescription* CTaInputManager::CreateInputDescription(const CTaScriptTreeNode* node,
                                                             CTaInputDevice::EType kind)
{
    static const CTaIdentifier NAME("name");
    if (!node)
        return nullptr;
    // The mouse has no control names: nothing on it can be described.
    if (kind == CTaInputDevice::TYPE_MOUSE)
        return nullptr;
    // The node's "name" selects the parser. An unknown name ends in null, which LoadFromFile
    // reports as a skipped description.
    const TTaString<char>& name = node->GetAttributeValueAsString(NAME);
    if (name == "pressed")
        return CreateInputDescriptionPressed(node, kind);
    if (name == "released")
        return CreateInputDescriptionReleased(node, kind);
    if (name == "just_pressed")
        return CreateInputDescriptionJustPressed(node, kind);
    if (name == "just_released")
        return CreateInputDescriptionJustReleased(node, kind);
    if (name == "bash")
        return CreateInputDescriptionBash(node, kind);
    if (name == "combo")
        return CreateInputDescriptionCombo(node, kind);
    if (name == "focus")
        return CreateInputDescriptionFocus(node, kind);
    return nullptr;
}

namespace
{
// The parameters of a description that needs a control its device has; false
// when it has none.
bool TaInputReadControlled(const CTaScriptTreeNode* node, CTaInputDevice::EType kind, STaInputParameters& out)
{
    // Repeats the checks of CreateInputDescription because the individual parsers are public and
    // can be called without it.
    if (!node || kind == CTaInputDevice::TYPE_MOUSE)
        return false;
    out = TaInputReadParameters(node, kind);
    // A missing "control" and a name the device does not have are both refused. A node that gives
    // only a threshold therefore makes no description.
    return out.HasControl && out.Control != CTaInputManager::NO_CONTROL;
}
} // namespace

// Shared by pressed, released, just pressed and just released, which differ only in the type
// argument. The description belongs to m_descriptions, so callers must not delete it. The pad 0
// written into it does not choose the device: CreateInput takes that from its own argument.
template <CTaInput::EType Kind>
CTaInputDescription* CTaInputManager::ParseThresholdDescription(const CTaScriptTreeNode* node,
                                                                CTaInputDevice::EType kind)
{
    STaInputParameters p;
    return TaInputReadControlled(node, kind, p)
               ? m_descriptions.CreateInputDescriptionThreshold<Kind>(TA_INPUT_DEVICE_PAD_0, p.Control, p.Threshold)
               : nullptr;
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionPressed(const CTaScriptTreeNode* node,
                                                                    CTaInputDevice::EType kind)
{
    return ParseThresholdDescription<CTaInput::TYPE_PRESSED>(node, kind);
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionReleased(const CTaScriptTreeNode* node,
                                                                     CTaInputDevice::EType kind)
{
    return ParseThresholdDescription<CTaInput::TYPE_RELEASED>(node, kind);
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionJustPressed(const CTaScriptTreeNode* node,
                                                                        CTaInputDevice::EType kind)
{
    return ParseThresholdDescription<CTaInput::TYPE_JUST_PRESSED>(node, kind);
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionJustReleased(const CTaScriptTreeNode* node,
                                                                         CTaInputDevice::EType kind)
{
    return ParseThresholdDescription<CTaInput::TYPE_JUST_RELEASED>(node, kind);
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionBash(const CTaScriptTreeNode* node,
                                                                 CTaInputDevice::EType kind)
{
    STaInputParameters p;
    // A missing threshold or tolerance does not refuse the node; it goes in as 0. Only the control
    // is required.
    return TaInputReadControlled(node, kind, p)
               ? m_descriptions.CreateInputDescriptionBash(TA_INPUT_DEVICE_PAD_0, p.Control, p.Threshold, p.Tolerance)
               : nullptr;
}

CTaInputDescription* CTaInputManager::CreateInputDescriptionFocus(const CTaScriptTreeNode* node,
                                                                  CTaInputDevice::EType kind)
{
    STaInputParameters p;
    return TaInputReadControlled(node, kind, p)
               ? m_descriptions.CreateInputDescriptionFocus(TA_INPUT_DEVICE_PAD_0, p.Control, p.Threshold,
                                                            p.MinDuration, p.TriggerType)
               : nullptr;
}

// A combo needs no control, so this reads the parameters directly instead of through
// TaInputReadControlled and has to make the null and mouse checks itself. Of what is read, only
// the tolerance is used.
CTaInputDescription* CTaInputManager::CreateInputDescriptionCombo(const CTaScriptTreeNode* node,
                                                                  CTaInputDevice::EType kind)
{
    if (!node || kind == CTaInputDevice::TYPE_MOUSE)
        return nullptr;
    // "inputs" is accepted and not read: the key sequence stays empty.
    const STaInputParameters p = TaInputReadParameters(node, kind);
    return m_descriptions.CreateInputDescriptionCombo(TA_INPUT_DEVICE_PAD_0, CTaArray<CTaInputJustReleased*>(),
                                                      p.Tolerance);
}

// Compares the name with each entry's in index order and returns the first match. The index is the
// control number under which the device's state is read.
uint32_t CTaInputManager::RetrieveControlFromString(const TTaString<char>& name, CTaInputDevice::EType kind)
{
    if (kind == CTaInputDevice::TYPE_KEYBOARD)
    {
        for (uint32_t entry = 0; entry < CTaInputDeviceKeyboard::STATE_COUNT; ++entry)
        {
            const char* entryName = CTaInputDeviceKeyboard::GetEntryName(entry);
            // Entries without a name give null and must be passed over before the comparison.
            if (entryName && name == entryName)
                return entry;
        }
    }
    else if (kind == CTaInputDevice::TYPE_PAD)
    {
        for (uint32_t entry = 0; entry < CTaInputDevicePaddle::STATE_COUNT; ++entry)
        {
            const char* entryName = CTaInputDevicePaddle::GetEntryName(entry);
            if (entryName && name == entryName)
                return entry;
        }
    }
    return NO_CONTROL;
}

CTaArray<CTaInputManager::SInputBinding*>* CTaInputManager::GetInputDescriptions(CTaInputDevice::EType kind,
                                                                                 int32_t configuration)
{
    const int32_t array = TaInputBindingArray(kind, configuration);
    // Points at the live array, so changes made through it affect later logins.
    return array < 0 ? nullptr : &m_bindings[array];
}

// Stores the pointer without taking ownership, so the description must live as long as the binding
// refers to it. Actions already created for users do not change; the new description counts from
// the next time actions are built.
void CTaInputManager::BindEvent(CTaInputDevice::EType kind, int32_t configuration, int32_t binding,
                                CTaInputDescription* description)
{
    CTaArray<SInputBinding*>* bindings = GetInputDescriptions(kind, configuration);
    if (!bindings || binding < 0 || binding >= bindings->GetCount())
        return;
    (*bindings)[binding]->Descriptions.Add(description);
}

void CTaInputManager::UnbindEvent(CTaInputDevice::EType kind, int32_t configuration, int32_t binding)
{
    CTaArray<SInputBinding*>* bindings = GetInputDescriptions(kind, configuration);
    if (!bindings || binding < 0 || binding >= bindings->GetCount())
        return;
    // Slots are set to null and not removed, so the count stays and a later BindEvent appends
    // behind them. Two descriptions, unbound and then followed by one new one, leave null, null,
    // new, and CreateInputActions makes one condition from that.
    for (CTaInputDescription*& description : (*bindings)[binding]->Descriptions)
        description = nullptr;
}

// Users are told apart by address, not by content.
CTaInputManager::SFilledUser* CTaInputManager::FindFilled(const CTaUser& user)
{
    for (SFilledUser* entry : m_filled)
    {
        if (entry->User == &user)
            return entry;
    }
    return nullptr;
}

void CTaInputManager::OnLogin(CTaUser& user)
{
    SFilledUser* entry = FindFilled(user);
    // The entry is reused when the user is already known, for example when Initialize fills it
    // again after a Release.
    if (!entry)
    {
        entry = new SFilledUser;
        entry->User = &user;
        m_filled.Add(entry);
    }
    entry->TakenBack = false;
    CTaArray<CTaInputDevice*>& devices = user.GetDevices();
    // The user may already own devices, so only those appended after this point are noted for
    // TakeBack. With one device before and nine added, indices 1 to 9 are noted and the first one
    // stays with the user.
    const int32_t before = devices.GetCount();
    CTaInputDriver::GetInstance()->GetUserDevices(user, devices);
    for (int32_t i = before; i < devices.GetCount(); ++i)
        entry->Devices.Add(devices[i]);
    for (int32_t i = 0; i < devices.GetCount(); ++i)
    {
        CTaInputDevice* device = devices[i];
        if (!device)
            continue;
        // Login uses configuration 0 whatever SetConfiguration last chose.
        const int32_t array = TaInputBindingArray(device->GetType(), 0);
        if (array < 0)
            continue;
        CreateInputActions(user, TaInputDeviceNumber(device), m_bindings[array]);
    }
}

// Appends to the user's list and leaves earlier actions in place; to replace them, call
// DestroyInputActions first.
void CTaInputManager::CreateInputActions(CTaUser& user, ETaInputDevice device,
                                         const CTaArray<SInputBinding*>& bindings)
{
    CTaArray<CTaInputAction*>* actions = user.GetInputActions(device);
    if (!actions)
        return;
    for (const SInputBinding* binding : bindings)
    {
        CTaInputAction* action = new CTaInputAction(binding->Name);
        // Added before its conditions are known, so each binding yields an action even when none
        // of its descriptions gives a condition.
        actions->Add(action);
        for (const CTaInputDescription* description : binding->Descriptions)
        {
            // A cleared slot makes no condition.
            if (CTaInput* input = CreateInput(description, device))
                action->AddInput(input);
        }
    }
}

void CTaInputManager::DestroyInputActions(CTaUser& user, ETaInputDevice device)
{
    CTaArray<CTaInputAction*>* actions = user.GetInputActions(device);
    if (!actions)
        return;
    for (CTaInputAction*& action : *actions)
    {
        if (!action)
            continue;
        // The conditions go before the action that lists them, and through DestroyInput so that
        // they also leave m_inputs; deleting them directly would leave Update with dangling
        // pointers. DestroyInput does not touch the action, so the count holds during the loop.
        for (int32_t i = 0; i < action->GetInputCount(); ++i)
            DestroyInput(action->GetInput(i));
        delete action;
        action = nullptr;
    }
    actions->SetCount(0);
}

CTaInput* CTaInputManager::ReturnFirstInputPressed(ETaInputDevice device, float threshold)
{
    // The conditions in the list are tied to one device and one threshold, so a change in either
    // makes them useless and forces a rebuild.
    if (!m_scan.IsEmpty() && (device != m_scanDevice || threshold != m_scanThreshold))
        ClearAllInputs();
    if (m_scan.IsEmpty())
    {
        m_scanDevice = device;
        m_scanThreshold = threshold;
        CTaInputDevice* object = CTaInputDriver::GetInstance()->GetDevice(device);
        // A number outside the devices gives 0 controls: the list stays empty and the result is
        // null.
        const uint32_t controls = object ? object->GetStateCount() : 0;
        // These conditions bypass Register, so Update does not run them and the scan list is their
        // owner.
        for (uint32_t control = 0; control < controls; ++control)
            m_scan.Add(new CTaInputJustPressed(object, control, threshold));
    }
    for (int32_t i = 0; i < m_scan.GetCount(); ++i)
    {
        CTaInput* input = m_scan[i];
        // The list is in control order, so the lowest number wins: if controls 3 and 7 go down in
        // the same frame, the condition for 3 is returned.
        if (input->IsTrue())
        {
            // Taking the condition out of its slot first keeps it alive when the list is deleted
            // on the next line. The caller then owns it, and the next call builds a fresh list.
            m_scan[i] = nullptr;
            ClearAllInputs();
            return input;
        }
    }
    return nullptr;
}

// Despite its name, this touches the scan list only; registered conditions stay.
void CTaInputManager::ClearAllInputs()
{
    m_scan.DeleteAll();
}

void CTaInputManager::RemoveEvery(CTaArray<TouchCallback>& list, TouchCallback callback)
{
    // Each successful Remove takes out one occurrence. For a callback added twice the loop body
    // runs twice, and the third call finds nothing and ends it.
    while (list.Remove(callback))
    {
    }
}

// Calls in the order of adding, and twice for a callback added twice. The loop walks the live list
// and not a copy, so a callback that adds to or removes from the same list changes it in mid-walk.
void CTaInputManager::CallEvery(const CTaArray<TouchCallback>& list, int32_t finger, float x, float y)
{
    for (TouchCallback callback : list)
        callback(finger, x, y);
}
