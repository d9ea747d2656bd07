// TaScriptTreeConverter: compiles an XML script tree into SML, expanding
// template references (see CTaScriptTreeConverter).
#include "TaTemplates/TaScriptTreeConverter.h"

int main(int argc, char** argv)
{
    return CTaScriptTreeConverter::Run(argc - 1, argv + 1);
}
