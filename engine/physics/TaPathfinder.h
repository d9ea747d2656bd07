// CTaPathfinderInstance and CTaPathfinderManager: A* searches over the
// navigation graph of one navigation mesh, from the triangle holding the start
// to the triangle holding the goal, giving a polyline through the midpoints of
// the edges crossed (not smoothed).
//
// A search runs as a job on the manager's worker; the engine starts no worker
// threads, so the job runs at once and the path is ready when ComputePath
// returns. Searches share the manager's open and closed lists and the graph's
// per-node fields: they must not overlap. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "math/TaVector2.h"
#include "physics/TaGraph.h"
#include "physics/TaRVO.h"
#include "physics/TaSteeringBehavior.h"

#include <vector>

class CTaFileHandle;

class CTaPathfinderInstance
{
public:
    CTaPathfinderInstance();
    virtual ~CTaPathfinderInstance();

    // Starts a search on mesh index `mesh` of navigation-mesh pool index
    // `pool`. A mesh the manager does not hold, or one without a graph, gives
    // the straight path [start, goal] at once.
    void ComputePath(CTaVector2 start, CTaVector2 goal, float radius, int pool, int mesh);
    // True when the path is valid (no search pending).
    bool TestPath() const { return m_done == 1; }
    // Copies the path into out when it is valid.
    bool CheckPath(CTaArray<CTaVector2>& out) const;

    void SetIntialPosition(const CTaVector2& position) { m_start = position; }
    const CTaVector2& GetInitialPosition() const { return m_start; }
    void SetFinalPosition(const CTaVector2& position) { m_goal = position; }
    const CTaVector2& GetFinalPosition() const { return m_goal; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetRadius() const { return m_radius; }
    void SetNavigationMesh(int mesh) { m_navigationMesh = mesh; }
    int GetNavigationMesh() const { return m_navigationMesh; }

    // Frees the path's storage.
    void Release();

private:
    friend class CTaPathfinderManager;
    CTaArray<CTaVector2>& GetPath() { return m_path; }

    CTaUnorderedArray<CTaGraphNode*> m_aOpenUnused;   // kept empty
    CTaUnorderedArray<CTaGraphNode*> m_aClosedUnused; // kept empty
    CTaGraph* m_pGraph = nullptr;                     // not owned
    int32_t m_done = 1;
    CTaVector2 m_start;
    CTaVector2 m_goal;
    CTaArray<CTaVector2> m_path;
    float m_radius = 0.0f;
    int32_t m_navigationMesh = 0;
};

class CTaPathfinderManager : public CTaSingleton<CTaPathfinderManager>
{
    friend class CTaSingleton<CTaPathfinderManager>;
    friend class CTaPathfinderInstance;

public:
    virtual ~CTaPathfinderManager();

    // Worker id from the worker manager, current pool "global".
    void Initialize();
    // Re-sizes the shared search lists to the largest graph.
    void Create();
    // Builds the graph of every mesh of the current pool, then re-sizes.
    void Build();
    // Writes one graph block per mesh of the current pool, in pool order
    // (the navigation-mesh file). False at the first failure.
    bool Save(CTaFileHandle* handle);
    // Reads one graph block per mesh of the pool, in pool order. True at once
    // when the pool does not exist. The graphs are replaced only when every
    // block was read.
    bool Load(const CTaIdentifier& pool, CTaFileHandle* handle);
    // Nothing: called every frame.
    void Update() {}
    // Frees the shared search lists.
    void Release();

    CTaRVO& GetRVO() { return m_rvo; }
    CTaSteeringBehavior& GetSteeringBehavior() { return m_steering; }
    int GetIdWorker() const { return m_workerId; }
    const CTaIdentifier& GetCurrentPoolId() const { return m_currentPool; }
    void SetCurrentPoolId(const CTaIdentifier& pool) { m_currentPool = pool; }
    // The shared search lists (their capacity is the largest graph's node
    // count once sized).
    const CTaUnorderedArray<CTaGraphNode*>& GetOpenList() const { return m_aOpen; }
    const CTaUnorderedArray<CTaGraphNode*>& GetClosedList() const { return m_aClosed; }

private:
    CTaPathfinderManager();

    // The worker job: one A* search for the instance given as user data.
    static void SearchJob(void* instance);
    void Search(CTaPathfinderInstance& instance);
    // Search's loop over the graph's search records (see CTaGraph).
    void SearchRecords(CTaPathfinderInstance& instance, const CTaGraph::SSearchRecord* records, int startIndex,
                       const CTaGraphNode* goalNode);
    // Exactly n slots in each shared list, both empty, and n marks.
    void ResizeLists(int n);
    // Room for n marks and a fresh stamp for one search; false when the
    // marks cannot be had.
    bool PrepareMarks(int n);
    void Mark(const CTaGraph& graph, const CTaGraphNode* node, uint32_t mark);

    // The open list's choice without walking it: a four-way heap over the
    // list's slots keyed on (F, slot), so that the top is the node a walk of
    // the list would pick (smallest F, the earliest slot on a tie). It
    // follows the list's own removal, which moves the last entry into the
    // freed slot.
    // The key packs both in one integer, so that the heap compares once: the
    // high word is F's bits made to order as the floats do (-0 counted as 0),
    // the low word the slot.
    using SOpenKey = uint64_t;
    static SOpenKey MakeKey(float f, int32_t slot);
    static int32_t SlotOf(SOpenKey key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
    static SOpenKey WithSlot(SOpenKey key, int32_t slot)
    {
        return (key & ~static_cast<uint64_t>(UINT32_MAX)) | static_cast<uint32_t>(slot);
    }
    // index: the node's mark index (-1: none; found in the list itself); f:
    // the node's F.
    void OpenPush(CTaGraphNode* node, int index, float f);
    // The node of slot at the top, taken out of the list and the heap; index
    // receives the mark index it was pushed with.
    CTaGraphNode* OpenPop(int& index);
    // The node's F has dropped.
    void OpenLowered(CTaGraphNode* node, int index, float f);
    void HeapUp(int32_t at);
    void HeapDown(int32_t at);
    void HeapPlace(int32_t at, const SOpenKey& key)
    {
        m_aHeap[static_cast<size_t>(at)] = key;
        m_aHeapAt[static_cast<size_t>(SlotOf(key))] = at;
    }

    CTaIdentifier m_currentPool;
    int32_t m_workerId = -1;
    CTaUnorderedArray<CTaGraphNode*> m_aOpen;
    CTaUnorderedArray<CTaGraphNode*> m_aClosed;
    // Open and closed membership by node index, so that neither list is
    // scanned to learn it: a node is open in the current search when its
    // mark is the stamp, closed when it is the stamp + 1. The stamp grows by
    // 2 per search; the marks are zeroed when it would wrap.
    CTaArray<uint32_t> m_aMarks;
    uint32_t m_stamp = 0;
    std::vector<SOpenKey> m_aHeap;
    std::vector<int32_t> m_aHeapAt;   // by open-list slot: its heap position
    std::vector<int32_t> m_aSlotOf;   // by node mark index: its open-list slot
    std::vector<int32_t> m_aOpenIndex; // by open-list slot: its node's mark index (-1: none)
    std::vector<float> m_aG;          // by node index: G, in a search over records
    CTaSteeringBehavior m_steering;
    CTaRVO m_rvo;
};
