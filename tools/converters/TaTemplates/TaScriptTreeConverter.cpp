#include "TaTemplates/TaScriptTreeConverter.h"

#include "TaTemplates/TaTemplateToolChecks.h"
#include "core/TaId.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>

void CTaScriptTreeConverter::PrintHelp()
{
    std::printf("Converts a script tree file to another script tree file format\n");
    std::printf("\n");
    std::printf("TaScriptTreeConverter.exe source destination endianess [templates_file]\n");
    std::printf("\n");
    std::printf("source      : input file (.xml or .sml)\n");
    std::printf("destination : ouput file (.xml or .sml)\n");
    std::printf("endianess\t: LE or BE\n");
    std::printf("templates_file : template file (.templates)\n");
}

bool CTaScriptTreeConverter::ExpandTemplates(CTaScriptTreeNode& node, const CTaArray<CTaTemplate>& list,
                                             CTaTemplateBudget* budget)
{
    const TAID* id = TAID::GetSingleton();
    // The count is read again on every step: references are removed and their
    // expansions appended while the walk goes on. Appended nodes hold no
    // references, so the walk ends.
    int32_t index = 0;
    while (index < node.GetChildCount())
    {
        CTaScriptTreeNode* child = node.GetChild(index);
        if (child->GetIdentifier() != id->template_)
        {
            if (!ExpandTemplates(*child, list, budget))
                return false;
            ++index;
            continue;
        }

        TTaString<char> name;
        if (child->GetAttributeValueAsString(id->name, name))
        {
            if (const CTaTemplate* found = FindTemplate(list, name))
            {
                if (!TaTakeTemplateBudget(budget, found->CountRecords()))
                    return false;
                for (const STaTemplateParameter& parameter : found->Parameters)
                    parameter.WriteTo(node);
                for (const CTaTemplate& subObject : found->SubObjects)
                    subObject.WriteSubObjectTo(node);
            }
        }
        // The reference goes, found or not; the next child moves into its slot.
        node.RemoveChild(index);
        child->Empty();
        delete child;
    }
    return true;
}

int32_t CTaScriptTreeConverter::Run(int32_t argc, const char* const* argv, int64_t budgetLimit)
{
    if (argc != 3 && argc != 4)
    {
        PrintHelp();
        return e_exit_success;
    }
    const char* source = argv[0];
    const char* destination = argv[1];
    const bool bigEndian = taStrcmpNoCase(argv[2], "BE") == 0;
    const char* templatesPath = argc == 4 ? argv[3] : "";

    // Besides the same text, refuse two names of one file ("a.xml" and
    // "A.xml" reach the same file through the case-insensitive lookup, and
    // links or "./" too): the save would replace the authored source.
    if (TaOsIsSameFile(source, destination))
    {
        std::printf("Error : Source and destination file formats have to be different !\n");
        return e_exit_failure;
    }

    // The templates file is read before the save too: an output naming it
    // would replace the authored list.
    if (templatesPath[0] != 0 && TaOsIsSameFile(templatesPath, destination))
    {
        std::printf("Error : Output file %s is also an input file !\n", destination);
        return e_exit_failure;
    }

    CTaTemplateBudget budget(budgetLimit);
    CTaArray<CTaTemplate> templates;
    if (templatesPath[0] != 0)
    {
        // A templates file that is not there (or is empty) is ignored: the
        // references are then simply removed. One that is there but does not
        // load is refused, or its templates would vanish from the output.
        if (!TaTemplateToolCheckListRead(TaReadTemplateListFile(templatesPath, templates, &budget), templatesPath,
                                         budget.GetLimit(), stdout))
            return e_exit_failure;
    }

    std::printf("Converting %s to %s... ", source, destination);
    std::fflush(stdout);

    CTaScriptTree tree;
    CTaScriptTreeSerializerXML reader;
    if (!reader.Load(tree, source) || !tree.GetRootNode())
    {
        std::printf("Error : Unable to read input file : %s !\n", source);
        return e_exit_failure;
    }
    if (!ExpandTemplates(*tree.GetRootNode(), templates, &budget))
    {
        TaTemplateToolPrintTooLarge(stdout, budget.GetLimit());
        return e_exit_failure;
    }
    CTaScriptTreeSerializerSML writer;
    if (!writer.Save(tree, destination, bigEndian))
    {
        std::printf("Error : Unable to write output file : %s !\n", destination);
        return e_exit_failure;
    }
    std::printf("Done!\n");
    return e_exit_success;
}
