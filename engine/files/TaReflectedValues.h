// Reflected values in script trees: the published members of any object (its
// CTaReflectionInformation array, core/TaReflectionInformation.h) stored as
// "data" child nodes of a script-tree node and read back by name.
//
// Each "data" node carries the attributes "name" (the member's registered
// name), "type" (the member's type text) and the value attributes of that
// type:
//   bool, int          "value" (integer: 1 or 0 for a bool)
//   float              "value" (float)
//   color              "r", "g", "b", "a" (floats; "a" optional on reading)
//   vector2/3/4        "x", "y" [, "z" [, "w"]] (floats)
//   euler              "x", "y", "z" (floats)
//   matrix22/33/44     "value": the 4, 9 or 16 floats in memory order, "%g"
//                      each, two spaces between neighbours
//   enum               "value": the name of the value in the member's table
//   string, string_editable, resource
//                      "value": the text (for a resource, the registered name
//                      of its identifier; empty for none)
//   sub_object         no value; one "data" child per member of the embedded
//                      structure
// Members of any other type are written with "name" only and never read.
// Because the format names every member, members may be added, removed or
// reordered in code without breaking stored files: unknown names are skipped
// with the warning "Attribute (%s) is not a valid parameter. Skipped !".
//
// Loading searches the members from just after the last one found, wrapping
// around, so a file in member order is read in one pass. Nothing fails as a
// whole: a node that cannot be read is skipped with one warning and the
// member keeps its value.
#pragma once

#include "core/TaArray.h"
#include "core/TaReflectionInformation.h"

class CTaResource;
class CTaScriptTreeNode;

// Called for a "data" node this code does not read (a type text that does
// not match the member's, or a member type that is never read): the object,
// the node, the member's record, the node's "name" and "type" texts.
typedef void (*TaReflectedValueCallback)(void* object, CTaScriptTreeNode* data,
                                         const CTaReflectionInformation& information, const char* name,
                                         const char* type);

// How the writer finds the identifier of a resource member's resource. The
// function installed at start is TaReflectedResourceIdentifier (the
// resource's own GetIdentifier()); tests may install another, and null makes
// every resource be written with an empty "value".
typedef const CTaIdentifier* (*TaReflectedResourceIdentifierFunction)(const CTaResource* resource);
void TaSetReflectedResourceIdentifierFunction(TaReflectedResourceIdentifierFunction function);
// The identifier of the resource (null for no resource).
const CTaIdentifier* TaReflectedResourceIdentifier(const CTaResource* resource);

// For each member in order, a new "data" node filled by TaSaveReflectedValue
// and appended as the last child of parent. Nothing for a null parent.
void TaSaveReflectedValues(void* object, const CTaArray<CTaReflectionInformation>& informations,
                           CTaScriptTreeNode* parent);
// Writes one member into a "data" node, reading it through the record.
void TaSaveReflectedValue(void* object, const CTaReflectionInformation& information, CTaScriptTreeNode* data);

// Reads the "data" children of parent into the members of the same name;
// other children are ignored. The callback may be null.
void TaLoadReflectedValues(void* object, const CTaArray<CTaReflectionInformation>& informations,
                           CTaScriptTreeNode* parent, TaReflectedValueCallback callback);
// Reads one "data" node into one member, writing it through the record.
void TaLoadReflectedValue(void* object, const CTaReflectionInformation& information, CTaScriptTreeNode* data,
                          TaReflectedValueCallback callback);
