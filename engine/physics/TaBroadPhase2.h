// CTaBroadPhase2<T, N>: a uniform grid over a rectangle of the x/y plane that
// finds nearby objects. N × N equal cells each list the objects whose centre
// falls in them and that are small against a cell (size < half the smaller
// cell side); one overflow list takes every other object -- too large,
// outside the rectangle, or any object at all when the cell side is 0 or not
// finite (a degenerate rectangle has no usable cells). A query returns the
// objects of every cell a box touches, widened by half a cell, then the whole
// overflow list; the caller tests the candidates exactly.
//
// The grid lists pointers (T is a pointer type) and owns nothing. An object
// added twice with different sizes is listed twice and returned twice.
// Cells are stored column by column: cell (cx, cy) is m_aCells[cx * N + cy].
//
// Binary form (Serialize), every value a 4-byte little-endian word through
// the serializer: version 1, N, min.x, min.y, max.x, max.y, cell width, cell
// height, then per cell (cx outer, cy inner) a count and that many indexes
// into the caller's lookup array (-1 for an object not in it). The overflow
// list is not stored. Size: 32 + 4 N² + 4 × (listed entries) bytes.
//
// Main thread only; nothing allocates except list growth.
#pragma once

#include "core/TaArray.h"
#include "core/TaLog.h"
#include "files/TaSerialLoader.h"
#include "files/TaSerializer.h"
#include "math/TaVector2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

template <class T, int N>
class CTaBroadPhase2
{
public:
    static_assert(N > 0, "a grid has at least one cell per side");
    static constexpr int32_t VERSION = 1;

    CTaBroadPhase2() : m_min(0.0f, 0.0f), m_max(0.0f, 0.0f), m_cellSize(0.0f, 0.0f) {}
    CTaBroadPhase2(const CTaBroadPhase2&) = default;
    CTaBroadPhase2& operator=(const CTaBroadPhase2&) = default;
    ~CTaBroadPhase2() = default;

    static constexpr int GetGridSize() { return N; }

    // The rectangle and the cell size (max - min) / N; the lists are kept.
    void SetBounds(const CTaVector2& min, const CTaVector2& max)
    {
        m_min = min;
        m_max = max;
        m_cellSize = CTaVector2((max.x - min.x) / N, (max.y - min.y) / N);
    }
    const CTaVector2& GetMin() const { return m_min; }
    const CTaVector2& GetMax() const { return m_max; }
    const CTaVector2& GetCellSize() const { return m_cellSize; }
    void SetMin(const CTaVector2& min) { m_min = min; }
    void SetMax(const CTaVector2& max) { m_max = max; }
    void SetCellSize(const CTaVector2& size) { m_cellSize = size; }

    // No bound check: 0 <= cx, cy < N.
    const CTaArray<T>& GetCell(int cx, int cy) const { return m_aCells[cx * N + cy]; }
    const CTaArray<T>& GetOverflow() const { return m_aOverflow; }

    // A number that changes whenever a list may have changed (taken from one
    // counter shared by every grid of this type, so two grids hold the same
    // number only when one is a copy of the other): a caller keeping
    // something derived from the lists knows by it when that is stale.
    uint64_t GetChangeStamp() const { return m_changeStamp; }

    // Every list emptied; the rectangle stays.
    void Clear()
    {
        Changed();
        for (CTaArray<T>& cell : m_aCells)
            cell.SetCount(0);
        m_aOverflow.SetCount(0);
    }

    // Files the object: its cell when small and inside, else the overflow
    // list (appended; no duplicate check).
    void AddObject(const CTaVector2& centre, float size, const T& object)
    {
        Changed();
        ListFor(centre, size).Add(object);
    }

    // One occurrence out of the list that centre and size select (the last
    // element moves into its place); an object not found changes nothing.
    void RemoveObject(const CTaVector2& centre, float size, const T& object)
    {
        Changed();
        RemoveFrom(ListFor(centre, size), object);
    }

    // Every occurrence out of every cell and the overflow list, wherever the
    // object was filed (it may have moved since); for objects being destroyed.
    void RemoveObjectEverywhere(const T& object)
    {
        Changed();
        for (CTaArray<T>& cell : m_aCells)
            RemoveAll(cell, object);
        RemoveAll(m_aOverflow, object);
    }

    // Re-files a moved object (see the source for the two cases).
    void MoveObject(const CTaVector2& oldCentre, const CTaVector2& newCentre, float size, const T& object)
    {
        Changed();
        int oldX = 0, oldY = 0, newX = 0, newY = 0;
        const bool oldInside = CellOf(oldCentre, oldX, oldY);
        const bool newInside = CellOf(newCentre, newX, newY);
        const bool small = IsSmall(size);
        // 1. The same cell: listed once where it belongs.
        if (oldInside == newInside && oldX == newX && oldY == newY)
        {
            CTaArray<T>& list = small && newInside ? m_aCells[newX * N + newY] : m_aOverflow;
            if (list.Find(object) < 0)
                list.Add(object);
            return;
        }
        // 2. Out of the old list, into the new one.
        RemoveFrom(small && oldInside ? m_aCells[oldX * N + oldY] : m_aOverflow, object);
        (small && newInside ? m_aCells[newX * N + newY] : m_aOverflow).Add(object);
    }

    // The cells a query of the box spanned by a and b visits: columns
    // firstX .. lastX, rows firstY .. lastY (empty when last < first).
    void GetCellRange(const CTaVector2& a, const CTaVector2& b, int& firstX, int& lastX, int& firstY,
                      int& lastY) const
    {
        firstX = firstY = 0;
        lastX = lastY = -1;
        if (HasCells())
        {
            Range(a.x, b.x, m_min.x, m_cellSize.x, firstX, lastX);
            Range(a.y, b.y, m_min.y, m_cellSize.y, firstY, lastY);
        }
    }

    // Appends to out (not cleared) the objects of every cell the box spanned
    // by a and b (any order), widened by half a cell, touches -- columns
    // outer, rows inner, each cell in list order -- then the overflow list.
    void GetObjectArray(const CTaVector2& a, const CTaVector2& b, CTaArray<T>& out) const
    {
        int firstX, lastX, firstY, lastY;
        GetCellRange(a, b, firstX, lastX, firstY, lastY);
        // Only the cells that hold something are visited (a wide box over a
        // sparse grid touches many empty ones); a column's rows are
        // consecutive cells, visited in the same order.
        UpdateOccupied();
        for (int cx = firstX; cx <= lastX; ++cx)
        {
            for (int at = NextOccupied(cx * N + firstY, cx * N + lastY); at >= 0;
                 at = NextOccupied(at + 1, cx * N + lastY))
            {
                const CTaArray<T>& cell = m_aCells[at];
                for (int32_t i = 0; i < cell.GetCount(); ++i)
                    out.Add(cell[i]);
            }
        }
        for (int32_t i = 0; i < m_aOverflow.GetCount(); ++i)
            out.Add(m_aOverflow[i]);
    }

    // The last object of GetObjectArray(a, b) that pred accepts, or a
    // value-initialised T when none does: the same answer as walking that
    // array forward and keeping the last match, found by walking it backward
    // (overflow list first) and stopping at the first match, without a copy.
    template <class Pred>
    T FindLast(const CTaVector2& a, const CTaVector2& b, Pred pred) const
    {
        for (int32_t i = m_aOverflow.GetCount() - 1; i >= 0; --i)
        {
            if (pred(m_aOverflow[i]))
                return m_aOverflow[i];
        }
        return FindLastInCells(a, b, pred);
    }

    // The same over the cells only, for a caller that searched the overflow
    // list its own way and found nothing there.
    template <class Pred>
    T FindLastInCells(const CTaVector2& a, const CTaVector2& b, Pred pred) const
    {
        int firstX, lastX, firstY, lastY;
        GetCellRange(a, b, firstX, lastX, firstY, lastY);
        for (int cx = lastX; cx >= firstX; --cx)
        {
            for (int cy = lastY; cy >= firstY; --cy)
            {
                const CTaArray<T>& cell = m_aCells[cx * N + cy];
                for (int32_t i = cell.GetCount() - 1; i >= 0; --i)
                {
                    if (pred(cell[i]))
                        return cell[i];
                }
            }
        }
        return T();
    }

    // Reads (with a CTaSerialLoader) or writes (with a sizer or saver) the
    // binary form. lookup turns pointers into indexes when writing and back
    // when reading. Reading expects a fresh grid; it fails, logging why, on
    // another version or size, and fails on a count larger than the bytes
    // left or an index outside the lookup array. True when every value
    // passed.
    bool Serialize(ITaSerializer& serializer, const CTaArray<T>& lookup)
    {
        Changed();
        CTaSerialLoader* loader = dynamic_cast<CTaSerialLoader*>(&serializer);
        int32_t version = VERSION;
        if (!serializer.Serialize(version))
            return false;
        if (loader && version != VERSION)
        {
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_FILES, 0,
                  "CTaBroadPhase2UC::Serialize() - wrong version number, excepted: %d, found: %d", VERSION, version);
            return false;
        }
        int32_t size = N;
        if (!serializer.Serialize(size))
            return false;
        if (loader && size != N)
        {
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_FILES, 0, "CTaBroadPhase2UC::Serialize() - wrong size, excepted: %d, found: %d",
                  N, size);
            return false;
        }
        bool ok = true;
        for (float* value : {&m_min.x, &m_min.y, &m_max.x, &m_max.y, &m_cellSize.x, &m_cellSize.y})
            ok = serializer.Serialize(*value) && ok;
        if (!ok)
            return false;
        // Where each object stands in lookup (its first slot), found once
        // rather than by a search per cell entry.
        std::unordered_map<T, int32_t> indexOf;
        if (!loader)
        {
            indexOf.reserve(static_cast<size_t>(lookup.GetCount()));
            for (int32_t i = 0; i < lookup.GetCount(); ++i)
                indexOf.emplace(lookup[i], i);
        }
        for (CTaArray<T>& cell : m_aCells)
        {
            int32_t count = cell.GetCount();
            if (!serializer.Serialize(count))
                return false;
            if (!loader)
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const auto found = indexOf.find(cell[i]);
                    int32_t index = found == indexOf.end() ? -1 : found->second;
                    if (!serializer.Serialize(index))
                        return false;
                }
                continue;
            }
            // A count is trusted only as far as its indexes can be there.
            if (count < 0 || static_cast<unsigned long>(count) > loader->getFlow() / 4)
                return false;
            cell.SetCount(0);
            for (int32_t i = 0; i < count; ++i)
            {
                int32_t index = -1;
                if (!serializer.Serialize(index) || index < 0 || index >= lookup.GetCount())
                    return false;
                cell.Add(lookup[index]);
            }
        }
        return true;
    }

private:
    static inline uint64_t s_lastChangeStamp = 0;
    void Changed() { m_changeStamp = ++s_lastChangeStamp; }

    // One bit per cell, set when the cell lists something; made again from
    // the cells when the change stamp has moved since.
    static constexpr int OCCUPIED_WORDS = (N * N + 63) / 64;
    void UpdateOccupied() const
    {
        if (m_occupiedStamp == m_changeStamp)
            return;
        for (uint64_t& word : m_occupied)
            word = 0;
        for (int i = 0; i < N * N; ++i)
        {
            if (m_aCells[i].GetCount() > 0)
                m_occupied[i / 64] |= uint64_t{1} << (i % 64);
        }
        m_occupiedStamp = m_changeStamp;
    }
    // The first occupied cell index in from .. to (inclusive); -1 when none.
    int NextOccupied(int from, int to) const
    {
        while (from <= to)
        {
            const uint64_t word = m_occupied[from / 64] >> (from % 64);
            if (word != 0)
            {
                const int at = from + __builtin_ctzll(word);
                return at <= to ? at : -1;
            }
            from = (from / 64 + 1) * 64;
        }
        return -1;
    }

    // A usable cell side on both axes: positive and finite.
    bool HasCells() const
    {
        return m_cellSize.x > 0.0f && m_cellSize.y > 0.0f && std::isfinite(m_cellSize.x) &&
               std::isfinite(m_cellSize.y);
    }
    bool IsSmall(float size) const { return HasCells() && size < 0.5f * std::min(m_cellSize.x, m_cellSize.y); }
    // The cell of a point, truncated toward zero; false outside the grid (and
    // for any point when there are no usable cells).
    bool CellOf(const CTaVector2& p, int& cx, int& cy) const
    {
        cx = cy = 0;
        if (!HasCells())
            return false;
        const float fx = (p.x - m_min.x) / m_cellSize.x;
        const float fy = (p.y - m_min.y) / m_cellSize.y;
        // Out of int range (or NaN): outside; truncation happens only on
        // values that fit.
        if (!(fx > -1.0f && fx < static_cast<float>(N)) || !(fy > -1.0f && fy < static_cast<float>(N)))
            return false;
        cx = static_cast<int>(fx);
        cy = static_cast<int>(fy);
        return cx >= 0 && cx <= N - 1 && cy >= 0 && cy <= N - 1;
    }
    CTaArray<T>& ListFor(const CTaVector2& centre, float size)
    {
        int cx = 0, cy = 0;
        if (IsSmall(size) && CellOf(centre, cx, cy))
            return m_aCells[cx * N + cy];
        return m_aOverflow;
    }
    static void RemoveFrom(CTaArray<T>& list, const T& object)
    {
        const int32_t at = list.Find(object);
        if (at < 0)
            return;
        list[at] = list[list.GetCount() - 1];
        list.SetCount(list.GetCount() - 1);
    }
    static void RemoveAll(CTaArray<T>& list, const T& object)
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (!(list[i] == object))
                list[kept++] = list[i];
        list.SetCount(kept);
    }
    // The index range of one axis: (lo - 0.5) and (hi + 0.5) in cell units,
    // truncated toward zero, clamped to 0 .. N - 1 (empty when the box lies
    // wholly outside).
    static void Range(float a, float b, float min, float cell, int& first, int& last)
    {
        const float lo = (std::min(a, b) - min) / cell - 0.5f;
        const float hi = (std::max(a, b) - min) / cell + 0.5f;
        if (!(hi > -1.0f) || !(lo < static_cast<float>(N)) || std::isnan(lo) || std::isnan(hi))
        {
            first = 0;
            last = -1;
            return;
        }
        first = lo <= 0.0f ? 0 : static_cast<int>(lo);
        last = hi >= static_cast<float>(N - 1) ? N - 1 : static_cast<int>(hi);
    }

    CTaVector2 m_min;
    CTaVector2 m_max;
    CTaVector2 m_cellSize;
    CTaArray<T> m_aCells[N * N];
    CTaArray<T> m_aOverflow;
    uint64_t m_changeStamp = 0; // 0: never changed
    mutable uint64_t m_occupied[OCCUPIED_WORDS] = {};
    mutable uint64_t m_occupiedStamp = UINT64_MAX; // the stamp m_occupied was made for
};
