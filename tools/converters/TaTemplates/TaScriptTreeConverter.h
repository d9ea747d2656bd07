// CTaScriptTreeConverter: the work of the TaScriptTreeConverter tool, which
// compiles an authored XML script tree into the binary SML form the engine
// loads, little- or big-endian, and on the way replaces every "template"
// reference node by the parameters and sub-objects of the named template of
// a template list file.
//
// Command line (after the program name):
//   source destination endianess [templates_file]
// "BE" (any letter case) asks for big-endian output, anything else for
// little-endian; an empty templates_file counts as absent, and so does one
// that does not exist or is empty. A templates file with contents that do not
// load is refused. Any other count of arguments prints the help and succeeds.
//
// A source and destination that name the same file (the same text, or
// another name of it) are refused: the source would be lost. So is a
// destination that names the templates file.
//
// Progress and errors go to standard output. Every failure exits with -1 and
// writes nothing: the output is written in one save through the file layer,
// which replaces the destination only once the whole file is on disk, so an
// older destination stays whole.
#pragma once

#include "TaTemplates/TaTemplate.h"
#include "TaTemplates/TaTemplateBudget.h"

#include "core/TaArray.h"

#include <cstdint>

class CTaScriptTreeNode;

class CTaScriptTreeConverter
{
public:
    enum EExitCode : int32_t
    {
        e_exit_success = 0, // converted, or the help was printed
        e_exit_failure = -1 // nothing was written
    };

    // One run of the tool over the arguments that follow the program name;
    // returns the exit code. The budget caps the records that templates may
    // create (reading and expansion together).
    static int32_t Run(int32_t argc, const char* const* argv,
                       int64_t budgetLimit = CTaTemplateBudget::DEFAULT_LIMIT);

    // Replaces, in the subtree below node, every child named "template" by the
    // parameter nodes and then the sub-object nodes of the template its "name"
    // attribute names (the last of list with that exact name), appended after
    // node's other children. A reference to no known template, or without a
    // "name", is just removed. False when the budget runs out (the tree is
    // then partly expanded).
    static bool ExpandTemplates(CTaScriptTreeNode& node, const CTaArray<CTaTemplate>& list,
                                CTaTemplateBudget* budget = nullptr);

    static void PrintHelp();
};
