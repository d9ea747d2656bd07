/*
 * Builds the single TAID object: the key list expands to a table of texts and member pointers, and
 * the constructor walks it to set the members.
 */
#include "core/TaId.h"

namespace
{
#define TA_ID_TABLE_KEY(member, text) {text, &TAID::member},
#define TA_ID_TABLE_UNKEYED(member) {nullptr, &TAID::member},
const TAID::SKey kTaIdKeys[] = {TA_ID_KEY_LIST(TA_ID_TABLE_KEY, TA_ID_TABLE_UNKEYED)};
#undef TA_ID_TABLE_KEY
#undef TA_ID_TABLE_UNKEYED

static_assert(sizeof(kTaIdKeys) / sizeof(kTaIdKeys[0]) == TAID::KEY_COUNT, "one table row per member");
} // namespace

const TAID* TAID::GetSingleton()
{
    // Never deleted, so references to its members stay valid during static destruction.
    static const TAID* const instance = new TAID;
    return instance;
}

const TAID::SKey* TAID::GetKeys()
{
    return kTaIdKeys;
}

TAID::TAID() : empty_identifier_ref(empty_identifier)
{
    // Registers the empty text under the value all ones.
    empty_identifier.Set("");
    for (const SKey& key : kTaIdKeys)
    {
        // Rows without a text leave their member as constructed.
        if (key.Text != nullptr)
            (this->*key.Member).Set(key.Text);
    }
}
