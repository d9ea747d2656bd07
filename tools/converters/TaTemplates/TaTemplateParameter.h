// STaTemplateParameter: one typed parameter of a template, a sub-object or a
// game rule -- a name, a type text carried along without being interpreted,
// and either one value text (kind 0) or a list of value texts (kind 1).
//
// A plain value type: copies copy every text. Reading takes a "parameter"
// node of a script tree; writing appends that node form to a parent.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTreeNode;

struct STaTemplateParameter
{
    enum EKind : int32_t
    {
        e_kind_single = 0, // Values holds exactly one text
        e_kind_list = 1    // Values holds the list, possibly empty
    };

    int32_t Kind = e_kind_single;
    TTaString<char> Name;
    TTaString<char> Type;
    CTaArray<TTaString<char>> Values;

    // Fills the record from a "parameter" node: its "name" and "type"; with a
    // "value" attribute (even an empty one) a single value, otherwise a list of
    // the "value" attributes of all its children in order, whatever their node
    // names (a child without one gives the empty text).
    void Read(const CTaScriptTreeNode& node);

    // Appends to parent a "parameter" node with the attributes "name", "type"
    // and, for a single value, "value"; a list gets one child "parameter" per
    // value instead, each with the single attribute "value".
    void WriteTo(CTaScriptTreeNode& parent) const;

    // The records this parameter counts for in a budget: itself and its values.
    int64_t CountRecords() const { return 1 + Values.GetCount(); }

    bool operator==(const STaTemplateParameter& other) const
    {
        return Kind == other.Kind && Name == other.Name && Type == other.Type && Values == other.Values;
    }
    bool operator!=(const STaTemplateParameter& other) const { return !(*this == other); }
};
