#include "files/TaScriptTreeSerializerSML.h"

#include "core/TaChunkPool.h"
#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaObjectArena.h"
#include "core/TaStringArena.h"
#include "core/TaStringPrimitives.h"
#include "core/TaSystem.h"
#include "files/TaCompressedFile.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaMemFileReader.h"
#include "platform/os/TaOsMemory.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The memory reader delivers numbers in the machine's byte order, which must
// be the file's (little-endian).
static_assert(std::endian::native == std::endian::little, "SML files are read on little-endian machines");

namespace
{

// Stored attribute types.
enum ETaSmlType : uint32_t
{
    e_sml_type_u64 = 1,
    e_sml_type_int = 2,
    e_sml_type_float = 3,
    e_sml_type_text = 4
};

// Images from this size on are loaded into huge-page chunks (see
// CTaObjectArena): their tree fills at least one.
constexpr uint64_t TA_SML_HUGE_PAGE_LOAD_MIN = 256 * 1024;
// The bytes of tree per byte of image at least, for most files: a level's
// tree takes two to three times its file (an attribute is 48 bytes, and a
// number stored in 4 bytes becomes a text again). The chunks for that much
// are made ready before the load, faulted in by one call; the arenas take
// any more one by one.
constexpr uint64_t TA_SML_TREE_BYTES_PER_IMAGE_BYTE = 2;

// The smallest records, used to check counts against the bytes that remain.
constexpr uint64_t TA_SML_MIN_ATTRIBUTE_BYTES = 8 + 4 + 1; // an empty text
constexpr uint64_t TA_SML_MIN_NODE_BYTES = 8 + 4 + 4;

// The stored type of a value text and, for numbers, the value.
ETaSmlType TaChooseSmlType(const TTaString<char>& value, int32_t& intValue, float& floatValue)
{
    const char* text = value.GetText();
    if (taIsFloat(text))
    {
        floatValue = static_cast<float>(taStringToDouble(text));
        // Beyond float range the number would come back as "inf": keep the text.
        return std::isfinite(floatValue) ? e_sml_type_float : e_sml_type_text;
    }
    if (taIsInt(text))
    {
        // Beyond 32 bits the number would wrap or saturate: keep the text.
        const char* end = text + value.GetLength();
        const std::from_chars_result result = std::from_chars(text, end, intValue);
        return result.ec == std::errc() && result.ptr == end ? e_sml_type_int : e_sml_type_text;
    }
    return e_sml_type_text;
}

// What one load shares between its records: the arena that holds the value
// texts of every attribute (one block per many texts instead of one heap
// buffer each; the texts keep their blocks alive, so the tree and any node
// taken out of it owe the arena nothing), and the identifiers already built,
// so that a name the file repeats is looked up in the identifier manager once.
// Nothing registers names while the records are read (the name table comes
// after them), so a remembered identifier is the one a new lookup would give.
struct STaSmlLoadState
{
    // Blocks from huge pages for a large file (see CTaStringArena).
    explicit STaSmlLoadState(bool large) : Texts(large) {}

    CTaStringArena Texts;

    struct SKnownIdentifier
    {
        uint64_t Value = 0;
        bool Known = false;
        CTaIdentifier Identifier;
    };
    // Direct-mapped on the low bits of the value (a CRC-64, evenly spread).
    static constexpr size_t KNOWN_COUNT = 256;
    SKnownIdentifier Known[KNOWN_COUNT];

    const CTaIdentifier& Identifier(uint64_t value)
    {
        SKnownIdentifier& slot = Known[value & (KNOWN_COUNT - 1)];
        if (!slot.Known || slot.Value != value)
        {
            slot.Identifier = CTaIdentifier(value);
            slot.Value = value;
            slot.Known = true;
        }
        return slot.Identifier;
    }
};

// Where a file's bytes are read to: a block of the load's object arena (from
// the top of the chunk its nodes fill, so that a small file's whole load
// shares one or two huge pages), else a large block of its own; a text
// longer than the window moves it into a larger block of its own.
struct STaSmlWindow
{
    char* Data = nullptr;
    size_t Size = 0;
    void* Chunk = nullptr;  // the arena chunk Data lies in; null: Own holds it
    CTaOsLargeBlock Own;

    STaSmlWindow() = default;
    STaSmlWindow(const STaSmlWindow&) = delete;
    STaSmlWindow& operator=(const STaSmlWindow&) = delete;
    ~STaSmlWindow() { CTaObjectArena::ReleaseBlock(Chunk); }

    // A window of `size` bytes in place of the one held, from the arena when
    // one is given; false when memory is exhausted (the one held stays).
    bool Allocate(size_t size, CTaObjectArena* arena)
    {
        void* chunk = nullptr;
        char* data = arena ? static_cast<char*>(arena->TakeBlock(size, chunk)) : nullptr;
        CTaOsLargeBlock own;
        if (!data)
        {
            if (!own.Allocate(size))
                return false;
            data = own.GetData();
        }
        CTaObjectArena::ReleaseBlock(Chunk);
        Own.Swap(own);
        Data = data;
        Size = size;
        Chunk = chunk;
        return true;
    }

    // Moves the window into a larger block of its own that starts with the
    // `count` bytes at `keep` (bytes of the window).
    bool Grow(size_t size, const void* keep, size_t count)
    {
        CTaOsLargeBlock larger;
        if (!larger.Allocate(size))
            return false;
        std::memcpy(larger.GetData(), keep, count);
        CTaObjectArena::ReleaseBlock(Chunk);
        Chunk = nullptr;
        Own.Swap(larger);
        Data = Own.GetData();
        Size = size;
        return true;
    }
};

// The bytes still to read, taken field by field (little-endian, as the
// machine's); every take checks what is left first. The image is either all
// in memory, or read from a file as the records need it, through a window
// refilled in place: a level's file of tens of megabytes then costs a window
// of a megabyte or two instead of fresh memory as large as the file (which a
// fresh process pays for page by page).
struct STaSmlCursor
{
    const uint8_t* At;
    int64_t Left;  // bytes of the image from At on
    int64_t Ready; // of those, the ones in memory at At
    CTaCompressedFileReader* Source = nullptr; // delivers the rest; null: all in memory
    STaSmlWindow* Window = nullptr;            // where the source's bytes go

    // A cursor over an image all in memory.
    STaSmlCursor(const uint8_t* at, int64_t left) : At(at), Left(left), Ready(left) {}

    template <class T>
    bool Take(T& value)
    {
        if (Left < static_cast<int64_t>(sizeof(T)) ||
            (Ready < static_cast<int64_t>(sizeof(T)) && !Refill(static_cast<int64_t>(sizeof(T)))))
            return false;
        std::memcpy(&value, At, sizeof(T));
        Skip(static_cast<int64_t>(sizeof(T)));
        return true;
    }

    // Steps over n ready bytes.
    void Skip(int64_t n)
    {
        At += n;
        Left -= n;
        Ready -= n;
    }

    // The length of the text at At, up to its NUL, which must lie within the
    // image; the NUL is then ready too.
    bool FindText(int32_t& length)
    {
        int64_t searched = 0;
        for (;;)
        {
            if (const void* nul = std::memchr(At + searched, 0, static_cast<size_t>(Ready - searched)))
            {
                length = static_cast<int32_t>(static_cast<const uint8_t*>(nul) - At);
                return true;
            }
            searched = Ready;
            if (Ready >= Left || !Refill(Ready + 1))
                return false;
        }
    }

    // At least n (<= Left) bytes ready: the ready ones moved to the window's
    // start (into a larger window when n does not fit), the rest of the
    // window filled from the source. False when the source cannot deliver.
    bool Refill(int64_t n)
    {
        if (!Source || n > Left)
            return false;
        if (static_cast<size_t>(n) > Window->Size)
        {
            const int64_t doubled = static_cast<int64_t>(Window->Size) * 2;
            if (!Window->Grow(static_cast<size_t>(std::min(Left, std::max(n, doubled))), At,
                              static_cast<size_t>(Ready)))
                return false;
        }
        else
            std::memmove(Window->Data, At, static_cast<size_t>(Ready));
        At = reinterpret_cast<const uint8_t*>(Window->Data);
        const int64_t wanted = std::min(Left, static_cast<int64_t>(Window->Size)) - Ready;
        if (wanted > 0)
        {
            if (Source->Read(Window->Data + Ready, static_cast<int>(wanted)) != wanted)
                return false;
            Ready += wanted;
        }
        return Ready >= n;
    }
};

// Adds an attribute whose value text is `length` bytes at text, kept in the
// load's arena (an equal value placed shortly before is shared), with the
// type the typed constructors give.
void TaAddSmlAttribute(STaSmlLoadState& state, CTaScriptTreeNode* node, const CTaIdentifier& name, const char* text,
                       int32_t length, CTaScriptTreeAttribute::EType type)
{
    node->AddAttribute(name, state.Texts.MakeShared(text, length), type);
}

// Reads one node record (identifier, counts and attributes) into node; the
// child count is returned for the caller to read the children.
bool TaReadSmlNodeRecord(STaSmlLoadState& state, STaSmlCursor& reader, CTaScriptTreeNode* node,
                         uint32_t& childCount)
{
    uint64_t identifier = 0;
    uint32_t attributeCount = 0;
    if (!reader.Take(identifier) || !reader.Take(attributeCount) || !reader.Take(childCount))
        return false;
    node->SetIdentifier(state.Identifier(identifier));

    if (attributeCount * TA_SML_MIN_ATTRIBUTE_BYTES > static_cast<uint64_t>(reader.Left))
        return false;
    node->ReserveAttributes(node->GetAttributeCount() + static_cast<int>(attributeCount));
    for (uint32_t i = 0; i < attributeCount; ++i)
    {
        uint64_t attributeIdentifier = 0;
        uint32_t type = 0;
        if (!reader.Take(attributeIdentifier) || !reader.Take(type))
            return false;
        const CTaIdentifier& name = state.Identifier(attributeIdentifier);
        switch (type)
        {
        case e_sml_type_u64:
        {
            uint64_t value = 0;
            if (!reader.Take(value))
                return false;
            node->AddAttribute(CTaScriptTreeAttribute(name, static_cast<unsigned long long>(value)));
            break;
        }
        case e_sml_type_int:
        {
            // The text of CTaScriptTreeAttribute(name, int).
            int32_t value = 0;
            if (!reader.Take(value))
                return false;
            char text[TA_INT_STRING_SIZE];
            const int32_t length = taIntToString(value, text);
            TaAddSmlAttribute(state, node, name, text, length, CTaScriptTreeAttribute::e_type_int);
            break;
        }
        case e_sml_type_float:
        {
            // The text of CTaScriptTreeAttribute(name, float).
            float value = 0.0f;
            if (!reader.Take(value))
                return false;
            char text[TA_FLOAT_STRING_SIZE];
            const int32_t length = taFloatToString(value, text);
            TaAddSmlAttribute(state, node, name, text, length, CTaScriptTreeAttribute::e_type_float);
            break;
        }
        case e_sml_type_text:
        {
            // Up to the first NUL, which must be within the image.
            int32_t length = 0;
            if (!reader.FindText(length))
                return false;
            TaAddSmlAttribute(state, node, name, reinterpret_cast<const char*>(reader.At), length,
                              CTaScriptTreeAttribute::e_type_string);
            reader.Skip(length + 1);
            break;
        }
        default:
            return false;
        }
    }

    if (childCount * TA_SML_MIN_NODE_BYTES > static_cast<uint64_t>(reader.Left))
        return false;
    node->ReserveChildren(node->GetChildCount() + static_cast<int>(childCount));
    return true;
}

// Reads one node record with its whole subtree into node. Iterative pre-order
// walk: each frame is a node whose children are still to be read. Nodes are
// attached as soon as they exist, so that a failed load is cleaned up by
// emptying the top node.
bool TaReadSmlRecords(STaSmlLoadState& state, STaSmlCursor& reader, CTaScriptTreeNode* node)
{
    struct SFrame
    {
        CTaScriptTreeNode* Node;
        uint32_t ChildrenLeft;
    };
    std::vector<SFrame> stack;
    uint32_t childCount = 0;
    if (!TaReadSmlNodeRecord(state, reader, node, childCount))
        return false;
    if (childCount > 0)
        stack.push_back(SFrame{node, childCount});
    while (!stack.empty())
    {
        SFrame& top = stack.back();
        if (top.ChildrenLeft == 0)
        {
            stack.pop_back();
            continue;
        }
        --top.ChildrenLeft;
        // The child sits one level below every node on the stack (the root is
        // level 1).
        if (stack.size() + 1 > static_cast<size_t>(TA_SCRIPT_TREE_MAX_DEPTH))
            return false;
        CTaScriptTreeNode* child = new CTaScriptTreeNode();
        top.Node->AddChild(child);
        if (!TaReadSmlNodeRecord(state, reader, child, childCount))
            return false;
        if (childCount > 0)
            stack.push_back(SFrame{child, childCount});
    }
    return true;
}

} // namespace

// Where the records go: the image in memory, or, while the file layer swaps
// every 32-bit word it writes, each field through its own write so that the
// swap acts on the fields as they are.
struct CTaScriptTreeSerializerSML::SSaveState
{
    bool BigEndian = false;
    CTaFile* Direct = nullptr;
    bool Failed = false;
    std::string Image;
    std::vector<CTaIdentifier> Names;
    std::unordered_set<uint64_t> Seen;

    void PutU32(uint32_t value)
    {
        if (BigEndian)
            TaSwapEndian(value);
        if (Direct)
        {
            Failed |= Direct->WriteU32(value) != e_file_system_error_none;
            return;
        }
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        Image.append(bytes, 4);
    }

    void PutU64(uint64_t value)
    {
        if (BigEndian)
            TaSwapEndian(value);
        if (Direct)
        {
            Failed |= Direct->WriteU64(value) != e_file_system_error_none;
            return;
        }
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = char(value >> (8 * i));
        Image.append(bytes, 8);
    }

    void PutText(const TTaString<char>& text)
    {
        if (Direct)
        {
            Failed |= Direct->WriteString(text) != e_file_system_error_none;
            return;
        }
        Image.append(text.GetText(), static_cast<size_t>(text.GetLength()) + 1); // with its NUL
    }

    void AddName(const CTaIdentifier& identifier)
    {
        if (Seen.insert(identifier.GetCrc64()).second)
            Names.push_back(identifier);
    }

    void PutNodeRecord(const CTaScriptTreeNode* node)
    {
        uint32_t children = 0;
        for (int i = 0; i < node->GetChildCount(); ++i)
            children += node->GetChild(i) ? 1 : 0;
        PutU64(node->GetIdentifier().GetCrc64());
        PutU32(static_cast<uint32_t>(node->GetAttributeCount()));
        PutU32(children);
        AddName(node->GetIdentifier());
        for (int i = 0; i < node->GetAttributeCount(); ++i)
        {
            const CTaScriptTreeAttribute& attribute = node->GetAttribute(i);
            PutU64(attribute.GetIdentifier().GetCrc64());
            AddName(attribute.GetIdentifier());
            int32_t intValue = 0;
            float floatValue = 0.0f;
            const ETaSmlType type = TaChooseSmlType(attribute.GetValue(), intValue, floatValue);
            PutU32(type);
            if (type == e_sml_type_float)
                PutU32(std::bit_cast<uint32_t>(floatValue));
            else if (type == e_sml_type_int)
                PutU32(static_cast<uint32_t>(intValue));
            else
                PutText(attribute.GetValue());
        }
    }
};

void CTaScriptTreeSerializerSML::RecursiveSave(SSaveState& state, const CTaScriptTreeNode* node) const
{
    // Pre-order with an explicit stack of (node, next child), so that the depth
    // of the tree costs heap rather than stack.
    std::vector<std::pair<const CTaScriptTreeNode*, int>> stack;
    state.PutNodeRecord(node);
    stack.emplace_back(node, 0);
    while (!stack.empty())
    {
        std::pair<const CTaScriptTreeNode*, int>& top = stack.back();
        if (top.second >= top.first->GetChildCount())
        {
            stack.pop_back();
            continue;
        }
        const CTaScriptTreeNode* child = top.first->GetChild(top.second++);
        if (!child)
            continue;
        state.PutNodeRecord(child);
        stack.emplace_back(child, 0);
    }
}

bool CTaScriptTreeSerializerSML::RecursiveSave(CTaFileHandle* handle, CTaScriptTreeNode* node,
                                               CTaArray<CTaIdentifier>& names, bool bigEndian)
{
    if (!handle || !node)
        return false;
    CTaFile file(handle); // does not close the caller's handle
    SSaveState state;
    state.BigEndian = bigEndian;
    for (const CTaIdentifier& name : names)
        state.AddName(name);
    const size_t known = state.Names.size();
    if (CTaFileSystemUnCached::GetSwapDWORDOnWrite())
        state.Direct = &file;
    RecursiveSave(state, node);
    bool written = !state.Failed;
    if (written && !state.Direct)
    {
        written = state.Image.size() <= 0x7FFFFFFFu;
        const int size = static_cast<int>(state.Image.size());
        written = written && file.Write(state.Image.data(), size) == size;
    }
    for (size_t i = known; i < state.Names.size(); ++i)
        names.Add(state.Names[i]);
    return written;
}

bool CTaScriptTreeSerializerSML::WriteTree(SSaveState& state, const CTaScriptTree& tree) const
{
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root)
        return false;
    RecursiveSave(state, root);
    state.PutU32(static_cast<uint32_t>(state.Names.size()));
    for (const CTaIdentifier& name : state.Names)
        state.PutText(name.DebugString());
    return !state.Failed;
}

bool CTaScriptTreeSerializerSML::SaveSmlToImage(const CTaScriptTree& tree, bool bigEndian,
                                                CTaArray<unsigned char>& image) const
{
    SSaveState state;
    state.BigEndian = bigEndian;
    if (!WriteTree(state, tree) || state.Image.size() > 0x7FFFFFFFu)
        return false;
    if (!image.SetCount(static_cast<int32_t>(state.Image.size())))
        return false;
    if (!state.Image.empty())
        std::memcpy(image.GetData(), state.Image.data(), state.Image.size());
    return true;
}

bool CTaScriptTreeSerializerSML::Save(CTaScriptTree& tree, const TTaString<char>& path, bool bigEndian)
{
    // A tree without a root has no file form: refuse before anything is
    // created, so that an existing file stays as it is.
    if (!tree.GetRootNode())
        return false;

    SSaveState state;
    state.BigEndian = bigEndian;
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
        return false;
    if (CTaFileSystemUnCached::GetSwapDWORDOnWrite())
        state.Direct = &file;
    bool written = WriteTree(state, tree);
    if (written && !state.Direct)
    {
        written = state.Image.size() <= 0x7FFFFFFFu;
        const int size = static_cast<int>(state.Image.size());
        written = written && file.Write(state.Image.data(), size) == size;
    }
    if (!written)
    {
        file.Discard();
        return false;
    }
    // The file layer renames the finished file over the target only now.
    return file.Close() == e_file_system_error_none;
}

bool CTaScriptTreeSerializerSML::RecursiveLoad(CTaMemFileReader& reader, CTaScriptTreeNode* node)
{
    STaSmlLoadState state(static_cast<uint64_t>(reader.GetBytesLeft()) >= TA_SML_HUGE_PAGE_LOAD_MIN);
    STaSmlCursor cursor(reader.GetCursor(), reader.GetBytesLeft());
    const bool loaded = TaReadSmlRecords(state, cursor, node);
    // The memory reader continues after the records (the name table).
    reader.Skip(static_cast<int>(reader.GetBytesLeft() - cursor.Left));
    return loaded;
}

namespace
{

// Where one load's memory comes from. A large image's nodes, attribute and
// child lists, texts and reading window are packed into huge pages (a first
// load in a fresh process otherwise spends most of its time in page faults):
// an object arena, with chunks for about the whole tree made ready at once,
// is current on the thread while the records are read. A small image's come
// from the heap as usual.
struct STaSmlLoadMemory
{
    CTaObjectArena Arena;
    bool Large = false;

    // An image of `size` bytes, read through a window of `windowBytes`.
    STaSmlLoadMemory(uint64_t size, uint64_t windowBytes) : Large(size >= TA_SML_HUGE_PAGE_LOAD_MIN)
    {
        if (Large)
            TaReserveChunks((size * TA_SML_TREE_BYTES_PER_IMAGE_BYTE + windowBytes + TA_CHUNK_SIZE - 1) /
                            TA_CHUNK_SIZE);
    }
    bool IsLarge() const { return Large; }
};

// Reads the records and the name table of the image at the cursor, the
// records into memory's arena: the root of the loaded tree, or null when the
// image is damaged (or its file cannot be read).
CTaScriptTreeNode* TaLoadSmlTree(STaSmlCursor& cursor, STaSmlLoadMemory& memory)
{
    const bool large = memory.IsLarge();
    // The first node of a process builds the shared identifier tables, and
    // the name table registers names in them: tables that outlive the tree
    // stay out of its arena.
    CTaScriptTreeNode* loaded = new CTaScriptTreeNode();
    std::optional<CTaObjectArena::CScope> inArena;
    if (large)
        inArena.emplace(memory.Arena);
    bool sound = false;
    {
        STaSmlLoadState state(large);
        sound = TaReadSmlRecords(state, cursor, loaded);
    }
    inArena.reset();

    // The name table registers the texts of the file's identifiers.
    uint32_t nameCount = 0;
    sound = sound && cursor.Take(nameCount) && nameCount <= static_cast<uint64_t>(cursor.Left);
    for (uint32_t i = 0; sound && i < nameCount; ++i)
    {
        int32_t length = 0;
        sound = cursor.FindText(length);
        if (sound)
        {
            const TTaString<char> name(reinterpret_cast<const char*>(cursor.At));
            CTaIdentifier registered(name);
            cursor.Skip(length + 1);
        }
    }
    if (!sound)
    {
        loaded->Empty();
        delete loaded;
        return nullptr;
    }
    return loaded;
}

// Puts a loaded root into the tree: as its root, or into the root it has
// (after what that holds already).
void TaPlaceSmlTree(CTaScriptTree& tree, CTaScriptTreeNode* loaded)
{
    CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root)
    {
        tree.SetRootNode(loaded);
        return;
    }
    root->SetIdentifier(loaded->GetIdentifier());
    root->ReserveAttributes(root->GetAttributeCount() + loaded->GetAttributeCount());
    for (int i = 0; i < loaded->GetAttributeCount(); ++i)
        root->AddAttribute(std::move(loaded->GetAttribute(i)));
    for (int i = 0; i < loaded->GetChildCount(); ++i)
        root->AddChild(loaded->GetChild(i));
    while (loaded->GetChildCount() > 0)
        loaded->RemoveChild(loaded->GetChildCount() - 1);
    delete loaded;
}

// The bytes a window holds at most to begin with (it grows for a longer text).
constexpr int64_t TA_SML_WINDOW_SIZE = int64_t(1) << 20;

} // namespace

bool CTaScriptTreeSerializerSML::LoadSmlImage(CTaScriptTree& tree, const void* data, uint64_t size)
{
    if (size > 0x7FFFFFFFu || (!data && size > 0))
        return false;
    STaSmlCursor cursor(static_cast<const uint8_t*>(data), static_cast<int64_t>(size));
    CTaScriptTreeNode* loaded = nullptr;
    {
        STaSmlLoadMemory memory(size, 0);
        loaded = TaLoadSmlTree(cursor, memory);
    }
    if (!loaded)
        return false;
    TaPlaceSmlTree(tree, loaded);
    return true;
}

bool CTaScriptTreeSerializerSML::LoadSmlFromMemory(CTaScriptTree& tree, void* data, unsigned int size)
{
    return LoadSmlImage(tree, data, size);
}

bool CTaScriptTreeSerializerSML::LoadSmlFromFileHandle(CTaScriptTree& tree, CTaFileHandle* handle)
{
    if (!handle)
        return false;
    CTaFile file(handle);
    {
        int size = 0;
        CTaCompressedFileReader reader(&file, size);
        if (reader.HasFailed() || size < 0)
            return false;
        if (!reader.IsCompressed())
        {
            // A plain file is read as the records need it (its size is bytes
            // that exist, so the counts it bounds are sound).
            const int64_t windowBytes = std::min<int64_t>(size, TA_SML_WINDOW_SIZE);
            CTaScriptTreeNode* loaded = nullptr;
            bool sound = false;
            {
                STaSmlLoadMemory memory(static_cast<uint64_t>(size), static_cast<uint64_t>(windowBytes));
                STaSmlWindow window;
                if (!window.Allocate(static_cast<size_t>(windowBytes), memory.IsLarge() ? &memory.Arena : nullptr))
                    return false;
                STaSmlCursor cursor(reinterpret_cast<const uint8_t*>(window.Data), size);
                cursor.Ready = 0;
                cursor.Source = &reader;
                cursor.Window = &window;
                loaded = TaLoadSmlTree(cursor, memory);
                // Whatever follows the name table is read too: the file must
                // be whole, as when it is read at once.
                sound = loaded != nullptr;
                while (sound && cursor.Left > 0)
                {
                    cursor.Skip(cursor.Ready);
                    sound = cursor.Left == 0 ||
                            cursor.Refill(std::min(cursor.Left, static_cast<int64_t>(window.Size)));
                }
                sound = sound && reader.Finish();
            }
            if (!sound)
            {
                if (loaded)
                {
                    loaded->Empty();
                    delete loaded;
                }
                return false;
            }
            TaPlaceSmlTree(tree, loaded);
            return true;
        }
    }
    // A compressed file's size is only its header's promise until the data
    // delivers it: read whole first, so that no count is trusted before.
    CTaOsLargeBlock image;
    int size = 0;
    if (!file.ReadEntireFile(image, size))
        return false;
    return LoadSmlImage(tree, image.GetData(), static_cast<uint64_t>(size));
}

bool CTaScriptTreeSerializerSML::Load(CTaScriptTree& tree, const TTaString<char>& path)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, true) !=
        e_file_system_error_none)
        return false;
    const bool loaded = LoadSmlFromFileHandle(tree, handle);
    CTaFileSystemUnCached::Close(handle);
    return loaded;
}
