// TaDataSet: the game API of the typed values of a data-set instance bound
// to an object. A TaDataSet* is the address of a CTaDataSetInstance.
// Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"

class CTaDataSetInstance;
struct TaObject;

struct TaDataSet
{
    static const CTaIdentifier& GetDataSetIdentifier(TaDataSet* dataSet);
    static const TTaString<char>& GetDataSetInstanceName(TaDataSet* dataSet);
    static TaObject* GetDataSetAssociatedObject(TaDataSet* dataSet);
    static int GetDataCount(TaDataSet* dataSet);
    // Value i's identifier (no range check, here and below).
    static const CTaIdentifier& GetDataIdentifier(TaDataSet* dataSet, int index);
    // Value i's type code when it is 0 (int), 1 (float), 2 (bool) or 3
    // (text); 6 for every other type.
    static int GetDataType(TaDataSet* dataSet, int index);

    // Value i into out when it has the type the overload reads: int 0, float
    // 1, bool 2, text 3 and 4 (and the chosen name of an enumeration, 10),
    // vectors 5 to 7, angles 8, colour 9, object 11, the identifier of a
    // referenced resource 12. Otherwise false with out unchanged; also false
    // for an enumeration index outside its names and for a reference to
    // nothing.
    static bool GetDataValue(TaDataSet* dataSet, int index, int& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, float& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, bool& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, TTaString<char>& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaVector2& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaVector3& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaVector4& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaEulerAngles& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaRGBA<float>& out);
    static bool GetDataValue(TaDataSet* dataSet, int index, TaObject** out);
    static bool GetDataValue(TaDataSet* dataSet, int index, CTaIdentifier& out);
};

TA_API_HANDLE(TaDataSet, CTaDataSetInstance)
