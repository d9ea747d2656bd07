#include "core/TaCmdLine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/TaStringPrimitives.h"
#include "platform/os/TaOsSystem.h"

namespace TaCmdLine
{
namespace
{
const char kTaCmdLineUsage[] = "Usage: program [command [subcommand...]] [options...] [extra arguments...]\n";

// Longest error message kept, terminator excluded.
constexpr int kTaCmdLineErrorChars = 2047;

// The value GetSwitch / GetArgument answer for a name that matches nothing.
const CTaParameterValue& TaCmdLineUnknownValue()
{
    static const CTaParameterValue value(false);
    return value;
}

void* TaCmdLineFindName(const CTaArray<CTaDescriptor::SNameEntry>& map, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < map.GetCount(); ++i)
    {
        if (taStrcmp(map[i].Name, name) == 0)
            return map[i].Target;
    }
    return nullptr;
}

// Adds a name unless it is null, empty or already in the map (the first
// entry of a name wins).
void TaCmdLineAddName(CTaArray<CTaDescriptor::SNameEntry>& map, const char* name, void* target)
{
    if (name == nullptr || name[0] == '\0' || TaCmdLineFindName(map, name) != nullptr)
        return;
    CTaDescriptor::SNameEntry entry;
    entry.Name = name;
    entry.Target = target;
    map.Add(entry);
}

bool TaCmdLineIsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Appends printf-style text to a string (help texts are short).
void TaCmdLineAppend(TTaString<char>& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TaCmdLineAppend(TTaString<char>& out, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int needed = TaOsFormatV(buffer, sizeof(buffer), format, args); // numbers as in the "C" locale
    va_end(args);
    if (needed < 0)
        return;
    if (needed < static_cast<int>(sizeof(buffer)))
    {
        out += buffer;
        return;
    }
    // Long help texts: format again into a buffer of the exact size.
    CTaArray<char> big;
    big.SetCount(needed + 1);
    va_start(args, format);
    TaOsFormatV(big.GetData(), static_cast<size_t>(needed) + 1, format, args);
    va_end(args);
    out += big.GetData();
}

void TaCmdLineAppendCommandHelp(TTaString<char>& out, const CTaDescriptor::CommandDescriptor* command)
{
    if (command->Switches.GetCount() > 0)
    {
        out += "Options:";
        for (int32_t i = 0; i < command->Switches.GetCount(); ++i)
        {
            const CTaDescriptor::ParameterDescriptor* parameter = command->Switches[i];
            bool named = false;
            for (int32_t n = 0; n < command->ShortNames.GetCount(); ++n)
            {
                if (command->ShortNames[n].Target == parameter)
                {
                    TaCmdLineAppend(out, "\n -%s :", static_cast<const char*>(command->ShortNames[n].Name));
                    named = true;
                }
            }
            for (int32_t n = 0; n < command->LongNames.GetCount(); ++n)
            {
                if (command->LongNames[n].Target == parameter)
                {
                    TaCmdLineAppend(out, "\n --%s :", static_cast<const char*>(command->LongNames[n].Name));
                    named = true;
                }
            }
            if (named)
                TaCmdLineAppend(out, " %s", static_cast<const char*>(parameter->Help));
        }
        out += "\n";
    }
    if (command->Arguments.GetCount() > 0)
    {
        out += "Expected arguments:\n";
        for (int32_t i = 0; i < command->Arguments.GetCount(); ++i)
            TaCmdLineAppend(out, " (%d) %s\n", static_cast<int>(i + 1), static_cast<const char*>(command->Arguments[i]->Help));
    }
    if (command->SubCommands.GetCount() > 0)
    {
        out += "Commands:\n";
        for (int32_t i = 0; i < command->SubCommands.GetCount(); ++i)
        {
            const CTaDescriptor::CommandDescriptor* sub = command->SubCommands[i];
            TaCmdLineAppend(out, " * %s : %s\n", static_cast<const char*>(sub->Name), static_cast<const char*>(sub->Help));
            TaCmdLineAppendCommandHelp(out, sub);
        }
    }
}

bool TaCmdLineIsTrueText(const char* text)
{
    return taStrcmpNoCase(text, "1") == 0 || taStrcmpNoCase(text, "true") == 0 || taStrcmpNoCase(text, "yes") == 0;
}
} // namespace

// ---- CTaParameterValue -------------------------------------------------------

CTaParameterValue::CTaParameterValue()
{
    m_value[0] = 1;
}

CTaParameterValue::CTaParameterValue(bool value) : m_type(PARAMETER_BOOL)
{
    m_value[0] = value ? 1 : 0;
}

CTaParameterValue::CTaParameterValue(int value) : m_type(PARAMETER_INT)
{
    const int32_t stored = value;
    std::memcpy(m_value, &stored, sizeof(stored));
}

CTaParameterValue::CTaParameterValue(float value) : m_type(PARAMETER_FLOAT)
{
    std::memcpy(m_value, &value, sizeof(value));
}

CTaParameterValue::CTaParameterValue(const char* text) : m_text(text), m_type(PARAMETER_TEXT)
{
}

CTaParameterValue::CTaParameterValue(ETaParameterType type) : m_type(type)
{
}

CTaParameterValue::operator bool() const
{
    return m_value[0] != 0;
}

CTaParameterValue::operator int() const
{
    int32_t value;
    std::memcpy(&value, m_value, sizeof(value));
    return value;
}

CTaParameterValue::operator float() const
{
    float value;
    std::memcpy(&value, m_value, sizeof(value));
    return value;
}

CTaParameterValue::operator const char*() const
{
    return m_text;
}

bool CTaParameterValue::operator==(const CTaParameterValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type)
    {
    case PARAMETER_SWITCH:
    case PARAMETER_BOOL:
        return m_value[0] == other.m_value[0];
    case PARAMETER_INT:
        return static_cast<int>(*this) == static_cast<int>(other);
    case PARAMETER_FLOAT:
        return static_cast<float>(*this) == static_cast<float>(other);
    case PARAMETER_TEXT:
        return taStrcmp(m_text, other.m_text) == 0;
    }
    return false;
}

// ---- TaCommandCallback -------------------------------------------------------

ETaParseResult TaCommandCallback::Call(CTaResult* result) const
{
    if (m_member != nullptr)
        return (result->*m_member)();
    if (m_free != nullptr)
        return m_free(result);
    return PARSE_OK;
}

// ---- CTaDescriptor -----------------------------------------------------------

CTaDescriptor::CommandDescriptor::~CommandDescriptor()
{
    SubCommands.DeleteAll();
    Switches.DeleteAll();
    Arguments.DeleteAll();
}

CTaDescriptor::CTaDescriptor() : m_current(&m_root)
{
}

CTaDescriptor& CTaDescriptor::SetHelp(const char* help)
{
    m_help = help;
    return *this;
}

CTaDescriptor& CTaDescriptor::BeginCommand(const char* name, const char* help, TaCommandCallback endCallback,
                                           TaCommandCallback beginCallback)
{
    if (name == nullptr)
        return *this;
    CommandDescriptor* command = new CommandDescriptor;
    command->Name = name;
    command->Help = help;
    command->Parent = m_current;
    command->EndCallback = endCallback;
    command->BeginCallback = beginCallback;
    m_current->SubCommands.Add(command);
    TaCmdLineAddName(m_current->SubCommandNames, name, command);
    m_current = command;
    m_lastSwitch = nullptr;
    return *this;
}

CTaDescriptor& CTaDescriptor::EndCommand()
{
    if (m_current->Parent != nullptr)
    {
        m_current = m_current->Parent;
        m_lastSwitch = nullptr;
    }
    return *this;
}

CTaDescriptor& CTaDescriptor::AddCommand(const char* name, const char* help, TaCommandCallback endCallback,
                                         TaCommandCallback beginCallback)
{
    BeginCommand(name, help, endCallback, beginCallback);
    return EndCommand();
}

CTaDescriptor& CTaDescriptor::AddSwitch(const char* shortName, const char* longName, const char* help,
                                        const CTaParameterValue& defaultValue, TaParameterHandler handler)
{
    ParameterDescriptor* parameter = new ParameterDescriptor;
    parameter->DefaultValue = defaultValue;
    parameter->Handler = handler;
    parameter->Help = help;
    m_current->Switches.Add(parameter);
    m_lastSwitch = parameter;
    TaCmdLineAddName(m_current->ShortNames, shortName, parameter);
    TaCmdLineAddName(m_current->LongNames, longName, parameter);
    return *this;
}

CTaDescriptor& CTaDescriptor::AddAlias(const char* name, ParameterDescriptor* parameter)
{
    ParameterDescriptor* target = parameter != nullptr ? parameter : m_lastSwitch;
    if (name != nullptr && target != nullptr)
        TaCmdLineAddName(m_current->ShortNames, name, target);
    return *this;
}

CTaDescriptor& CTaDescriptor::AddLongAlias(const char* name, ParameterDescriptor* parameter)
{
    ParameterDescriptor* target = parameter != nullptr ? parameter : m_lastSwitch;
    if (name != nullptr && target != nullptr)
        TaCmdLineAddName(m_current->LongNames, name, target);
    return *this;
}

CTaDescriptor& CTaDescriptor::AddArgument(const char* name, const char* help, const CTaParameterValue& defaultValue,
                                          TaParameterHandler handler)
{
    ParameterDescriptor* parameter = new ParameterDescriptor;
    parameter->DefaultValue = defaultValue;
    parameter->Handler = handler;
    parameter->Help = help;
    m_current->Arguments.Add(parameter);
    TaCmdLineAddName(m_current->ArgumentNames, name, parameter);
    m_lastSwitch = nullptr;
    return *this;
}

TTaString<char> CTaDescriptor::BuildHelp() const
{
    TTaString<char> out(m_help);
    out += "\n";
    out += kTaCmdLineUsage;
    TaCmdLineAppendCommandHelp(out, &m_root);
    return out;
}

void CTaDescriptor::PrintHelp() const
{
    const TTaString<char> text = BuildHelp();
    std::fputs(text, stdout);
    std::fflush(stdout);
}

const CTaDescriptor::CommandDescriptor* CTaDescriptor::FindSubCommand(const CommandDescriptor* command,
                                                                      const char* name)
{
    if (command == nullptr)
        return nullptr;
    return static_cast<const CommandDescriptor*>(TaCmdLineFindName(command->SubCommandNames, name));
}

const CTaDescriptor::ParameterDescriptor* CTaDescriptor::FindSwitch(const CommandDescriptor* command,
                                                                    const char* name, bool longName)
{
    for (; command != nullptr; command = command->Parent)
    {
        void* found = TaCmdLineFindName(longName ? command->LongNames : command->ShortNames, name);
        if (found != nullptr)
            return static_cast<const ParameterDescriptor*>(found);
    }
    return nullptr;
}

const CTaDescriptor::ParameterDescriptor* CTaDescriptor::FindArgument(const CommandDescriptor* command,
                                                                      const char* name)
{
    for (; command != nullptr; command = command->Parent)
    {
        void* found = TaCmdLineFindName(command->ArgumentNames, name);
        if (found != nullptr)
            return static_cast<const ParameterDescriptor*>(found);
    }
    return nullptr;
}

const CTaDescriptor::ParameterDescriptor* CTaDescriptor::FindArgumentAt(const CommandDescriptor* command,
                                                                        int32_t position)
{
    if (command == nullptr || position < 0)
        return nullptr;
    // Arguments of the ancestors come before the command's own.
    int32_t before = 0;
    for (const CommandDescriptor* ancestor = command->Parent; ancestor != nullptr; ancestor = ancestor->Parent)
        before += ancestor->Arguments.GetCount();
    if (position >= before)
    {
        const int32_t own = position - before;
        return own < command->Arguments.GetCount() ? command->Arguments[own] : nullptr;
    }
    return FindArgumentAt(command->Parent, position);
}

// ---- Iterators -----------------------------------------------------------------

const char* CTaParameterIteratorArray::GetNext()
{
    if (m_texts == nullptr || m_index >= m_count)
        return nullptr;
    return m_texts[m_index++];
}

CTaParameterIteratorSplit::CTaParameterIteratorSplit(const char* text) : m_cursor(text != nullptr ? text : ""), m_buffer(100)
{
    while (TaCmdLineIsSeparator(*m_cursor))
        ++m_cursor;
}

const char* CTaParameterIteratorSplit::GetNext()
{
    if (*m_cursor == '\0')
        return nullptr;
    m_buffer.SetCount(0);
    bool quoted = false;
    while (*m_cursor != '\0' && (quoted || !TaCmdLineIsSeparator(*m_cursor)))
    {
        const char c = *m_cursor;
        if (c == '"')
        {
            if (quoted && m_cursor[1] == '"')
            {
                m_buffer.Add('"');
                m_cursor += 2;
                continue;
            }
            quoted = !quoted;
            ++m_cursor;
            continue;
        }
        if (c == '\\' && m_cursor[1] == '"')
        {
            m_buffer.Add('"');
            m_cursor += 2;
            continue;
        }
        m_buffer.Add(c);
        ++m_cursor;
    }
    while (TaCmdLineIsSeparator(*m_cursor))
        ++m_cursor;
    m_buffer.Add('\0');
    return m_buffer.GetData();
}

// ---- CTaResult -------------------------------------------------------------------

void CTaResult::Initialize(const CTaDescriptor* descriptor)
{
    m_descriptor = descriptor;
    m_currentCommand = nullptr;
    m_selectedCommand = nullptr;
    m_values.SetCount(0);
    m_extraArguments.SetCount(0);
    m_lastError = nullptr;
    if (descriptor != nullptr)
        BeginCommand(descriptor->GetRoot());
}

void CTaResult::Terminate()
{
    while (m_currentCommand != nullptr)
        EndCommand();
}

void CTaResult::BeginCommand(const CTaDescriptor::CommandDescriptor* command)
{
    m_currentCommand = command;
    m_selectedCommand = command;
    if (command != nullptr)
        command->BeginCallback.Call(this);
}

void CTaResult::EndCommand()
{
    const CTaDescriptor::CommandDescriptor* left = m_currentCommand;
    if (left == nullptr)
        return;
    m_currentCommand = left->Parent;
    left->EndCallback.Call(this);
}

const CTaParameterValue* CTaResult::FindStored(const CTaDescriptor::ParameterDescriptor* parameter) const
{
    for (int32_t i = 0; i < m_values.GetCount(); ++i)
    {
        if (m_values[i].Parameter == parameter)
            return &m_values[i].Value;
    }
    return nullptr;
}

void CTaResult::Store(const CTaDescriptor::ParameterDescriptor* parameter, const CTaParameterValue& value)
{
    if (FindStored(parameter) != nullptr)
        return; // the first value given stays
    SStoredValue stored;
    stored.Parameter = parameter;
    stored.Value = value;
    m_values.Add(stored);
}

void CTaResult::CallHandler(const CTaDescriptor::ParameterDescriptor* parameter, const CTaParameterValue& value)
{
    if (parameter->Handler != nullptr)
        (this->*(parameter->Handler))(value);
}

void CTaResult::ProcessArgument(const CTaDescriptor::ParameterDescriptor* parameter, bool value)
{
    if (parameter == nullptr)
        return;
    switch (parameter->DefaultValue.GetType())
    {
    case PARAMETER_SWITCH:
        Store(parameter, CTaParameterValue());
        CallHandler(parameter, CTaParameterValue(value));
        break;
    case PARAMETER_BOOL:
        Store(parameter, CTaParameterValue(value));
        CallHandler(parameter, CTaParameterValue(value));
        break;
    default:
        break;
    }
}

void CTaResult::ProcessArgument(const CTaDescriptor::ParameterDescriptor* parameter, const char* text)
{
    if (text == nullptr)
        text = "";
    if (parameter == nullptr)
    {
        m_extraArguments.Add(TTaString<char>(text));
        return;
    }
    switch (parameter->DefaultValue.GetType())
    {
    case PARAMETER_BOOL:
        Store(parameter, CTaParameterValue(TaCmdLineIsTrueText(text)));
        CallHandler(parameter, CTaParameterValue(text)); // the handler sees the text as given
        break;
    case PARAMETER_INT:
    {
        const CTaParameterValue value(static_cast<int>(taStringToS32(text)));
        Store(parameter, value);
        CallHandler(parameter, value);
        break;
    }
    case PARAMETER_FLOAT:
    {
        const CTaParameterValue value(taStringToFloat(text));
        Store(parameter, value);
        CallHandler(parameter, value);
        break;
    }
    case PARAMETER_TEXT:
    {
        const CTaParameterValue value(text);
        Store(parameter, value);
        CallHandler(parameter, value);
        break;
    }
    case PARAMETER_SWITCH:
        break;
    }
}

const char* CTaResult::GetCommand() const
{
    if (m_selectedCommand == nullptr)
        return nullptr;
    const char* name = m_selectedCommand->Name;
    return name[0] != '\0' ? name : nullptr;
}

const char* CTaResult::GetExtraArgument(int32_t index, const char* fallback) const
{
    if (index < 0 || index >= m_extraArguments.GetCount())
        return fallback;
    return m_extraArguments[index];
}

bool CTaResult::IsSwitchSet(const char* name, bool longName) const
{
    const CTaDescriptor::ParameterDescriptor* parameter = CTaDescriptor::FindSwitch(m_selectedCommand, name, longName);
    return parameter != nullptr && FindStored(parameter) != nullptr;
}

const CTaParameterValue& CTaResult::GetSwitch(const char* name, bool longName) const
{
    const CTaDescriptor::ParameterDescriptor* parameter = CTaDescriptor::FindSwitch(m_selectedCommand, name, longName);
    if (parameter == nullptr)
        return TaCmdLineUnknownValue();
    const CTaParameterValue* stored = FindStored(parameter);
    return stored != nullptr ? *stored : parameter->DefaultValue;
}

bool CTaResult::IsArgumentSet(const char* name) const
{
    const CTaDescriptor::ParameterDescriptor* parameter = CTaDescriptor::FindArgument(m_selectedCommand, name);
    return parameter != nullptr && FindStored(parameter) != nullptr;
}

const CTaParameterValue& CTaResult::GetArgument(const char* name) const
{
    const CTaDescriptor::ParameterDescriptor* parameter = CTaDescriptor::FindArgument(m_selectedCommand, name);
    if (parameter == nullptr)
        return TaCmdLineUnknownValue();
    const CTaParameterValue* stored = FindStored(parameter);
    return stored != nullptr ? *stored : parameter->DefaultValue;
}

ETaParseResult CTaResult::SetLastError(ETaParseResult code, const char* format, ...)
{
    if (format == nullptr)
    {
        m_lastError = nullptr;
        return code;
    }
    char buffer[kTaCmdLineErrorChars + 1];
    va_list args;
    va_start(args, format);
    // Cuts a longer message; numbers are written as in the "C" locale.
    const int written = TaOsFormatV(buffer, sizeof(buffer), format, args);
    va_end(args);
    m_lastError = written < 0 ? "" : buffer;
    return code;
}

// ---- CTaParser ---------------------------------------------------------------------

CTaParser::CTaParser(const CTaDescriptor* descriptor, CTaResult* result)
    : m_descriptor(descriptor), m_result(result), m_ownsResult(result == nullptr)
{
    if (m_ownsResult)
        m_result = new CTaResult;
}

CTaParser::~CTaParser()
{
    if (m_ownsResult)
        delete m_result;
}

ETaParseResult CTaParser::Parse(int count, const char* const* arguments)
{
    CTaParameterIteratorArray iterator(count, arguments);
    return Parse(iterator);
}

ETaParseResult CTaParser::Parse(const char* commandLine)
{
    CTaParameterIteratorSplit iterator(commandLine);
    return Parse(iterator);
}

ETaParseResult CTaParser::ParseLongForm(const char* name, const CTaDescriptor::ParameterDescriptor*& pending)
{
    bool negated = false;
    if (std::strncmp(name, "no-", 3) == 0)
    {
        negated = true;
        name += 3;
    }
    const CTaDescriptor::ParameterDescriptor* parameter =
        CTaDescriptor::FindSwitch(m_result->GetCurrentCommand(), name, true);
    if (parameter == nullptr)
        return m_result->SetLastError(PARSE_FAILED, "Unknown long form parameter: --%s.", name);

    switch (parameter->DefaultValue.GetType())
    {
    case PARAMETER_SWITCH:
        if (negated)
            return m_result->SetLastError(PARSE_FAILED, "The switch '%s' cannot be preceded by 'no-'.", name);
        m_result->ProcessArgument(parameter, true);
        break;
    case PARAMETER_BOOL:
        m_result->ProcessArgument(parameter, !negated);
        break;
    default:
        if (negated)
            m_result->ProcessArgument(parameter, "");
        else
            pending = parameter; // the next text is its value
        break;
    }
    return PARSE_OK;
}

ETaParseResult CTaParser::ParseShortForm(const char* rest, const CTaDescriptor::ParameterDescriptor*& pending)
{
    if (*rest == '\0')
        return m_result->SetLastError(PARSE_FAILED, "Empty short form parameter.");

    const CTaDescriptor::CommandDescriptor* command = m_result->GetCurrentCommand();
    bool atStart = true;
    while (*rest != '\0')
    {
        const CTaDescriptor::ParameterDescriptor* parameter = nullptr;
        char single[2] = {rest[0], '\0'};
        // A multi-character short name takes the whole text, tried first.
        if (atStart && rest[1] != '\0')
        {
            parameter = CTaDescriptor::FindSwitch(command, rest, false);
            if (parameter != nullptr)
                rest += std::strlen(rest);
        }
        atStart = false;
        if (parameter == nullptr)
        {
            parameter = CTaDescriptor::FindSwitch(command, single, false);
            if (parameter == nullptr)
                return m_result->SetLastError(PARSE_FAILED, "Unknown short form parameter: -%s.", single);
            ++rest;
        }

        const ETaParameterType type = parameter->DefaultValue.GetType();
        if (type == PARAMETER_SWITCH || type == PARAMETER_BOOL)
        {
            bool value = true;
            if (*rest == '-')
            {
                ++rest;
                if (type == PARAMETER_SWITCH)
                    return m_result->SetLastError(PARSE_FAILED,
                                                  "The switch '%s' cannot be toggled off, unlike a boolean value.",
                                                  single);
                value = false;
            }
            m_result->ProcessArgument(parameter, value);
            continue; // further characters are further one-character names
        }

        if (*rest != '\0')
            m_result->ProcessArgument(parameter, rest); // "-ofile": the rest is the value
        else
            pending = parameter;
        break;
    }
    return PARSE_OK;
}

ETaParseResult CTaParser::Parse(CTaParameterIterator& arguments)
{
    m_positionalIndex = -1;
    const CTaDescriptor::ParameterDescriptor* pending = nullptr;
    bool commandMode = true;
    m_result->Initialize(m_descriptor);

    while (const char* text = arguments.GetNext())
    {
        if (commandMode)
        {
            const CTaDescriptor::CommandDescriptor* command =
                CTaDescriptor::FindSubCommand(m_result->GetCurrentCommand(), text);
            if (command != nullptr)
            {
                m_result->BeginCommand(command);
                continue;
            }
            commandMode = false;
        }

        if (pending != nullptr)
        {
            m_result->ProcessArgument(pending, text);
            pending = nullptr;
            continue;
        }

        ETaParseResult status = PARSE_OK;
        if (text[0] == '-' && text[1] == '-')
            status = ParseLongForm(text + 2, pending);
        else if (text[0] == '-')
            status = ParseShortForm(text + 1, pending);
        else
        {
            ++m_positionalIndex;
            m_result->ProcessArgument(CTaDescriptor::FindArgumentAt(m_result->GetCurrentCommand(), m_positionalIndex),
                                      text);
        }
        if (status != PARSE_OK)
            return status;
    }

    m_result->Terminate();
    return PARSE_OK;
}
} // namespace TaCmdLine
