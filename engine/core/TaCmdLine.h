// TaCmdLine: the command-line library of the tools.
//
// A program describes its grammar once in a CTaDescriptor (a tree of
// commands, each with switches, positional arguments and help texts), a
// CTaParser walks the program's arguments against it and a CTaResult collects
// the outcome (the command chosen, the value of every switch and argument
// given, the extra arguments) and calls the program's handlers as values
// arrive. The same descriptor prints the program's help.
//
//   Usage: program [command [subcommand...]] [options...] [extra arguments...]
//
// Command names come first; then, in any order, switches (-s short names,
// --long names, "--no-long" turns a boolean off) and positional arguments;
// arguments beyond the described ones become extra arguments.
//
// Cost: names are found by linear, case-sensitive search of small arrays; the
// descriptor owns its commands and parameters (one allocation each) and is
// not copyable. Nothing here prints except PrintHelp.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaString.h"

namespace TaCmdLine
{
class CTaResult;

// Type of a parameter value.
enum ETaParameterType : int32_t
{
    PARAMETER_SWITCH = 0, // its presence is its value
    PARAMETER_BOOL = 1,
    PARAMETER_INT = 2,
    PARAMETER_FLOAT = 3,
    PARAMETER_TEXT = 4,
};

enum ETaParseResult : int32_t
{
    PARSE_OK = 0,
    PARSE_FAILED = 4, // the message is in the result's last error
};

// One typed value: a boolean (first byte of the 32-bit value), a signed
// integer, a float or a text.
class CTaParameterValue
{
public:
    CTaParameterValue(); // a switch that is set (type 0, true)
    CTaParameterValue(bool value);
    CTaParameterValue(int value);
    CTaParameterValue(float value);
    CTaParameterValue(const char* text); // null gives no text
    CTaParameterValue(ETaParameterType type); // that type, false / zero / empty

    operator bool() const;
    operator int() const;
    operator float() const;
    operator const char*() const; // the text, or the empty text
    ETaParameterType GetType() const { return m_type; }

    // Same type and, by type, the same first byte (switch, boolean), integer,
    // float or text (case-sensitive).
    bool operator==(const CTaParameterValue& other) const;
    bool operator!=(const CTaParameterValue& other) const { return !(*this == other); }

private:
    unsigned char m_value[4] = {}; // bool in byte 0, or an int32 / float
    TTaString<char> m_text;
    ETaParameterType m_type = PARAMETER_SWITCH;
};

// What a command runs when it begins or ends: a member function of the
// result, a free function, or nothing.
class TaCommandCallback
{
public:
    typedef ETaParseResult (CTaResult::*MemberFunction)();
    typedef ETaParseResult (*FreeFunction)(CTaResult*);

    TaCommandCallback() = default;
    TaCommandCallback(int) {} // 0: no function
    TaCommandCallback(decltype(nullptr)) {}
    TaCommandCallback(MemberFunction function) : m_member(function) {}
    TaCommandCallback(FreeFunction function) : m_free(function) {}

    // The member function when set, else the free function, else PARSE_OK.
    ETaParseResult Call(CTaResult* result) const;

private:
    MemberFunction m_member = nullptr;
    FreeFunction m_free = nullptr;
};

// Handler of a parameter value: a member function of the result (cast a
// derived class's member with static_cast).
typedef ETaParseResult (CTaResult::*TaParameterHandler)(const CTaParameterValue&);

class CTaDescriptor
{
public:
    // One switch or one positional argument.
    struct ParameterDescriptor
    {
        CTaParameterValue DefaultValue; // its type is the parameter's type
        TaParameterHandler Handler = nullptr;
        TTaString<char> Help;
    };

    // One name of a command or a parameter; several names may point to one
    // parameter (aliases).
    struct SNameEntry
    {
        TTaString<char> Name;
        void* Target = nullptr;
    };

    // One command; the root command has an empty name. Owns its sub-commands
    // and parameters.
    struct CommandDescriptor
    {
        CommandDescriptor() = default;
        CommandDescriptor(const CommandDescriptor&) = delete;
        CommandDescriptor& operator=(const CommandDescriptor&) = delete;
        ~CommandDescriptor();

        TTaString<char> Name;
        TTaString<char> Help;
        CommandDescriptor* Parent = nullptr;
        TaCommandCallback EndCallback;   // run after everything given for the command
        TaCommandCallback BeginCallback; // run when the command's name is met
        CTaArray<CommandDescriptor*> SubCommands;
        CTaArray<SNameEntry> SubCommandNames;
        CTaArray<ParameterDescriptor*> Switches;
        CTaArray<SNameEntry> ShortNames;
        CTaArray<SNameEntry> LongNames;
        CTaArray<ParameterDescriptor*> Arguments;
        CTaArray<SNameEntry> ArgumentNames;
    };

    CTaDescriptor();
    CTaDescriptor(const CTaDescriptor&) = delete;
    CTaDescriptor& operator=(const CTaDescriptor&) = delete;
    virtual ~CTaDescriptor() = default;

    // Every adding operation returns the descriptor so that calls chain.
    CTaDescriptor& SetHelp(const char* help);
    // Opens a command under the current one (nothing with a null name).
    CTaDescriptor& BeginCommand(const char* name, const char* help, TaCommandCallback endCallback = TaCommandCallback(),
                                TaCommandCallback beginCallback = TaCommandCallback());
    // Returns to the enclosing command (nothing at the root).
    CTaDescriptor& EndCommand();
    // BeginCommand then EndCommand: a command without own parameters.
    CTaDescriptor& AddCommand(const char* name, const char* help, TaCommandCallback endCallback = TaCommandCallback(),
                              TaCommandCallback beginCallback = TaCommandCallback());
    // A switch of the current command. Null or empty names are not entered;
    // short names may be longer than one character.
    CTaDescriptor& AddSwitch(const char* shortName, const char* longName, const char* help,
                             const CTaParameterValue& defaultValue = CTaParameterValue(),
                             TaParameterHandler handler = nullptr);
    // A further short / long name for the parameter, or for the switch added
    // last when parameter is null.
    CTaDescriptor& AddAlias(const char* name, ParameterDescriptor* parameter = nullptr);
    CTaDescriptor& AddLongAlias(const char* name, ParameterDescriptor* parameter = nullptr);
    // The next positional argument of the current command.
    CTaDescriptor& AddArgument(const char* name, const char* help,
                               const CTaParameterValue& defaultValue = CTaParameterValue(PARAMETER_TEXT),
                               TaParameterHandler handler = nullptr);

    // Prints the help text, the usage line and the commands' help to
    // standard output.
    void PrintHelp() const;
    // The text PrintHelp prints.
    TTaString<char> BuildHelp() const;

    const TTaString<char>& GetHelp() const { return m_help; }
    const CommandDescriptor* GetRoot() const { return &m_root; }
    // The switch added last (null after an argument or a command was added).
    ParameterDescriptor* GetLastSwitch() const { return m_lastSwitch; }

    // Lookups used by the parser and the result.
    static const CommandDescriptor* FindSubCommand(const CommandDescriptor* command, const char* name);
    // Searched in the command, then in each ancestor up to the root.
    static const ParameterDescriptor* FindSwitch(const CommandDescriptor* command, const char* name, bool longName);
    static const ParameterDescriptor* FindArgument(const CommandDescriptor* command, const char* name);
    // The root's arguments come first, then those of each command down to
    // the given one. Null when there is no argument at that position.
    static const ParameterDescriptor* FindArgumentAt(const CommandDescriptor* command, int32_t position);

private:
    TTaString<char> m_help;
    CommandDescriptor m_root;
    CommandDescriptor* m_current = nullptr;
    ParameterDescriptor* m_lastSwitch = nullptr;
};

// Abstract source of argument texts.
class CTaParameterIterator
{
public:
    virtual ~CTaParameterIterator() = default;
    // The next text, null at the end.
    virtual const char* GetNext() = 0;
};

// Texts from an array, in order.
class CTaParameterIteratorArray : public CTaParameterIterator
{
public:
    CTaParameterIteratorArray(int count, const char* const* texts) : m_count(count), m_texts(texts) {}
    const char* GetNext() override;

private:
    int m_count;
    const char* const* m_texts;
    int m_index = 0;
};

// Texts split from one command-line text at spaces, tabs, CR and LF outside
// double quotes. A double quote toggles quoting and is dropped; inside quotes
// "" gives one literal quote; \" gives a literal quote anywhere; any other
// backslash stays. Each returned text lives until the next GetNext.
class CTaParameterIteratorSplit : public CTaParameterIterator
{
public:
    explicit CTaParameterIteratorSplit(const char* text);
    const char* GetNext() override;

private:
    const char* m_cursor;
    CTaArray<char> m_buffer;
};

// The outcome of a parse. Programs may derive from it and give handlers.
class CTaResult
{
public:
    CTaResult() = default;
    CTaResult(const CTaResult&) = delete;
    CTaResult& operator=(const CTaResult&) = delete;
    virtual ~CTaResult() = default;

    // Stores the descriptor, clears everything and begins the root command.
    virtual void Initialize(const CTaDescriptor* descriptor);
    // Ends every open command, innermost first.
    virtual void Terminate();
    // The command becomes the current and the selected one; its begin
    // callback runs.
    virtual void BeginCommand(const CTaDescriptor::CommandDescriptor* command);
    // The current command's parent becomes current; the end callback of the
    // command left runs.
    virtual void EndCommand();
    // A switch or boolean given on its own (value true, or false when negated).
    virtual void ProcessArgument(const CTaDescriptor::ParameterDescriptor* parameter, bool value);
    // A text for a parameter; with no parameter it is an extra argument.
    virtual void ProcessArgument(const CTaDescriptor::ParameterDescriptor* parameter, const char* text);

    // The selected command's name; null for none or the root.
    const char* GetCommand() const;
    int32_t GetExtraArgumentCount() const { return m_extraArguments.GetCount(); }
    const char* GetExtraArgument(int32_t index, const char* fallback = nullptr) const;

    // By short name, or by long name when longName is true, from the
    // selected command upwards.
    bool IsSwitchSet(const char* name, bool longName = false) const;
    // The stored value, else the switch's default; for a name that matches no
    // switch a constant false boolean.
    const CTaParameterValue& GetSwitch(const char* name, bool longName = false) const;
    bool IsArgumentSet(const char* name) const;
    const CTaParameterValue& GetArgument(const char* name) const;

    // The last error text, empty when none.
    const char* GetLastError() const { return m_lastError; }
    // Formats the message (cut to 2,047 characters; numbers as in the "C"
    // locale), stores it (a null format clears it) and returns code.
    ETaParseResult SetLastError(ETaParseResult code, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const CTaDescriptor* GetDescriptor() const { return m_descriptor; }
    // The innermost open command while parsing (null after the parse).
    const CTaDescriptor::CommandDescriptor* GetCurrentCommand() const { return m_currentCommand; }

private:
    struct SStoredValue
    {
        const CTaDescriptor::ParameterDescriptor* Parameter = nullptr;
        CTaParameterValue Value;
    };

    const CTaParameterValue* FindStored(const CTaDescriptor::ParameterDescriptor* parameter) const;
    void Store(const CTaDescriptor::ParameterDescriptor* parameter, const CTaParameterValue& value);
    void CallHandler(const CTaDescriptor::ParameterDescriptor* parameter, const CTaParameterValue& value);

    const CTaDescriptor* m_descriptor = nullptr;
    const CTaDescriptor::CommandDescriptor* m_currentCommand = nullptr;
    const CTaDescriptor::CommandDescriptor* m_selectedCommand = nullptr;
    CTaArray<SStoredValue> m_values;
    CTaArray<TTaString<char>> m_extraArguments;
    TTaString<char> m_lastError;
};

class CTaParser
{
public:
    // With a null result the parser makes a plain CTaResult of its own.
    CTaParser(const CTaDescriptor* descriptor, CTaResult* result = nullptr);
    CTaParser(const CTaParser&) = delete;
    CTaParser& operator=(const CTaParser&) = delete;
    ~CTaParser();

    ETaParseResult Parse(CTaParameterIterator& arguments);
    // Every element is an argument: pass the program's arguments without the
    // program name (argc - 1, argv + 1).
    ETaParseResult Parse(int count, const char* const* arguments);
    // One command-line text, split as CTaParameterIteratorSplit does.
    ETaParseResult Parse(const char* commandLine);

    const CTaDescriptor* GetDescriptor() const { return m_descriptor; }
    CTaResult* GetResult() const { return m_result; }

private:
    ETaParseResult ParseShortForm(const char* rest, const CTaDescriptor::ParameterDescriptor*& pending);
    ETaParseResult ParseLongForm(const char* name, const CTaDescriptor::ParameterDescriptor*& pending);

    const CTaDescriptor* m_descriptor;
    CTaResult* m_result;
    int32_t m_positionalIndex = -1;
    bool m_ownsResult;
};
} // namespace TaCmdLine
