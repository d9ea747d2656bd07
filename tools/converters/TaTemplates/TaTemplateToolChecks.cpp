#include "TaTemplates/TaTemplateToolChecks.h"

#include "platform/os/TaOsFile.h"

#include <cinttypes>
#include <cstdio>

bool TaTemplateToolIsSameFile(const char* a, const char* b) { return TaOsIsSameFile(a, b); }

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
