#include "physics/TaPathfinder.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaWorkerManager.h"
#include "physics/TaGraph.h"
#include "physics/TaNavigationMesh.h"

#include <algorithm>
#include <cstring>

namespace
{
// The slot of node among from's neighbours; -1 when from does not list it.
int NeighborSlot(const CTaGraphNode& from, const CTaGraphNode* node)
{
    for (int i = 0; i < from.GetNeighborsCount(); ++i)
    {
        if (from.GetNeighbor(i) == node)
            return i;
    }
    return -1;
}

// A node's mark is used only when its id names its own slot in the graph;
// a graph read from a damaged file may hold other ids, and those nodes are
// looked up in the lists themselves.
int MarkIndex(const CTaGraph& graph, const CTaGraphNode* node)
{
    const int id = node->GetId();
    return id >= 0 && id < graph.GetCountNode() && graph.GetNode(id) == node ? id : -1;
}

void SetStraightPath(CTaArray<CTaVector2>& path, const CTaVector2& start, const CTaVector2& goal)
{
    path.SetCount(0);
    path.Add(start);
    path.Add(goal);
}

// Goal, then the portal each node was entered through, walking back to the
// start; reversed into [start, portals, goal].
void SetFoundPath(CTaArray<CTaVector2>& path, const CTaVector2& start, const CTaVector2& goal,
                  const CTaGraphNode* goalNode)
{
    path.SetCount(0);
    path.Add(goal);
    for (const CTaGraphNode* node = goalNode; node->getCameFrom() != -1; node = node->GetNeighbor(node->getCameFrom()))
        path.Add(node->GetPortal(node->getCameFrom()));
    path.Add(start);
    const int32_t count = path.GetCount();
    for (int32_t i = 0; i < count / 2; ++i)
    {
        const CTaVector2 swap = path[i];
        path[i] = path[count - 1 - i];
        path[count - 1 - i] = swap;
    }
}

// A node reached by a better way: where it came from and its costs; its F.
float Improve(CTaGraphNode* node, int back, float g, float h)
{
    const float f = h + g;
    node->SetCameFrom(back);
    node->SetG(g);
    node->SetH(h);
    node->SetF(f);
    return f;
}
} // namespace

// ---------------------------------------------------------------------------
// CTaPathfinderInstance

CTaPathfinderInstance::CTaPathfinderInstance() : m_start(0.0f, 0.0f), m_goal(0.0f, 0.0f)
{
}

CTaPathfinderInstance::~CTaPathfinderInstance()
{
    m_aOpenUnused.Deallocate();
    m_aClosedUnused.Deallocate();
}

void CTaPathfinderInstance::ComputePath(CTaVector2 start, CTaVector2 goal, float radius, int pool, int mesh)
{
    // Controllers start with mesh -1, and a pool or mesh index may outlive a
    // level's meshes: anything the manager does not hold, or a mesh whose
    // graph is not built or loaded yet, walks straight to the goal.
    const CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    CTaGraph* graph = nullptr;
    if (pool >= 0 && pool < meshes->GetPoolCount() && mesh >= 0 && mesh < meshes->GetObjectCount(pool))
        graph = static_cast<CTaNavigationMesh*>(meshes->GetObjectA(pool, mesh))->GetGraph();
    if (!graph)
    {
        m_done = 0;
        SetStraightPath(m_path, start, goal);
        m_done = 1;
        return;
    }

    m_start = start;
    m_goal = goal;
    m_radius = radius;
    m_pGraph = graph;
    m_path.SetCount(0);
    m_done = 0;
    CTaPathfinderManager* manager = CTaPathfinderManager::GetInstance();
    CTaWorkerManager::GetInstance()->AddJobToWorker(manager->GetIdWorker(), &CTaPathfinderManager::SearchJob, this,
                                                    TA_WORKER_UNIT_UNTAGGED);
}

bool CTaPathfinderInstance::CheckPath(CTaArray<CTaVector2>& out) const
{
    if (m_done != 1)
        return false;
    out = m_path;
    return true;
}

void CTaPathfinderInstance::Release()
{
    m_path.Deallocate();
}

// ---------------------------------------------------------------------------
// CTaPathfinderManager

CTaPathfinderManager::CTaPathfinderManager() : m_rvo(CTaRVO::RVO_TYPE_LOW)
{
}

CTaPathfinderManager::~CTaPathfinderManager()
{
    Release();
}

void CTaPathfinderManager::Initialize()
{
    // The last worker is kept for searches; with no workers this is -1, which
    // makes the worker manager run every search at once on the caller.
    m_workerId = static_cast<int32_t>(CTaWorkerManager::GetInstance()->GetWorkerCount()) - 1;
    m_currentPool = TAID::GetSingleton()->global;
}

void CTaPathfinderManager::Create()
{
    ResizeLists(CTaNavigationMeshManager::GetInstance()->ComputeTotalNodeCount());
}

void CTaPathfinderManager::Build()
{
    CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    const int32_t pool = meshes->FindPoolIndex(m_currentPool);
    if (pool >= 0)
    {
        for (int32_t i = 0; i < meshes->GetObjectCount(pool); ++i)
            static_cast<CTaNavigationMesh*>(meshes->GetObjectA(pool, i))->BuildGraph();
    }
    Create();
}

void CTaPathfinderManager::Release()
{
    m_aOpen.Deallocate();
    m_aClosed.Deallocate();
    m_aMarks.Deallocate();
    m_stamp = 0;
    std::vector<SOpenKey>().swap(m_aHeap);
    std::vector<int32_t>().swap(m_aHeapAt);
    std::vector<int32_t>().swap(m_aSlotOf);
    std::vector<int32_t>().swap(m_aOpenIndex);
    std::vector<float>().swap(m_aG);
}

void CTaPathfinderManager::ResizeLists(int n)
{
    // A failed allocation leaves a list without storage; the search then
    // tries again for its own graph and walks straight when that fails too.
    m_aMarks.Deallocate();
    m_stamp = 0;
    if (!m_aOpen.Allocate(n) || !m_aClosed.Allocate(n) || !PrepareMarks(n))
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Path finder: no memory for search lists of %d nodes", n);
}

bool CTaPathfinderManager::PrepareMarks(int n)
{
    if (m_aMarks.GetCount() < n)
    {
        if (!m_aMarks.SetCount(n))
            return false;
        m_stamp = UINT32_MAX; // zeroes every mark below
    }
    if (m_stamp >= UINT32_MAX - 3)
    {
        for (uint32_t& mark : m_aMarks)
            mark = 0;
        m_stamp = 0;
    }
    m_stamp += 2;
    return true;
}

void CTaPathfinderManager::Mark(const CTaGraph& graph, const CTaGraphNode* node, uint32_t mark)
{
    const int index = MarkIndex(graph, node);
    if (index >= 0)
        m_aMarks[index] = mark;
}

CTaPathfinderManager::SOpenKey CTaPathfinderManager::MakeKey(float f, int32_t slot)
{
    const float value = f + 0.0f; // -0 becomes 0, which compares equal to it
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(slot);
}

void CTaPathfinderManager::HeapUp(int32_t at)
{
    const SOpenKey key = m_aHeap[static_cast<size_t>(at)];
    while (at > 0)
    {
        const int32_t parent = (at - 1) / 4;
        if (!(key < m_aHeap[static_cast<size_t>(parent)]))
            break;
        HeapPlace(at, m_aHeap[static_cast<size_t>(parent)]);
        at = parent;
    }
    HeapPlace(at, key);
}

void CTaPathfinderManager::HeapDown(int32_t at)
{
    const int32_t count = static_cast<int32_t>(m_aHeap.size());
    const SOpenKey key = m_aHeap[static_cast<size_t>(at)];
    for (;;)
    {
        const int32_t first = 4 * at + 1;
        if (first >= count)
            break;
        int32_t child = first;
        if (first + 4 <= count)
        {
            // All four children: the smallest by two pairs, without branches
            // (keys are unique, so no tie needs settling).
            const SOpenKey* k = &m_aHeap[static_cast<size_t>(first)];
            const int32_t low = k[1] < k[0] ? 1 : 0;
            const int32_t high = k[3] < k[2] ? 3 : 2;
            child = first + (k[high] < k[low] ? high : low);
        }
        else
        {
            for (int32_t c = first + 1; c < count; ++c)
            {
                if (m_aHeap[static_cast<size_t>(c)] < m_aHeap[static_cast<size_t>(child)])
                    child = c;
            }
        }
        if (!(m_aHeap[static_cast<size_t>(child)] < key))
            break;
        HeapPlace(at, m_aHeap[static_cast<size_t>(child)]);
        at = child;
    }
    HeapPlace(at, key);
}

void CTaPathfinderManager::OpenPush(CTaGraphNode* node, int index, float f)
{
    const int32_t slot = m_aOpen.GetCount();
    m_aOpen.Add(node);
    m_aOpenIndex[static_cast<size_t>(slot)] = index;
    if (index >= 0)
        m_aSlotOf[static_cast<size_t>(index)] = slot;
    m_aHeap.push_back(MakeKey(f, slot));
    HeapUp(static_cast<int32_t>(m_aHeap.size()) - 1);
}

CTaGraphNode* CTaPathfinderManager::OpenPop(int& index)
{
    const int32_t slot = SlotOf(m_aHeap[0]);
    index = m_aOpenIndex[static_cast<size_t>(slot)];
    const SOpenKey last = m_aHeap.back();
    m_aHeap.pop_back();
    if (!m_aHeap.empty())
    {
        HeapPlace(0, last);
        HeapDown(0);
    }
    CTaGraphNode* node = m_aOpen[slot];
    // The list's removal moves its last entry into the slot: that entry's key
    // gets the smaller slot.
    const int32_t lastSlot = m_aOpen.GetCount() - 1;
    m_aOpen.Remove(slot);
    if (lastSlot != slot)
    {
        const int32_t at = m_aHeapAt[static_cast<size_t>(lastSlot)];
        m_aHeap[static_cast<size_t>(at)] = WithSlot(m_aHeap[static_cast<size_t>(at)], slot);
        m_aHeapAt[static_cast<size_t>(slot)] = at;
        const int moved = m_aOpenIndex[static_cast<size_t>(lastSlot)];
        m_aOpenIndex[static_cast<size_t>(slot)] = moved;
        if (moved >= 0)
            m_aSlotOf[static_cast<size_t>(moved)] = slot;
        HeapUp(at);
    }
    return node;
}

void CTaPathfinderManager::OpenLowered(CTaGraphNode* node, int index, float f)
{
    const int32_t slot = index >= 0 ? m_aSlotOf[static_cast<size_t>(index)] : m_aOpen.Find(node);
    const int32_t at = m_aHeapAt[static_cast<size_t>(slot)];
    m_aHeap[static_cast<size_t>(at)] = MakeKey(f, slot);
    HeapUp(at);
}

void CTaPathfinderManager::SearchJob(void* instance)
{
    GetInstance()->Search(*static_cast<CTaPathfinderInstance*>(instance));
}

// A* from the node holding the start to the node holding the goal. Costs are
// distances between node centres; the estimate is the distance from a node's
// centre to the goal. The open list gives the node of smallest F (the
// earliest entry wins a tie), through a heap over its slots; the goal is
// accepted as soon as it is reached or improved as a neighbour. Every node
// enters the open list at most once and leaves it for the closed list, so
// both hold at most the graph's node count. Membership is read from the
// per-node marks, not by scanning the lists.
void CTaPathfinderManager::Search(CTaPathfinderInstance& instance)
{
    const CTaGraph& graph = *instance.m_pGraph;
    const CTaVector2 start = instance.m_start;
    const CTaVector2 goal = instance.m_goal;
    const float radius = instance.m_radius;
    CTaArray<CTaVector2>& path = instance.m_path;

    CTaGraphNode* startNode = graph.FindNodeAt(start);
    CTaGraphNode* goalNode = graph.FindNodeAt(goal);
    if (!startNode || !goalNode)
    {
        SetStraightPath(path, start, goal);
        instance.m_done = 1;
        return;
    }
    if (startNode == goalNode)
    {
        path.SetCount(0);
        path.Add(goal);
        instance.m_done = 1;
        return;
    }

    // The lists are sized for the largest graph at the last Build, Load or
    // Create; a graph built since (the editor triangulating) may be larger.
    const int32_t nodeCount = graph.GetCountNode();
    if ((m_aOpen.GetCapacity() < nodeCount && !m_aOpen.Allocate(nodeCount)) ||
        (m_aClosed.GetCapacity() < nodeCount && !m_aClosed.Allocate(nodeCount)) || !PrepareMarks(nodeCount))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Path finder: no memory for search lists of %d nodes", nodeCount);
        SetStraightPath(path, start, goal);
        instance.m_done = 1;
        return;
    }

    m_aOpen.Empty();
    m_aClosed.Empty();
    m_aHeap.clear();
    if (m_aHeapAt.size() < static_cast<size_t>(nodeCount))
    {
        m_aHeapAt.resize(static_cast<size_t>(nodeCount));
        m_aSlotOf.resize(static_cast<size_t>(nodeCount));
        m_aOpenIndex.resize(static_cast<size_t>(nodeCount));
    }
    const float startEstimate = start.Distance(goal);
    startNode->SetCameFrom(-1);
    startNode->SetG(0.0f);
    startNode->SetH(startEstimate);
    startNode->SetF(startEstimate);
    goalNode->SetCameFrom(-1);
    OpenPush(startNode, MarkIndex(graph, startNode), startNode->GetF());
    Mark(graph, startNode, m_stamp);

    if (const CTaGraph::SSearchRecord* records = graph.GetSearchRecords())
    {
        SearchRecords(instance, records, MarkIndex(graph, startNode), goalNode);
        return;
    }
    while (m_aOpen.GetCount() > 0)
    {
        int index = -1;
        CTaGraphNode* current = OpenPop(index);
        m_aClosed.Add(current);
        if (index >= 0)
            m_aMarks[index] = m_stamp + 1;

        for (int k = 0; k < current->GetNeighborsCount(); ++k)
        {
            CTaGraphNode* next = current->GetNeighbor(k);
            // A corridor no wider than the agent is refused (-1: no limit).
            if (next->GetMaxSize() != -1.0f && radius >= next->GetMaxSize())
                continue;
            const int index = MarkIndex(graph, next);
            const uint32_t mark = index >= 0 ? m_aMarks[index] : 0;
            if (index >= 0 ? mark == m_stamp + 1 : m_aClosed.Find(next) >= 0)
                continue;
            // The way back goes through next's own list; a link listed on
            // one side only cannot be walked back, so it is not taken.
            const int back = NeighborSlot(*next, current);
            if (back < 0)
                continue;
            const float g = current->GetCenter().Distance(next->GetCenter()) + current->GetG();
            const bool open = index >= 0 ? mark == m_stamp : m_aOpen.Find(next) >= 0;
            if (open && !(g < next->GetG()))
                continue;
            Improve(next, back, g, next->GetCenter().Distance(goal));
            if (open)
                OpenLowered(next, index, next->GetF());
            else
            {
                OpenPush(next, index, next->GetF());
                if (index >= 0)
                    m_aMarks[index] = m_stamp;
            }

            if (next == goalNode)
            {
                SetFoundPath(path, start, goal, goalNode);
                instance.m_done = 1;
                return;
            }
        }
    }

    // Nothing wide enough joins the two nodes.
    SetStraightPath(path, start, goal);
    instance.m_done = 1;
}

// The same search over the graph's search records (every node's id names its
// slot, so a node's index is its id and its mark index): each step reads the
// records of the node and of its neighbours rather than the nodes, and keeps
// G by index beside the node's own. The nodes still receive came-from, G, H
// and F exactly as above, and the lists and the heap see the same calls in
// the same order, so the path is the same.
void CTaPathfinderManager::SearchRecords(CTaPathfinderInstance& instance, const CTaGraph::SSearchRecord* records,
                                         int startIndex, const CTaGraphNode* goalNode)
{
    const CTaGraph& graph = *instance.m_pGraph;
    const CTaVector2 goal = instance.m_goal;
    const float radius = instance.m_radius;
    const size_t nodeCount = static_cast<size_t>(graph.GetCountNode());
    if (m_aG.size() < nodeCount)
        m_aG.resize(nodeCount);
    m_aG[static_cast<size_t>(startIndex)] = 0.0f;
    const uint32_t closed = m_stamp + 1;

    while (m_aOpen.GetCount() > 0)
    {
        int32_t at = 0;
        CTaGraphNode* current = OpenPop(at);
        m_aClosed.Add(current);
        m_aMarks[at] = closed;
        const CTaGraph::SSearchRecord& record = records[at];
        const float currentG = m_aG[static_cast<size_t>(at)];

        for (int k = 0; k < record.count; ++k)
        {
            const int32_t index = record.neighbours[k];
            const CTaGraph::SSearchRecord& next = records[index];
            // A corridor no wider than the agent is refused (-1: no limit).
            if (next.maxSize != -1.0f && radius >= next.maxSize)
                continue;
            const uint32_t mark = m_aMarks[index];
            if (mark == closed)
                continue;
            const int back = record.backs[k];
            if (back < 0)
                continue;
            const float g = record.costs[k] + currentG;
            const bool open = mark == m_stamp;
            if (open && !(g < m_aG[static_cast<size_t>(index)]))
                continue;
            m_aG[static_cast<size_t>(index)] = g;
            CTaGraphNode* node = graph.GetNode(index);
            const float f = Improve(node, back, g, next.centre.Distance(goal));
            if (open)
                OpenLowered(node, index, f);
            else
            {
                OpenPush(node, index, f);
                m_aMarks[index] = m_stamp;
            }

            if (node == goalNode)
            {
                SetFoundPath(instance.m_path, instance.m_start, goal, goalNode);
                instance.m_done = 1;
                return;
            }
        }
    }

    // Nothing wide enough joins the two nodes.
    SetStraightPath(instance.m_path, instance.m_start, goal);
    instance.m_done = 1;
}
