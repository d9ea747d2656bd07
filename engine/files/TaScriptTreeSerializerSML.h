// CTaScriptTreeSerializerSML: the binary form of script trees, in which
// compiled content reaches the engine (levels, prefabs, data sets, input
// actions, sound metadata, stats, string tables...).
//
// Format (no header, magic or version). Numbers are little-endian, or every
// number byte-reversed for big-endian targets; texts are never swapped.
//   node record:      u64 identifier value, u32 attribute count,
//                     u32 child count, the attribute records, the child node
//                     records (so the file is a pre-order walk of the tree)
//   attribute record: u64 identifier value, u32 type, then by type
//                     1: u64   2: s32   3: IEEE f32   4: text bytes and a NUL
//   name table:       after the root record: u32 count, then each distinct
//                     identifier of the file once, in order of first use
//                     (node before its attributes before its children), as
//                     its registered name (or "CRC<16 hex digits>" when the
//                     identifier manager knows none) and a NUL.
// The writer stores a value text that taIsFloat accepts as a float (type 3),
// else one that taIsInt accepts and that fits 32 bits as an int (type 2),
// else the text (type 4); a float text beyond float range also stays text.
//
// Loading reads the whole file into memory (compressed files arrive
// decompressed) and walks the bytes without recursion. Every count and length
// is checked against the bytes that remain before anything is allocated;
// truncated data, unknown types, a missing name table or nesting deeper than
// TA_SCRIPT_TREE_MAX_DEPTH make the load fail and leave the tree as it was.
// Saving builds the file image in memory and writes it through the file
// layer, which replaces the target only once everything was written.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "files/TaFileHandle.h"
#include "files/TaScriptTree.h"

#include <cstdint>

class CTaMemFileReader;

class CTaScriptTreeSerializerSML
{
public:
    CTaScriptTreeSerializerSML() = default;
    CTaScriptTreeSerializerSML(const CTaScriptTreeSerializerSML&) = default;
    CTaScriptTreeSerializerSML& operator=(const CTaScriptTreeSerializerSML&) = default;
    virtual ~CTaScriptTreeSerializerSML() = default;

    // The SML serializer answers false to all four.
    virtual bool SupportLoad() const { return false; }
    virtual bool SupportSave() const { return false; }
    virtual bool SupportParse() const { return false; }
    virtual bool SupportDump() const { return false; }

    // Opens the path (registered big files first, then the disk) and loads it.
    virtual bool Load(CTaScriptTree& tree, const TTaString<char>& path);
    // Reads the whole open file (decompressed when compressed) and loads it;
    // the handle stays open. The file's root record fills the tree's root
    // (created with the empty name when there is none): its identifier is
    // replaced, its attributes and children are appended after any it had.
    // False for damaged data; the tree is then unchanged.
    virtual bool LoadSmlFromFileHandle(CTaScriptTree& tree, CTaFileHandle* handle);
    // The same over the caller's bytes, which are neither copied nor changed.
    virtual bool LoadSmlFromMemory(CTaScriptTree& tree, void* data, unsigned int size);
    // There is no text form: false, the tree untouched.
    virtual bool Parse(CTaScriptTree& tree, const TTaString<char>& text) { return false; }
    // Writes the tree to path (little-endian, or big-endian for bigEndian).
    // False, with any previous file left whole, when the tree has no root or
    // the file could not be written completely.
    virtual bool Save(CTaScriptTree& tree, const TTaString<char>& path, bool bigEndian);
    // There is no text form: false.
    virtual bool Dump(CTaScriptTree& tree, TTaString<char>& text) { return false; }

    // The bytes Save writes, in memory. False when the tree has no root.
    bool SaveSmlToImage(const CTaScriptTree& tree, bool bigEndian, CTaArray<unsigned char>& image) const;

protected:
    struct SSaveState;

    // Reads one node record with its whole subtree at the reader's cursor into
    // node (identifier replaced, attributes and children appended).
    bool RecursiveLoad(CTaMemFileReader& reader, CTaScriptTreeNode* node);
    // Appends the records of node and its subtree, and their names.
    void RecursiveSave(SSaveState& state, const CTaScriptTreeNode* node) const;
    // Writes the records of node and its subtree through an open handle (byte
    // order as Save's) and appends to names each identifier they use that it
    // does not hold yet, in order of first use; the name table is the
    // caller's to write. False for a null handle or node, or a failed write.
    bool RecursiveSave(CTaFileHandle* handle, CTaScriptTreeNode* node, CTaArray<CTaIdentifier>& names,
                       bool bigEndian);
    // The root record and the name table of the tree, written to state.
    bool WriteTree(SSaveState& state, const CTaScriptTree& tree) const;
    // Loads a whole image into tree; the tree changes only when all of it is
    // sound.
    bool LoadSmlImage(CTaScriptTree& tree, const void* data, uint64_t size);
};
