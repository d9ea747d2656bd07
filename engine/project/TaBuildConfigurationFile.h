// Small helpers shared by the build-file classes (CTaConfigurationManager and
// its records): attribute updates in place, deletion of detached subtrees, the
// owner-only file mode that build files are kept in, and the entity decoding
// that undoes how build arguments are held.
//
// Build files hold passwords in plain attributes, so they are created and
// saved readable and writable by their owner only (mode 0600). The XML
// serializer writes through a temporary file that takes the mode of the file
// it replaces, so a file that is 0600 before a save stays 0600 after it, with
// no moment at which the new contents are readable by others.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaScriptTreeNode;

// Gives the first attribute of that identifier the text, or appends a text
// attribute when the element has none.
void TaBuildConfigSetAttribute(CTaScriptTreeNode* element, const CTaIdentifier& identifier,
                               const TTaString<char>& text);

// Deletes a node that no tree holds any more, with everything below it.
void TaBuildConfigDeleteNode(CTaScriptTreeNode* node);

// Creates the file when it is missing (empty) and sets its mode to 0600.
// False when the file cannot be created or its mode cannot be changed.
bool TaBuildConfigMakeOwnerOnlyFile(const TTaString<char>& path);

// The text with the XML entities "&quot;", "&apos;", "&lt;", "&gt;" and
// "&amp;" replaced by their characters, left to right in one pass (a character
// a replacement produces is never read again, so "&amp;quot;" gives "&quot;").
TTaString<char> TaBuildConfigDecodeEntities(const TTaString<char>& text);
