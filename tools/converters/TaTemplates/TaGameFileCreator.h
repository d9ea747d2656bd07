// CTaGameFileCreator: the work of the TaGameFileCreator tool, which binds the
// placeable objects of a level to finite state machines and writes the
// result as a .game script tree in SML form.
//
// Inputs: the level (the names and kinds of its objects, in level order),
// up to two template list files feeding one template list, and a game rules
// file whose rules each create a machine, select the objects it drives by a
// name pattern and give it parameters, sub-objects and per-object overrides.
//
// Command line (after the program name), exactly six arguments:
//   level gamerules output templates1 templates2 LE|BE
// An empty template argument is skipped, and so is a template file that does
// not exist or is empty; one with contents that do not load is refused. An
// output that names one of the input files is refused. Every failure returns
// -1 before the output is touched; the output is written in one save, which
// replaces the file only once it is complete.
//
// Machines are held by value in the list they are put in; a run holds the
// level's object names, the template list and the machines until it ends.
#pragma once

#include "TaTemplates/TaTemplate.h"
#include "TaTemplates/TaTemplateBudget.h"
#include "TaTemplates/TaTemplateParameter.h"

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTree;
class CTaScriptTreeNode;

// The kinds of placeable object a machine can drive, as numbered in .game
// building; 0 is no kind.
enum ETaMovableKind : int32_t
{
    e_movable_none = 0,
    e_movable_entity = 1,
    e_movable_dummy_aabb3 = 2,
    e_movable_dummy_sphere = 3,
    e_movable_particle_system = 4,
    e_movable_light = 5,
    e_movable_kind_count = 6
};

// One placeable object of the level.
struct STaMovable
{
    TTaString<char> Name;
    int32_t Kind = e_movable_none;
};

// Parameters that one object gets in place of the machine's parameters of the
// same names.
struct STaObjectOverride
{
    TTaString<char> ObjectName;
    CTaArray<STaTemplateParameter> Parameters;
};

// One finite state machine created by a rule.
class CTaGameRuleFSM
{
public:
    TTaString<char> Name;                      // the rule's "fsm_name"
    CTaArray<TTaString<char>> Objects;         // names of the selected objects, in level order
    CTaArray<STaTemplateParameter> Parameters; // in rule order, inclusions expanded
    CTaArray<CTaTemplate> SubObjects;          // in rule order, inclusions expanded
    CTaArray<STaObjectOverride> Overrides;     // in rule order

    // The first override record of the object, or null.
    const STaObjectOverride* FindOverride(const char* objectName) const;
};

class CTaGameFileCreator
{
public:
    enum EExitCode : int32_t
    {
        e_exit_success = 0,
        e_exit_failure = -1
    };

    // How reading the game rules ended.
    enum ERulesResult : int32_t
    {
        e_rules_read = 0,
        e_rules_invalid = 1,  // the root is not "game_rule_list"
        e_rules_conflict = 2, // a rule selected objects of two kinds (the line was printed)
        e_rules_too_large = 3 // the template budget ran out
    };

    explicit CTaGameFileCreator(int64_t budgetLimit = CTaTemplateBudget::DEFAULT_LIMIT);

    // One run of the tool over the arguments that follow the program name;
    // returns the exit code.
    static int32_t Run(int32_t argc, const char* const* argv,
                       int64_t budgetLimit = CTaTemplateBudget::DEFAULT_LIMIT);

    // Records the objects of the five object lists of a level, in level order,
    // and those of its "object_list" (the current form, all kinds in one list)
    // whose node is one of the five object nodes. False when root is not a
    // "level" node.
    bool ReadLevel(const CTaScriptTreeNode& root);
    // Prints "Movable (<kind name>) name = '<name>'" per object.
    void PrintMovables() const;

    // Reads a template list file into the one template list.
    ETaTemplateListResult ReadTemplates(const TTaString<char>& path);
    // The same from a loaded template list root.
    ETaTemplateListResult ReadTemplates(const CTaScriptTreeNode& root);

    // Builds one machine per "simple_fsm_create" or "fsm_create" rule, in order,
    // and puts it in its list (or drops it when its pattern selects nothing).
    ERulesResult ReadGameRules(const CTaScriptTreeNode& root);
    // Builds the machine of one rule and selects its objects. False after a
    // kind conflict (the conflict line is printed on standard error) or when
    // the budget runs out.
    bool BuildMachine(const CTaScriptTreeNode& rule, CTaGameRuleFSM& machine);

    // Fills tree (which must be empty) with the .game form. False when the
    // budget runs out.
    bool BuildGameTree(CTaScriptTree& tree);

    const CTaArray<STaMovable>& GetMovables() const { return m_aMovables; }
    const CTaArray<CTaTemplate>& GetTemplates() const { return m_aTemplates; }
    const CTaArray<CTaGameRuleFSM>& GetObjectList() const { return m_aObjectList; }
    // The machines driving objects of one kind (1 to 5).
    const CTaArray<CTaGameRuleFSM>& GetKindList(int32_t kind) const { return m_aKindLists[kind]; }
    const CTaTemplateBudget& GetBudget() const { return m_budget; }

    // The kind's name in the movable lines ("entity", "dummy_aabb3", ...).
    static const char* GetKindName(int32_t kind);

private:
    // Appends one object node (named by kind) holding the machine's "fsm" node
    // for that object.
    bool WriteObjectMachine(CTaScriptTreeNode& list, const CTaIdentifier& objectNode, const CTaGameRuleFSM& machine,
                            const TTaString<char>& objectName);

    CTaArray<STaMovable> m_aMovables;
    CTaArray<CTaTemplate> m_aTemplates;
    CTaArray<CTaGameRuleFSM> m_aObjectList;
    CTaArray<CTaGameRuleFSM> m_aKindLists[e_movable_kind_count]; // index 0 unused
    CTaTemplateBudget m_budget;
};
