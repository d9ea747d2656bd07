// An extension library for the editor's tests: every entry point writes one
// line, "<tag>:<entry point> <arguments>", to the extensions' trace, which
// the tests read. TA_TAG names the build; TA_NO_PRE_UPDATE and TA_NO_RELEASE
// leave those exports out.
#include "core/TaIdentifier.h"
#include "extensions/TaExtension.h"

#include <cstdio>

namespace
{
// The text goes in as an argument of a fixed "%s:%s" format, so a percent sign in it is printed as
// it stands. With TA_TAG "a", Log("MenuOne") traces "a:MenuOne".
void Log(const char* what) { TaExtensionTrace("%s:%s", TA_TAG, what); }
// A null name becomes empty text, because a null pointer given to %s is undefined behaviour. The
// trace line then ends in the space before the missing name.
const char* Name(const CTaIdentifier& identifier) { return identifier.GetName() ? identifier.GetName() : ""; }
} // namespace

// Declarations are enough here: the two pointers are never dereferenced, and the array of members
// is only asked for its count.
class CTaEditorInterface;
class CTaReflectionInformation;
class QTaMainWindow;

extern "C" {
// C linkage keeps the plain function name as the symbol, so the parameter types are not part of
// it: a caller with a different signature would still link or look it up without an error.
__attribute__((visibility("default"))) void ExtensionInitialize(QTaMainWindow*, CTaEditorInterface* editor)
{
    // Only whether the pointer is null is written, since an address would change from run to run.
    TaExtensionTrace("%s:ExtensionInitialize %s", TA_TAG, editor ? "interface" : "null");
}
#ifndef TA_NO_RELEASE
__attribute__((visibility("default"))) void ExtensionRelease() { Log("ExtensionRelease"); }
#endif
#ifndef TA_NO_PRE_UPDATE
__attribute__((visibility("default"))) void ExtensionOnPreUpdate() { Log("ExtensionOnPreUpdate"); }
#endif
__attribute__((visibility("default"))) void ExtensionOnPostUpdate(float ms)
{
    // %g drops trailing zeros and keeps six significant digits: 16.0f is written as "16", 16.5f as
    // "16.5".
    TaExtensionTrace("%s:ExtensionOnPostUpdate %g", TA_TAG, static_cast<double>(ms));
}
__attribute__((visibility("default"))) void ExtensionOnCreateObject(void* object)
{
    // The pointer is read as zero-terminated text, so the caller has to pass a string here and not
    // an actual object.
    TaExtensionTrace("%s:ExtensionOnCreateObject %s", TA_TAG, static_cast<const char*>(object));
}
__attribute__((visibility("default"))) void ExtensionOnDestroyObject(void* object)
{
    TaExtensionTrace("%s:ExtensionOnDestroyObject %s", TA_TAG, static_cast<const char*>(object));
}
__attribute__((visibility("default"))) void ExtensionOnChangeProperties(const CTaArray<void*>& objects,
                                                                        const CTaArray<CTaReflectionInformation>& members,
                                                                        bool first)
{
    // Two objects, three members and a true flag give "2 3 1" after the entry point's name.
    TaExtensionTrace("%s:ExtensionOnChangeProperties %d %d %d", TA_TAG, objects.GetCount(), members.GetCount(),
                     first ? 1 : 0);
}
__attribute__((visibility("default"))) void ExtensionOnChangeObjectName(const TTaString<char>& oldName,
                                                                        const TTaString<char>& newName)
{
    TaExtensionTrace("%s:ExtensionOnChangeObjectName %s %s", TA_TAG, oldName.GetText(), newName.GetText());
}
__attribute__((visibility("default"))) void ExtensionOnAddDataSet(const CTaArray<void*>& objects,
                                                                  const CTaIdentifier& identifier)
{
    TaExtensionTrace("%s:ExtensionOnAddDataSet %d %s", TA_TAG, objects.GetCount(), Name(identifier));
}
__attribute__((visibility("default"))) void ExtensionOnRemoveDataSet(const CTaArray<void*>& objects,
                                                                     const CTaIdentifier& identifier)
{
    TaExtensionTrace("%s:ExtensionOnRemoveDataSet %d %s", TA_TAG, objects.GetCount(), Name(identifier));
}
__attribute__((visibility("default"))) void ExtensionOnLevelLoaded(const CTaIdentifier& level)
{
    TaExtensionTrace("%s:ExtensionOnLevelLoaded %s", TA_TAG, Name(level));
}
__attribute__((visibility("default"))) void ExtensionOnLevelReleased(const CTaIdentifier& level)
{
    TaExtensionTrace("%s:ExtensionOnLevelReleased %s", TA_TAG, Name(level));
}
__attribute__((visibility("default"))) void ExtensionOnPluginStarted(const CTaIdentifier& level)
{
    TaExtensionTrace("%s:ExtensionOnPluginStarted %s", TA_TAG, Name(level));
}
// The spelling is part of the exported symbol and of the traced text, so a rename has to reach
// whoever looks up or compares either.
__attribute__((visibility("default"))) void ExtensionOnPluginStoped(const CTaIdentifier& level)
{
    TaExtensionTrace("%s:ExtensionOnPluginStoped %s", TA_TAG, Name(level));
}
// Menu and button functions.
__attribute__((visibility("default"))) void MenuOne() { Log("MenuOne"); }
__attribute__((visibility("default"))) void MenuTwo() { Log("MenuTwo"); }
__attribute__((visibility("default"))) void ButtonLeft() { Log("ButtonLeft"); }
__attribute__((visibility("default"))) void ButtonRight() { Log("ButtonRight"); }
__attribute__((visibility("default"))) void ButtonMiddle() { Log("ButtonMiddle"); }
}
