#include "TaTemplates/TaGameFileCreator.h"

#include "TaTemplates/TaTemplateToolChecks.h"
#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <utility>

namespace TaGameFileCreatorDetail
{
// One of the level's object lists: its node, the node of its objects, the
// attribute that names them and the kind they get.
struct SLevelList
{
    const CTaIdentifier TAID::*ListNode;
    const CTaIdentifier TAID::*ObjectNode;
    const CTaIdentifier TAID::*NameAttribute;
    int32_t Kind;
};

const SLevelList LEVEL_LISTS[] = {
    {&TAID::entity_list, &TAID::entity, &TAID::name, e_movable_entity},
    {&TAID::dummy_aabb3_list, &TAID::dummy_aabb3, &TAID::name, e_movable_dummy_aabb3},
    {&TAID::dummy_sphere_list, &TAID::dummy_sphere, &TAID::name, e_movable_dummy_sphere},
    {&TAID::particle_system_list, &TAID::particle_system, &TAID::instancename, e_movable_particle_system},
    {&TAID::light_list, &TAID::light, &TAID::name, e_movable_light},
};

// Records the object when its node is the list's object node.
bool AddMovable(const CTaScriptTreeNode& object, const SLevelList& list, CTaArray<STaMovable>& movables)
{
    const TAID* id = TAID::GetSingleton();
    if (object.GetIdentifier() != id->*list.ObjectNode)
        return false;
    STaMovable movable;
    movable.Name = object.GetAttributeValueAsString(id->*list.NameAttribute);
    movable.Kind = list.Kind;
    movables.Add(movable);
    return true;
}

int64_t CountParameterRecords(const CTaArray<STaTemplateParameter>& parameters)
{
    int64_t records = 0;
    for (const STaTemplateParameter& parameter : parameters)
        records += parameter.CountRecords();
    return records;
}

// The records one "fsm" node of machine costs: its parameters and sub-objects.
int64_t CountMachineRecords(const CTaGameRuleFSM& machine)
{
    int64_t records = CountParameterRecords(machine.Parameters);
    for (const CTaTemplate& subObject : machine.SubObjects)
        records += 1 + subObject.CountRecords();
    return records;
}
} // namespace TaGameFileCreatorDetail

const STaObjectOverride* CTaGameRuleFSM::FindOverride(const char* objectName) const
{
    for (const STaObjectOverride& entry : Overrides)
    {
        if (entry.ObjectName == objectName)
            return &entry;
    }
    return nullptr;
}

CTaGameFileCreator::CTaGameFileCreator(int64_t budgetLimit) : m_budget(budgetLimit)
{
}

const char* CTaGameFileCreator::GetKindName(int32_t kind)
{
    switch (kind)
    {
    case e_movable_entity: return "entity";
    case e_movable_dummy_aabb3: return "dummy_aabb3";
    case e_movable_dummy_sphere: return "dummy_sphere";
    case e_movable_particle_system: return "particle_system";
    case e_movable_light: return "light";
    default: return "";
    }
}

bool CTaGameFileCreator::ReadLevel(const CTaScriptTreeNode& root)
{
    const TAID* id = TAID::GetSingleton();
    if (root.GetIdentifier() != id->level)
        return false;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& list = *root.GetChild(i);
        // A level of the current version holds all its objects in one
        // "object_list": each of them counts by its own node name.
        if (list.GetIdentifier() == id->object_list)
        {
            for (int32_t j = 0; j < list.GetChildCount(); ++j)
            {
                for (const TaGameFileCreatorDetail::SLevelList& entry : TaGameFileCreatorDetail::LEVEL_LISTS)
                {
                    if (TaGameFileCreatorDetail::AddMovable(*list.GetChild(j), entry, m_aMovables))
                        break;
                }
            }
            continue;
        }
        // An older level: one list per kind.
        for (const TaGameFileCreatorDetail::SLevelList& entry : TaGameFileCreatorDetail::LEVEL_LISTS)
        {
            if (list.GetIdentifier() != id->*entry.ListNode)
                continue;
            for (int32_t j = 0; j < list.GetChildCount(); ++j)
                TaGameFileCreatorDetail::AddMovable(*list.GetChild(j), entry, m_aMovables);
            break;
        }
    }
    return true;
}

void CTaGameFileCreator::PrintMovables() const
{
    for (const STaMovable& movable : m_aMovables)
        std::printf("Movable (%s) name = '%s'\n", GetKindName(movable.Kind), movable.Name.GetText());
}

ETaTemplateListResult CTaGameFileCreator::ReadTemplates(const TTaString<char>& path)
{
    return TaReadTemplateListFile(path, m_aTemplates, &m_budget);
}

ETaTemplateListResult CTaGameFileCreator::ReadTemplates(const CTaScriptTreeNode& root)
{
    return TaReadTemplateList(root, m_aTemplates, &m_budget);
}

bool CTaGameFileCreator::BuildMachine(const CTaScriptTreeNode& rule, CTaGameRuleFSM& machine)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> pattern = rule.GetAttributeValueAsString(id->name_include_string);
    pattern.ToLower();

    machine = CTaGameRuleFSM();
    machine.Name = rule.GetAttributeValueAsString(id->fsm_name);

    // Parameters and sub-objects are gathered as one template record, so that
    // inclusions append exactly as they do inside a template list.
    CTaTemplate contents;
    CTaArray<TTaString<char>> exclusions;
    for (int32_t i = 0; i < rule.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *rule.GetChild(i);
        const CTaIdentifier& childId = child.GetIdentifier();
        if (childId == id->excepted)
        {
            exclusions.Add(child.GetAttributeValueAsString(id->name_include_string));
        }
        else if (childId == id->template_)
        {
            const CTaTemplate* found = FindTemplate(m_aTemplates, child.GetAttributeValueAsString(id->name));
            if (found && !contents.Include(*found, &m_budget))
                return false;
        }
        else if (childId == id->parameter)
        {
            STaTemplateParameter parameter;
            parameter.Read(child);
            if (!m_budget.Take(parameter.CountRecords()))
                return false;
            contents.Parameters.Add(parameter);
        }
        else if (childId == id->sub_object)
        {
            if (!m_budget.Take(1))
                return false;
            CTaTemplate subObject;
            if (!subObject.Read(child, m_aTemplates, &m_budget))
                return false;
            contents.SubObjects.Add(subObject);
        }
        else if (childId == id->entity)
        {
            STaObjectOverride entry;
            entry.ObjectName = child.GetAttributeValueAsString(id->name);
            for (int32_t j = 0; j < child.GetChildCount(); ++j)
            {
                const CTaScriptTreeNode& parameterNode = *child.GetChild(j);
                if (parameterNode.GetIdentifier() != id->parameter)
                    continue;
                STaTemplateParameter parameter;
                parameter.Read(parameterNode);
                if (!m_budget.Take(parameter.CountRecords()))
                    return false;
                entry.Parameters.Add(parameter);
            }
            machine.Overrides.Add(entry);
        }
    }

    if (!pattern.IsEmpty())
    {
        // Both searches are case-sensitive: with the pattern folded to lower
        // case, only names that hold it in lower case are selected.
        const STaMovable* previous = nullptr;
        for (const STaMovable& movable : m_aMovables)
        {
            if (movable.Name.Find(pattern, 0, true) < 0)
                continue;
            bool excluded = false;
            for (const TTaString<char>& exclusion : exclusions)
            {
                if (movable.Name.Find(exclusion, 0, true) >= 0)
                {
                    excluded = true;
                    break;
                }
            }
            if (excluded)
                continue;
            if (previous && previous->Kind != movable.Kind)
            {
                std::fprintf(stderr,
                             "ERROR : fsm '%s' (type='%s') is affecting two objects with different types 1:'%s' vs. "
                             "2:'%s'\n",
                             pattern.GetText(), machine.Name.GetText(), previous->Name.GetText(),
                             movable.Name.GetText());
                return false;
            }
            previous = &movable;
            machine.Objects.Add(movable.Name);
        }
    }

    machine.Parameters = std::move(contents.Parameters);
    machine.SubObjects = std::move(contents.SubObjects);
    return true;
}

CTaGameFileCreator::ERulesResult CTaGameFileCreator::ReadGameRules(const CTaScriptTreeNode& root)
{
    const TAID* id = TAID::GetSingleton();
    if (root.GetIdentifier() != id->game_rule_list)
        return e_rules_invalid;

    const CTaIdentifier simpleRule("simple_fsm_create");
    const CTaIdentifier rule("fsm_create");
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *root.GetChild(i);
        const bool isSimple = child.GetIdentifier() == simpleRule;
        if (!isSimple && child.GetIdentifier() != rule)
            continue;

        CTaGameRuleFSM machine;
        if (!BuildMachine(child, machine))
            return m_budget.IsExhausted() ? e_rules_too_large : e_rules_conflict;

        if (isSimple || child.GetAttributeValueAsString(id->name_include_string).IsEmpty())
        {
            m_aObjectList.Add(machine);
        }
        else if (!machine.Objects.IsEmpty())
        {
            for (const STaMovable& movable : m_aMovables)
            {
                if (movable.Name == machine.Objects[0])
                {
                    m_aKindLists[movable.Kind].Add(machine);
                    break;
                }
            }
        }
        // A pattern that selects nothing drops the machine.
    }
    return e_rules_read;
}

bool CTaGameFileCreator::WriteObjectMachine(CTaScriptTreeNode& list, const CTaIdentifier& objectNode,
                                            const CTaGameRuleFSM& machine, const TTaString<char>& objectName)
{
    const TAID* id = TAID::GetSingleton();
    const STaObjectOverride* overrides = machine.FindOverride(objectName);
    if (!m_budget.Take(TaGameFileCreatorDetail::CountMachineRecords(machine) +
                       (overrides ? TaGameFileCreatorDetail::CountParameterRecords(overrides->Parameters) : 0)))
        return false;

    CTaScriptTreeNode* object = new CTaScriptTreeNode(objectNode);
    object->AddAttribute(CTaScriptTreeAttribute(id->name, objectName));
    CTaScriptTreeNode* fsm = new CTaScriptTreeNode(id->fsm);
    fsm->AddAttribute(CTaScriptTreeAttribute(id->name, machine.Name));
    object->AddChild(fsm);
    list.AddChild(object);

    // The machine's parameters that the object does not override, its
    // sub-objects, then the object's own parameters.
    for (const STaTemplateParameter& parameter : machine.Parameters)
    {
        bool overridden = false;
        if (overrides)
        {
            for (const STaTemplateParameter& own : overrides->Parameters)
            {
                if (own.Name == parameter.Name)
                {
                    overridden = true;
                    break;
                }
            }
        }
        if (!overridden)
            parameter.WriteTo(*fsm);
    }
    for (const CTaTemplate& subObject : machine.SubObjects)
        subObject.WriteSubObjectTo(*fsm);
    if (overrides)
    {
        for (const STaTemplateParameter& own : overrides->Parameters)
            own.WriteTo(*fsm);
    }
    return true;
}

bool CTaGameFileCreator::BuildGameTree(CTaScriptTree& tree)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* root = tree.CreateRootNode(id->game);
    CTaScriptTreeNode* objectList = new CTaScriptTreeNode(id->object_list);
    CTaScriptTreeNode* entityList = new CTaScriptTreeNode(id->entity_list);
    CTaScriptTreeNode* dummyList = new CTaScriptTreeNode(id->dummy_list);
    CTaScriptTreeNode* particleList = new CTaScriptTreeNode(id->particle_system_list);
    CTaScriptTreeNode* lightList = new CTaScriptTreeNode(id->light_list);
    root->AddChild(objectList);
    root->AddChild(entityList);
    root->AddChild(dummyList);
    root->AddChild(particleList);
    root->AddChild(lightList);

    // Machines that drive no particular object: their objects and overrides
    // are not written.
    for (const CTaGameRuleFSM& machine : m_aObjectList)
    {
        if (!m_budget.Take(TaGameFileCreatorDetail::CountMachineRecords(machine)))
            return false;
        CTaScriptTreeNode* fsm = new CTaScriptTreeNode(id->fsm);
        fsm->AddAttribute(CTaScriptTreeAttribute(id->name, machine.Name));
        for (const STaTemplateParameter& parameter : machine.Parameters)
            parameter.WriteTo(*fsm);
        for (const CTaTemplate& subObject : machine.SubObjects)
            subObject.WriteSubObjectTo(*fsm);
        objectList->AddChild(fsm);
    }

    struct SOutput
    {
        int32_t Kind;
        CTaScriptTreeNode* List;
        const CTaIdentifier* ObjectNode;
    };
    const SOutput outputs[] = {
        {e_movable_entity, entityList, &id->entity},
        {e_movable_dummy_aabb3, dummyList, &id->dummy_aabb3},
        {e_movable_dummy_sphere, dummyList, &id->dummy_sphere},
        {e_movable_particle_system, particleList, &id->particle_system},
        {e_movable_light, lightList, &id->light},
    };
    for (const SOutput& output : outputs)
    {
        for (const CTaGameRuleFSM& machine : m_aKindLists[output.Kind])
        {
            for (const TTaString<char>& objectName : machine.Objects)
            {
                if (!WriteObjectMachine(*output.List, *output.ObjectNode, machine, objectName))
                    return false;
            }
        }
    }
    return true;
}

int32_t CTaGameFileCreator::Run(int32_t argc, const char* const* argv, int64_t budgetLimit)
{
    std::printf("Talvo Game File Creator v0.1\n");
    std::printf("Creates a .game file from a .level file and a .gamerules file\n");
    std::printf("\n");
    if (argc != 6)
    {
        std::printf("Usage: TaGameFileCreator.exe example.level example.gamerules [LE|BE]\n");
        std::printf("Will output 'example.game' file in example.level file directory.\n");
        return e_exit_failure;
    }
    const char* levelPath = argv[0];
    const char* rulesPath = argv[1];
    const char* outputPath = argv[2];
    bool bigEndian = false;
    if (taStrcmpNoCase(argv[5], "BE") == 0)
        bigEndian = true;
    else if (taStrcmpNoCase(argv[5], "LE") != 0)
    {
        std::fprintf(stderr, "Must supply 'BE' or 'LE' as parameter #6\n");
        return e_exit_failure;
    }

    // Every input is read before the output is saved, so an output naming one
    // of them would replace an authored file by the .game.
    for (int32_t i : {0, 1, 3, 4})
    {
        if (argv[i][0] != 0 && TaOsIsSameFile(outputPath, argv[i]))
        {
            std::printf("Error : Output file %s is also an input file !\n", outputPath);
            return e_exit_failure;
        }
    }

    CTaGameFileCreator creator(budgetLimit);
    CTaScriptTreeSerializerXML reader;
    {
        CTaScriptTree level;
        if (!reader.Load(level, levelPath) || !level.GetRootNode())
        {
            std::printf("Error : Unable to read level file : %s (%s) !\n", levelPath,
                        TaTemplateToolLoadFailure(levelPath).c_str());
            return e_exit_failure;
        }
        if (!creator.ReadLevel(*level.GetRootNode()))
        {
            std::printf("Error: Invalid .level file\n");
            return e_exit_failure;
        }
    }
    creator.PrintMovables();

    for (int32_t i = 3; i <= 4; ++i)
    {
        if (argv[i][0] == 0)
            continue;
        if (!TaTemplateToolCheckListRead(creator.ReadTemplates(argv[i]), argv[i], creator.GetBudget().GetLimit(),
                                         stderr))
            return e_exit_failure;
    }

    {
        CTaScriptTree rules;
        if (!reader.Load(rules, rulesPath) || !rules.GetRootNode())
        {
            std::printf("Error : Unable to read game rules file : %s (%s) !\n", rulesPath,
                        TaTemplateToolLoadFailure(rulesPath).c_str());
            return e_exit_failure;
        }
        switch (creator.ReadGameRules(*rules.GetRootNode()))
        {
        case e_rules_invalid:
            std::printf("Error: Invalid .gamerules file\n");
            return e_exit_failure;
        case e_rules_too_large:
            TaTemplateToolPrintTooLarge(stderr, creator.GetBudget().GetLimit());
            return e_exit_failure;
        case e_rules_conflict: // the conflict line is out already
            return e_exit_failure;
        case e_rules_read:
            break;
        }
    }

    CTaScriptTree game;
    if (!creator.BuildGameTree(game))
    {
        TaTemplateToolPrintTooLarge(stderr, creator.GetBudget().GetLimit());
        return e_exit_failure;
    }
    CTaScriptTreeSerializerSML writer;
    if (!writer.Save(game, outputPath, bigEndian))
    {
        std::printf("Error : Unable to write output file : %s !\n", outputPath);
        return e_exit_failure;
    }
    return e_exit_success;
}
