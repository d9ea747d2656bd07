// CTaTemplate: a named bundle of parameters and nested sub-objects, read from
// a template list file (.templates) and referred to by name from game rules
// and script trees. The same record stands for a sub-object.
//
// A template list is a CTaArray<CTaTemplate> in reading order, duplicates
// included; lookups take the last record of a name, so a later definition
// overrides an earlier one. A template may include templates read before it:
// their parameters and sub-objects are copied in at the point of inclusion.
//
// A value type: copying is deep (every parameter and every nested sub-object).
// Nesting follows the file, whose loader limits its depth.
//
// Template list file (a script tree, node and attribute names compared as
// identifiers, names and values as exact texts):
//   template_list
//     template name=...           one template; other children are ignored
//       parameter name type [value]   a parameter (STaTemplateParameter)
//       sub_object name=...           a nested sub-object, read like a template
//       template name=...             inclusion of an earlier template
#pragma once

#include "TaTemplates/TaTemplateBudget.h"
#include "TaTemplates/TaTemplateParameter.h"

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTreeNode;

class CTaTemplate
{
public:
    TTaString<char> Name;
    CTaArray<STaTemplateParameter> Parameters; // in reading order
    CTaArray<CTaTemplate> SubObjects;           // in reading order

    // Fills the record from a "template" or "sub_object" node (replacing what it
    // held): its "name", then its children in order -- "parameter" and
    // "sub_object" are read and appended, "template" includes the last record
    // of list with that "name" (nothing when none), anything else is ignored.
    // False when the budget runs out (the record is then incomplete).
    bool Read(const CTaScriptTreeNode& node, const CTaArray<CTaTemplate>& list, CTaTemplateBudget* budget = nullptr);

    // Appends copies of all of other's parameters, then of all its
    // sub-objects. False, with nothing appended, when the budget runs out.
    bool Include(const CTaTemplate& other, CTaTemplateBudget* budget = nullptr);

    // Appends to parent a "sub_object" node with the attribute "name", then one
    // parameter node per parameter and one "sub_object" node per nested
    // sub-object, all in order.
    void WriteSubObjectTo(CTaScriptTreeNode& parent) const;

    // Parameters with their values, and sub-objects with everything in them:
    // the records a copy of this one costs.
    int64_t CountRecords() const;

    bool operator==(const CTaTemplate& other) const
    {
        return Name == other.Name && Parameters == other.Parameters && SubObjects == other.SubObjects;
    }
    bool operator!=(const CTaTemplate& other) const { return !(*this == other); }
};

// The last template of list whose name equals name exactly (letter case
// matters), or null.
const CTaTemplate* FindTemplate(const CTaArray<CTaTemplate>& list, const char* name);

// How reading a template list file ended.
enum ETaTemplateListResult : int32_t
{
    e_template_list_read = 0,       // every template was appended
    e_template_list_not_loaded = 1, // no such file, or an empty one; the list is unchanged
    e_template_list_invalid = 2,    // the root is not "template_list"; the list is unchanged
    e_template_list_too_large = 3,  // the budget ran out; the list holds what was read before
    e_template_list_unreadable = 4  // the file is there, with contents, but does not load as a
                                    // script tree (or cannot be opened); the list is unchanged
};

// Reads every "template" child of root, in order, each against the list read
// so far (so it may include earlier ones), and appends it to list. The root
// must be a "template_list" node (e_template_list_invalid otherwise).
ETaTemplateListResult TaReadTemplateList(const CTaScriptTreeNode& root, CTaArray<CTaTemplate>& list,
                                         CTaTemplateBudget* budget = nullptr);

// Loads the file at path as an XML script tree and reads it with
// TaReadTemplateList. A missing or empty file is e_template_list_not_loaded,
// which the tools skip (the asset compiler names template files whether or not
// a project has them); a file that is there but does not load, or a folder
// at the name, is e_template_list_unreadable, which they refuse, since skipping it would drop
// its templates from the output without a word.
ETaTemplateListResult TaReadTemplateListFile(const TTaString<char>& path, CTaArray<CTaTemplate>& list,
                                             CTaTemplateBudget* budget = nullptr);
