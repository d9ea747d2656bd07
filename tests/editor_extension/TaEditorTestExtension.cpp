// A library built against ITaEditorInterface.h alone, as an extension is:
// it calls the editor through the pointer it is given and reports what it
// read back.
#include "shell/ITaEditorInterface.h"

extern "C" __attribute__((visibility("default"))) int TaTestExtensionDrive(ITaEditorInterface* editor)
{
    // Slots 22, 23, 28, 29, 30, 31, 46, 47, 50, 51 and 75 through the table.
    editor->SetModifier(ITaEditorInterface::e_modifier_rotate);
    editor->SetSurface(ITaEditorInterface::e_surface_depth);
    editor->SetObjectType(ITaEditorInterface::e_object_type_ruler);
    editor->SetActivedGrid(false);
    editor->SetLocalModification(false);
    const char* text = editor->GetString(ITaEditorInterface::EString(0));
    return editor->GetModifier() * 1000000 + editor->GetSurface() * 10000 + editor->GetObjectType() * 100 +
           (editor->IsActivedGrid() ? 10 : 0) + (editor->IsLocalModification() ? 1 : 0) +
           (text && text[0] ? 0 : 500000000);
}
