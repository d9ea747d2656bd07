#include "TaTemplates/TaTemplateToolChecks.h"

#include "core/TaStringPrimitives.h"
#include "platform/os/TaOsDirectory.h"

#include <cinttypes>

bool TaTemplateToolIsSameFile(const char* a, const char* b)
{
    if (taStrcmp(a, b) == 0)
        return true;
    uint64_t deviceA = 0;
    uint64_t inodeA = 0;
    uint64_t deviceB = 0;
    uint64_t inodeB = 0;
    return TaOsGetIdentity(a, deviceA, inodeA) && TaOsGetIdentity(b, deviceB, inodeB) && deviceA == deviceB &&
           inodeA == inodeB;
}

void TaTemplateToolPrintTooLarge(FILE* stream, int64_t limit)
{
    std::fprintf(stream, "Error : Templates expand to more than %" PRId64 " parameters, values and sub-objects !\n",
                 limit);
}

bool TaTemplateToolCheckListRead(ETaTemplateListResult result, const char* path, int64_t limit, FILE* tooLargeStream)
{
    switch (result)
    {
    case e_template_list_invalid:
        std::printf("Error: Invalid .template file\n");
        return false;
    case e_template_list_unreadable:
        // There, but not loadable: skipping it would drop its templates from
        // the output without a word.
        std::printf("Error : Unable to read templates file : %s !\n", path);
        return false;
    case e_template_list_too_large:
        TaTemplateToolPrintTooLarge(tooLargeStream, limit);
        return false;
    case e_template_list_read:
    case e_template_list_not_loaded: // missing or empty: skipped without a message
        break;
    }
    return true;
}
