// TaFBXSceneImporter.h -- CTaFBXSceneImporter, which reads one FBX file into a
// CTaFBXScene, with its status (CTaFBXStatus) and the file's animation takes
// (STaFBXTakeInfo).
//
// Use: Create, Initialize(path), query the version and the takes, Import(scene),
// Destroy. Initialize checks the file's header and reads the file through
// assimp (pivots kept, no post-processing); Import builds the scene from that.
// The importer keeps assimp's scene until it is destroyed or initialised
// again, so Import can run more than once; for a mesh the layer's copy costs
// about as much again (32 bytes per corner for positions, as much per normal).
//
// What a file can and cannot bring back through this reader:
// - Version: Initialize reads the header's version itself (binary files: the
//   32-bit little-endian number at byte 23; ASCII files: "FBXVersion: <n>");
//   7400 is 7.4.0. Files older than 7.1 fail with e_fbx_status_invalid_file_version;
//   newer versions than the layer's own 7.4.0 are read. A damaged header (a
//   binary signature with wrong bytes, an ASCII file without its version)
//   fails Initialize with e_fbx_status_invalid_file and a text saying why.
// - Passwords: encrypted files cannot be opened; Import fails with the reader's
//   own error text and status e_fbx_status_failure. The password properties of
//   the settings are never used, so e_fbx_status_password_error is not given
//   by this importer (callers' prompts are tested with an importer double).
// - Node chains: the reader splits a node with pivots, offsets or geometric
//   transforms into a chain of helper nodes named "<node>_$AssimpFbx$_<step>".
//   Each chain is folded back into its node: the plain steps make the local
//   transform, the geometric steps the geometric transform; the inverse
//   geometric steps under the node are dropped (children never see the
//   geometric transform). No helper node reaches the scene.
// - Attributes: a node with geometry gets a mesh (named after the mesh), a
//   camera or light node a camera or light (named after the node). The reader
//   does not say which nodes are skeleton bones: a node is a skeleton node when
//   a skin cluster links it or one of its ancestors, and it is no Null (the
//   file's "IsNull" mark), mesh, camera or light. A Null gets a null attribute.
//   NURBS, patches, markers and the like give no attribute.
// - Inherit types are ignored: every child inherits its parent's full
//   transform.
// - Geometry, materials, textures and clusters: see CTaFBXMesh,
//   CTaFBXSurfaceMaterial and CTaFBXCluster. Transforms, positions and weights
//   pass through single precision.
// - Animation: read with empty-curve optimisation off (a curve with one key
//   still animates its channel); each animation becomes a stack with one
//   layer whose curves and channels are described in TaFBXAnimation.h. Each
//   folded node keeps its chain of steps, so that a helper channel can replace
//   its step when the node is evaluated at a time.
// - Takes: one per animation the reader gives, in its order; the first is the
//   active one. Each is selected for import, with its name as import name, an
//   empty description, a local and reference time span from 0 to its length
//   and a relative import offset of 0.
#pragma once

#include "TaFBXScene/TaFBXObject.h"

#include <memory>
#include <string>
#include <vector>

class CTaFBXIOSettings;
class CTaFBXManager;
class CTaFBXScene;

// Status codes; the values are fixed (callers test 5 and 6).
enum ETaFBXStatusCode : int32_t
{
    e_fbx_status_success = 0,
    e_fbx_status_failure = 1,
    e_fbx_status_insufficient_memory = 2,
    e_fbx_status_invalid_parameter = 3,
    e_fbx_status_index_out_of_range = 4,
    e_fbx_status_password_error = 5,
    e_fbx_status_invalid_file_version = 6,
    e_fbx_status_invalid_file = 7,
};

class CTaFBXStatus
{
public:
    ETaFBXStatusCode GetCode() const { return m_code; }
    // "" on success.
    const char* GetErrorString() const { return m_text.c_str(); }
    bool Error() const { return m_code != e_fbx_status_success; }
    void Set(ETaFBXStatusCode code, const char* text)
    {
        m_code = code;
        m_text = text ? text : "";
    }
    void Clear() { Set(e_fbx_status_success, ""); }

private:
    ETaFBXStatusCode m_code = e_fbx_status_success;
    std::string m_text;
};

enum ETaFBXTimeOffsetType : int32_t
{
    e_fbx_time_offset_relative = 0,
    e_fbx_time_offset_absolute = 1,
};

struct STaFBXTakeInfo
{
    std::string Name;
    std::string Description;
    std::string ImportName;
    bool Select = true;
    STaFBXTimeSpan LocalTimeSpan;
    STaFBXTimeSpan ReferenceTimeSpan;
    CTaFBXTime ImportOffset;
    ETaFBXTimeOffsetType ImportOffsetType = e_fbx_time_offset_relative;
};

// What the header of a file says (TaFBXReadFileHeader).
struct STaFBXFileHeader
{
    bool Binary = false;
    // 7400 for 7.4.0; 0 when unknown.
    int Version = 0;
};

// Reads the header of the file at `path` (engine spelling or system path).
// True with the header when it is an FBX header; false with a reason in
// `error` for a missing or unreadable file, a damaged binary signature or an
// ASCII file without "FBXVersion".
bool TaFBXReadFileHeader(const char* path, STaFBXFileHeader& header, std::string& error);
// Reads the header from bytes (the file's first bytes; ASCII files need the
// whole header extension, the first 64 KiB are always enough in practice).
bool TaFBXParseFileHeader(const unsigned char* bytes, size_t size, STaFBXFileHeader& header, std::string& error);

class CTaFBXSceneImporter : public CTaFBXObject
{
public:
    // The manager's importer factory's product when one is set, else a reader
    // of files. Null without a manager.
    static CTaFBXSceneImporter* Create(CTaFBXManager* manager, const char* name);
    // Deletes the importer (through its manager).
    void Destroy();

    // Opens the file: checks its header and version and reads it. fileFormat -1
    // detects the format (the only one supported is FBX, binary or ASCII);
    // settings may be null. False with the status set on failure; a file that
    // passes the header but cannot be parsed passes Initialize and fails Import.
    virtual bool Initialize(const char* path, int fileFormat = -1, CTaFBXIOSettings* settings = nullptr);
    // Version of the file given to Initialize (0.0.0 before it or when unknown).
    virtual void GetFileVersion(int& major, int& minor, int& revision) const;
    // True once Initialize accepted an FBX file.
    virtual bool IsFBX() const { return m_isFBX; }
    virtual int GetAnimStackCount() const { return static_cast<int>(m_takes.size()); }
    // "" when the file has no take.
    virtual const char* GetActiveAnimStackName() const;
    // Null outside [0, GetAnimStackCount()).
    virtual const STaFBXTakeInfo* GetTakeInfo(int index) const;
    // Replaces the scene's contents by the file's. False with the status set
    // when Initialize did not succeed or the file could not be parsed.
    virtual bool Import(CTaFBXScene* scene);

    const CTaFBXStatus& GetStatus() const { return m_status; }
    CTaFBXStatus& GetStatus() { return m_status; }
    CTaFBXManager* GetFbxManager() const { return m_pManager; }
    CTaFBXIOSettings* GetIOSettings() const { return m_pSettings; }

    ~CTaFBXSceneImporter() override;

protected:
    // For importer doubles: register the object with the manager's Adopt.
    CTaFBXSceneImporter(CTaFBXManager* manager, const char* name);

    CTaFBXStatus m_status;
    bool m_isFBX = false;
    int m_fileVersion = 0;
    std::vector<STaFBXTakeInfo> m_takes;
    CTaFBXIOSettings* m_pSettings = nullptr;

private:
    struct SReader;

    CTaFBXManager* m_pManager;
    std::unique_ptr<SReader> m_pReader;
};
