// Broad-phase grids: where objects are filed, how moves re-file them, what a
// query returns (checked against a brute-force model), the binary form, bad
// binary input, degenerate rectangles, and the scene's grid manager.
#include "core/TaId.h"
#include "files/TaSerialLoader.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"
#include "physics/TaBroadPhase2.h"
#include "physics/TaBroadPhase2Manager.h"
#include "scene/TaLayerObject.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace
{
using ta_test_support::LogCatcher;
// 32 by 32 cells; the helpers below that take a cell count must be given the same 32.
typedef CTaBroadPhase2<int*, 32> CGrid32;

// Objects are addresses in one array, so indexes print well.
int g_objects[64];
int* Obj(int i)
{
    return &g_objects[i];
}

// With cells of 10 the point (15, 25) lies in cell (1, 2), and objects of size 5 or more, half a
// cell, go to the overflow list.
CGrid32 MakeGrid()
{
    CGrid32 grid;
    grid.SetBounds(CTaVector2(0, 0), CTaVector2(320, 320)); // cells of 10
    return grid;
}

// Where an object is listed: (cx, cy), or (-1, -1) for the overflow list,
// and how often in total.
struct SPlace
{
    // -2 means found nowhere, which keeps it apart from the -1 of the overflow list.
    int cx = -2, cy = -2, count = 0;
};
// Searches every cell and the overflow list by pointer, without using the grid's own lookup. n
// must be the grid's cell count per axis. If the object is listed more than once, the place is the
// last one found, and count gives the mistake away.
template <class G>
SPlace Where(const G& grid, int* object, int n)
{
    SPlace place;
    for (int cx = 0; cx < n; ++cx)
        for (int cy = 0; cy < n; ++cy)
            for (int32_t i = 0; i < grid.GetCell(cx, cy).GetCount(); ++i)
                if (grid.GetCell(cx, cy)[i] == object)
                {
                    place.cx = cx;
                    place.cy = cy;
                    ++place.count;
                }
    for (int32_t i = 0; i < grid.GetOverflow().GetCount(); ++i)
        if (grid.GetOverflow()[i] == object)
        {
            place.cx = place.cy = -1;
            ++place.count;
        }
    return place;
}

// Each row adds one object to a new grid, moves it if asked, and says where it must then be
// listed.
TEST(BroadPhase2, FilingAndMovingAsOneTable)
{
    struct SCase
    {
        const char* what;
        CTaVector2 centre;
        float size;
        // after an optional move to `to` (when moved is set)
        bool moved;
        CTaVector2 to;
        int cx, cy, count;
    };
    // The column is x / 10, truncated towards zero. So -5 gives -0.5 and column 0, -15 gives -1.5
    // and -1, which is outside, and 325 gives 32, one past the last column 31. Objects outside the
    // grid go to the overflow list.
    const SCase cases[] = {
        {"small, in its cell", CTaVector2(15, 25), 4, false, {}, 1, 2, 1},
        {"size 5 is not below half a cell", CTaVector2(15, 25), 5, false, {}, -1, -1, 1},
        {"x -5 truncates to column 0", CTaVector2(-5, 25), 4, false, {}, 0, 2, 1},
        {"x -15 is outside", CTaVector2(-15, 25), 4, false, {}, -1, -1, 1},
        {"beyond max", CTaVector2(325, 25), 1, false, {}, -1, -1, 1},
        {"move within a cell lists once", CTaVector2(15, 25), 4, true, CTaVector2(16, 26), 1, 2, 1},
        {"move to another cell", CTaVector2(15, 25), 4, true, CTaVector2(105, 5), 10, 0, 1},
        {"move out of the grid", CTaVector2(15, 25), 4, true, CTaVector2(-50, 5), -1, -1, 1},
        {"move into the grid", CTaVector2(-50, 5), 4, true, CTaVector2(35, 45), 3, 4, 1},
        {"large object moved stays in overflow once", CTaVector2(15, 25), 8, true, CTaVector2(200, 200), -1, -1, 1},
    };
    for (const SCase& c : cases)
    {
        CGrid32 grid = MakeGrid();
        grid.AddObject(c.centre, c.size, Obj(0));
        // The old centre is passed along with the new one, because the grid finds the old listing
        // from it.
        if (c.moved)
            grid.MoveObject(c.centre, c.to, c.size, Obj(0));
        const SPlace place = Where(grid, Obj(0), 32);
        EXPECT_EQ(place.cx, c.cx) << c.what;
        EXPECT_EQ(place.cy, c.cy) << c.what;
        // A count of 2 would mean that a move left the old listing behind, 0 that it lost the
        // object.
        EXPECT_EQ(place.count, c.count) << c.what;
    }
}

// The grid does not search everywhere for an object: the caller must give the centre and size it
// was filed with, or the object stays listed.
TEST(BroadPhase2, RemoveLooksOnlyWhereCentreAndSizeSay)
{
    CGrid32 grid = MakeGrid();
    grid.AddObject(CTaVector2(15, 25), 4, Obj(0));
    grid.AddObject(CTaVector2(15, 25), 4, Obj(1));
    grid.AddObject(CTaVector2(15, 25), 4, Obj(2));
    // Size 6 is over half a cell, so the overflow list is searched, while the object sits in cell
    // (1, 2) and stays there.
    grid.RemoveObject(CTaVector2(15, 25), 6, Obj(0)); // wrong size: overflow searched
    EXPECT_EQ(Where(grid, Obj(0), 32).count, 1);
    grid.RemoveObject(CTaVector2(15, 25), 4, Obj(0));
    EXPECT_EQ(Where(grid, Obj(0), 32).count, 0);
    // The last element moved into the gap.
    ASSERT_EQ(grid.GetCell(1, 2).GetCount(), 2);
    // The cell held objects 0, 1, 2. Removing the first puts object 2 in its slot, so the order
    // becomes 2, 1: removal does not keep the order of a cell.
    EXPECT_EQ(grid.GetCell(1, 2)[0], Obj(2));
    grid.RemoveObject(CTaVector2(15, 25), 4, Obj(9)); // absent: nothing
    EXPECT_EQ(grid.GetCell(1, 2).GetCount(), 2);
}

TEST(BroadPhase2, QueryVisitsTheWidenedCellsThenTheOverflow)
{
    CGrid32 grid = MakeGrid();
    // One small object per cell of the corner 3 × 3 block, one large.
    for (int cx = 0; cx < 3; ++cx)
        for (int cy = 0; cy < 3; ++cy)
            grid.AddObject(CTaVector2(cx * 10 + 5.0f, cy * 10 + 5.0f), 1, Obj(cx * 3 + cy));
    // The centre lies in cell (0, 0), but the size of 100 sends it to the overflow list, so every
    // query below returns it.
    grid.AddObject(CTaVector2(5, 5), 100, Obj(20));

    CTaArray<int*> out;
    // The corners are given in reverse order on purpose. The box runs from 12 to 13, in cells 1.2
    // to 1.3, widened by half a cell to 0.7 and 1.8, which truncates to cells 0 and 1 on both
    // axes.
    grid.GetObjectArray(CTaVector2(13, 13), CTaVector2(12, 12), out);
    // Columns 0..1 outer, rows 0..1 inner, then the overflow.
    const std::vector<int*> expected = {Obj(0), Obj(1), Obj(3), Obj(4), Obj(20)};
    // Object numbers are cx * 3 + cy, so the four cells visited hold 0, 1, 3 and 4.
    EXPECT_EQ(std::vector<int*>(out.GetData(), out.GetData() + out.GetCount()), expected);

    out.SetCount(0);
    // 400 / 10 - 0.5 = 39.5 is beyond the last column, so no cell is visited and the overflow list
    // alone answers.
    grid.GetObjectArray(CTaVector2(400, 5), CTaVector2(500, 50), out);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], Obj(20));
    // Not cleared first.
    grid.GetObjectArray(CTaVector2(400, 5), CTaVector2(500, 50), out);
    // The second query appends to the first result, so the large object is in the array twice.
    // Callers that reuse an array have to empty it themselves.
    EXPECT_EQ(out.GetCount(), 2);
}

// Without a usable cell size no cell can be computed, and the grid has to keep working as a plain
// list.
TEST(BroadPhase2, DegenerateRectangleFilesEverythingInTheOverflow)
{
    // Cell sides of 0 (one straight wall, a flat graph), infinite and NaN.
    const std::pair<CTaVector2, CTaVector2> rectangles[] = {
        {CTaVector2(0, 0), CTaVector2(0, 0)},
        {CTaVector2(0, 5), CTaVector2(100, 5)},
        {CTaVector2(0, 0), CTaVector2(std::numeric_limits<float>::infinity(), 10)},
        {CTaVector2(0, 0), CTaVector2(std::numeric_limits<float>::quiet_NaN(), 10)},
    };
    for (const auto& [min, max] : rectangles)
    {
        CGrid32 grid;
        grid.SetBounds(min, max);
        // Size 0 would fit any usable cell, so landing in the overflow list is due to the
        // rectangle and not to the object.
        grid.AddObject(CTaVector2(0, 5), 0, Obj(0));
        grid.AddObject(CTaVector2(50, 5), 0, Obj(1));
        // The move goes from overflow to overflow and must not list the object a second time.
        grid.MoveObject(CTaVector2(50, 5), CTaVector2(60, 5), 0, Obj(1));
        EXPECT_EQ(grid.GetOverflow().GetCount(), 2);
        CTaArray<int*> out;
        grid.GetObjectArray(CTaVector2(0, 0), CTaVector2(1, 1), out);
        // Object 1 is far from the query box but is returned too, because the overflow list is not
        // filtered by position.
        EXPECT_EQ(out.GetCount(), 2);
        grid.RemoveObject(CTaVector2(0, 5), 0, Obj(0));
        EXPECT_EQ(grid.GetOverflow().GetCount(), 1);
    }
    // A fresh grid (all zero) too.
    CGrid32 fresh;
    // SetBounds was not called on this one.
    fresh.AddObject(CTaVector2(1, 1), 0, Obj(0));
    EXPECT_EQ(fresh.GetOverflow().GetCount(), 1);
}

TEST(BroadPhase2, QueriesFindEveryObjectTheModelFinds)
{
    // A seeded sequence of adds, removes and moves against a plain list; every
    // query must return each object whose box meets the query box.
    struct SModel
    {
        CTaVector2 centre;
        float size;
    };
    // A fixed seed makes a failing step come back on the next run with the same standard library.
    std::mt19937 random(20261217u);
    // Reaches 40 beyond the grid on each side, so objects are also filed, moved and searched
    // outside it.
    std::uniform_real_distribution<float> position(-40.0f, 360.0f);
    // Sizes lie on both sides of the limit of 5, so cells and overflow list are both in use.
    std::uniform_real_distribution<float> size(0.0f, 12.0f);
    CGrid32 grid = MakeGrid();
    std::map<int, SModel> model;
    for (int step = 0; step < 4000; ++step)
    {
        const int id = static_cast<int>(random() % 64);
        const int action = static_cast<int>(random() % 4);
        auto found = model.find(id);
        // An object is added only when the model lacks it, and removed or moved only when the
        // model has it. A draw that does not fit falls through to the query at the end.
        if (action == 0 && found == model.end())
        {
            SModel m{CTaVector2(position(random), position(random)), size(random)};
            grid.AddObject(m.centre, m.size, Obj(id));
            model[id] = m;
        }
        else if (action == 1 && found != model.end())
        {
            grid.RemoveObject(found->second.centre, found->second.size, Obj(id));
            model.erase(found);
        }
        else if (action == 2 && found != model.end())
        {
            // Small steps and long jumps.
            const CTaVector2 to = random() % 2 ? CTaVector2(found->second.centre.x + size(random) - 6.0f,
                                                            found->second.centre.y + size(random) - 6.0f)
                                               : CTaVector2(position(random), position(random));
            // The grid needs the old centre, so the model is updated after the call.
            grid.MoveObject(found->second.centre, to, found->second.size, Obj(id));
            found->second.centre = to;
        }
        else
        {
            const CTaVector2 a(position(random), position(random));
            // The offset lies between -18 and 18 on each axis, so b can be on either side of a;
            // the model sorts the corners below.
            const CTaVector2 b(a.x + size(random) * 3.0f - 18.0f, a.y + size(random) * 3.0f - 18.0f);
            CTaArray<int*> out;
            grid.GetObjectArray(a, b, out);
            const float loX = std::min(a.x, b.x), hiX = std::max(a.x, b.x);
            const float loY = std::min(a.y, b.y), hiY = std::max(a.y, b.y);
            for (const auto& [object, m] : model)
            {
                // Boxes that just touch count as meeting. The check goes one way: the grid may
                // return further objects, but must not miss one of these.
                const bool meets = m.centre.x + m.size >= loX && m.centre.x - m.size <= hiX &&
                                   m.centre.y + m.size >= loY && m.centre.y - m.size <= hiY;
                if (meets)
                {
                    EXPECT_GE(out.Find(Obj(object)), 0) << "step " << step << " object " << object;
                }
            }
        }
        // Every modelled object is listed exactly once.
        if (step % 500 == 0)
        {
            // Where() walks the whole grid for each object, so this runs every 500 steps rather
            // than after each one.
            for (const auto& [object, m] : model)
                ASSERT_EQ(Where(grid, Obj(object), 32).count, 1) << step;
        }
    }
}

// The cell range of one axis of a query, by the rule the grid documents:
// (lo - 0.5) and (hi + 0.5) in cell units, truncated, clamped to 0 .. n - 1.
void QueryRange(float a, float b, float min, float cell, int n, int& first, int& last)
{
    // The half cell of widening is what makes a query complete: an object in a cell is smaller
    // than half a cell, so it can reach at most that far out of it.
    const float lo = (std::min(a, b) - min) / cell - 0.5f;
    const float hi = (std::max(a, b) - min) / cell + 0.5f;
    // 0 and -1 make an empty range, over which the caller's loops do not run.
    first = 0;
    last = -1;
    // Written as negations so that a NaN also ends here. The limit is -1 and not 0 because
    // truncation brings values between -1 and 0 into cell 0, where such objects are filed as well.
    if (!(hi > -1.0f) || !(lo < static_cast<float>(n)))
        return;
    // Clamping comes before the conversion, since converting a float that does not fit an int is
    // undefined. With cells of 10, a query from 5 to 325 gives lo 0 and hi 33, so cells 0 to 31.
    first = lo <= 0.0f ? 0 : static_cast<int>(lo);
    last = hi >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(hi);
}

// Every cell of the range in order, column by column, then the overflow.
std::vector<int*> ModelQuery(const CGrid32& grid, const CTaVector2& a, const CTaVector2& b)
{
    int firstX, lastX, firstY, lastY;
    // Bounds and cell size are taken from the grid, so the model checks the choice of cells and
    // not these values.
    QueryRange(a.x, b.x, grid.GetMin().x, grid.GetCellSize().x, 32, firstX, lastX);
    QueryRange(a.y, b.y, grid.GetMin().y, grid.GetCellSize().y, 32, firstY, lastY);
    std::vector<int*> out;
    for (int cx = firstX; cx <= lastX; ++cx)
        for (int cy = firstY; cy <= lastY; ++cy)
            for (int32_t i = 0; i < grid.GetCell(cx, cy).GetCount(); ++i)
                out.push_back(grid.GetCell(cx, cy)[i]);
    for (int32_t i = 0; i < grid.GetOverflow().GetCount(); ++i)
        out.push_back(grid.GetOverflow()[i]);
    return out;
}

TEST(BroadPhase2, QueryOrderAndFindLastFollowEveryChange)
{
    // Cells emptied and filled again, cleared grids and copies: each query
    // lists every cell of its range in order (the grid skips the empty ones
    // by a record of which cells hold something), and FindLast gives the
    // last listed object it accepts.
    std::mt19937 random(69u);
    std::uniform_real_distribution<float> position(-20.0f, 340.0f);
    std::uniform_real_distribution<float> size(0.0f, 8.0f);
    CGrid32 grid = MakeGrid();
    std::map<int, std::pair<CTaVector2, float>> placed;
    // Accepts objects with an odd index, so that FindLast has some to pass over.
    const auto odd = [](int* object) { return (object - Obj(0)) % 2 == 1; };
    for (int step = 0; step < 3000; ++step)
    {
        const int id = static_cast<int>(random() % 64);
        const int action = static_cast<int>(random() % 10);
        auto found = placed.find(id);
        // Adding has three chances in ten against two for removing, so the grid tends to fill up,
        // while cells still get emptied in between.
        if (action < 3 && found == placed.end())
        {
            const CTaVector2 centre(position(random), position(random));
            const float s = size(random);
            grid.AddObject(centre, s, Obj(id));
            placed[id] = {centre, s};
        }
        else if (action < 5 && found != placed.end())
        {
            grid.RemoveObject(found->second.first, found->second.second, Obj(id));
            placed.erase(found);
        }
        else if (action == 5 && found != placed.end())
        {
            const CTaVector2 to(position(random), position(random));
            grid.MoveObject(found->second.first, to, found->second.second, Obj(id));
            found->second.first = to;
        }
        else if (action == 6 && step % 7 == 0)
        {
            grid.Clear();
            placed.clear();
        }
        const CTaVector2 a(position(random), position(random));
        const CTaVector2 b(a.x + size(random) * 6.0f - 24.0f, a.y + size(random) * 6.0f - 24.0f);
        CTaArray<int*> out;
        grid.GetObjectArray(a, b, out);
        // The expected list is built from the grid's own cells, so this checks which cells a query
        // visits and in what order. That objects are in the right cells is left to the tests
        // above.
        const std::vector<int*> expected = ModelQuery(grid, a, b);
        ASSERT_EQ(std::vector<int*>(out.GetData(), out.GetData() + out.GetCount()), expected) << "step " << step;
        // Stays null when no listed object is odd, and FindLast must then return null too.
        int* last = nullptr;
        for (int* object : expected)
            if (odd(object))
                last = object;
        ASSERT_EQ(grid.FindLast(a, b, odd), last) << "step " << step;
        if (step % 100 == 0)
        {
            // A copy answers as the original, and keeps doing so once the
            // original changes.
            CGrid32 copy;
            // Assigned to a grid that already exists, so the copy must take over bounds, cells,
            // overflow list and the record of filled cells.
            copy = grid;
            // Goes to cell (0, 0) of the original alone. If the two grids shared any storage, a
            // query near that corner would return it from the copy.
            grid.AddObject(CTaVector2(5, 5), 1, Obj(63));
            CTaArray<int*> copied;
            copy.GetObjectArray(a, b, copied);
            EXPECT_EQ(std::vector<int*>(copied.GetData(), copied.GetData() + copied.GetCount()), expected);
            // Taken out again so that the grid matches `placed` for the following steps.
            grid.RemoveObject(CTaVector2(5, 5), 1, Obj(63));
        }
    }
}

// The grid's binary form, written through a sizer and a saver.
template <class G>
std::vector<unsigned char> Write(G& grid, const CTaArray<int*>& lookup)
{
    CTaSerialSizer sizer;
    EXPECT_TRUE(grid.Serialize(sizer, lookup));
    std::vector<unsigned char> bytes(sizer.GetLength());
    CTaSerialSaver saver(bytes.data(), static_cast<unsigned long>(bytes.size()));
    EXPECT_TRUE(grid.Serialize(saver, lookup));
    return bytes;
}

// Copied byte by byte, so the offset needs no alignment.
int32_t WordAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}
void SetWord(std::vector<unsigned char>& bytes, size_t offset, int32_t word)
{
    std::memcpy(bytes.data() + offset, &word, 4);
}

// Writes a small grid, checks the layout and reads it into a second grid, which must have the same
// cells.
TEST(BroadPhase2, BinaryFormReadsBackEqual)
{
    CTaBroadPhase2<int*, 8> grid;
    grid.SetBounds(CTaVector2(-40, 0), CTaVector2(40, 80));
    CTaArray<int*> lookup;
    for (int i = 0; i < 6; ++i)
        lookup.Add(Obj(i));
    // Cells are 80 / 8 = 10 wide and start at -40, so x -35 gives 0.5 and column 0. The objects go
    // to the cells (0, 0), (7, 7) and (4, 4); two share the first, which also tests the order
    // within a cell.
    grid.AddObject(CTaVector2(-35, 5), 1, Obj(0));
    grid.AddObject(CTaVector2(-35, 5), 1, Obj(3));
    grid.AddObject(CTaVector2(35, 75), 1, Obj(5));
    grid.AddObject(CTaVector2(0, 40), 1, Obj(2));
    grid.AddObject(CTaVector2(0, 40), 50, Obj(4)); // overflow: not stored
    grid.AddObject(CTaVector2(0, 40), 1, Obj(40)); // not in the lookup: -1
    const std::vector<unsigned char> bytes = Write(grid, lookup);
    // A header of 32 bytes, a count of 4 bytes for each of the 64 cells and 4 bytes for each of
    // the 5 objects in cells: 32 + 256 + 20 = 308.
    ASSERT_EQ(bytes.size(), 32u + 4u * 8 * 8 + 4u * 5);
    // The header starts with the version, followed by the number of cells per axis.
    EXPECT_EQ(WordAt(bytes, 0), 1);
    EXPECT_EQ(WordAt(bytes, 4), 8);

    // Read back with the -1 entry patched to a real index (reading refuses -1).
    std::vector<unsigned char> patched = bytes;
    bool seen = false;
    // Behind the header there are counts and indexes. No count is negative, so a -1 can only be
    // the object that the lookup lacks.
    for (size_t offset = 32; offset < patched.size(); offset += 4)
        if (WordAt(patched, offset) == -1)
        {
            SetWord(patched, offset, 1);
            seen = true;
        }
    ASSERT_TRUE(seen);
    CTaBroadPhase2<int*, 8> back;
    CTaSerialLoader loader(patched.data(), static_cast<unsigned long>(patched.size()));
    ASSERT_TRUE(back.Serialize(loader, lookup));
    EXPECT_EQ(back.GetMin().x, -40.0f);
    EXPECT_EQ(back.GetMax().y, 80.0f);
    EXPECT_EQ(back.GetCellSize().x, 10.0f);
    // The large object was not written, so it is gone after reading; whoever loads a grid must add
    // such objects again.
    EXPECT_EQ(back.GetOverflow().GetCount(), 0);
    for (int cx = 0; cx < 8; ++cx)
        for (int cy = 0; cy < 8; ++cy)
        {
            const CTaArray<int*>& a = grid.GetCell(cx, cy);
            const CTaArray<int*>& b = back.GetCell(cx, cy);
            ASSERT_EQ(a.GetCount(), b.GetCount()) << cx << "," << cy;
            // Object 40 comes back as object 1, because its entry was patched to index 1.
            for (int32_t i = 0; i < a.GetCount(); ++i)
                EXPECT_EQ(a[i] == Obj(40) ? Obj(1) : a[i], b[i]);
        }
}

// Each case spoils a single word of a good block, so the refusal can be traced to that word.
TEST(BroadPhase2, ReadingRefusesOtherVersionsSizesAndBadEntries)
{
    CTaBroadPhase2<int*, 8> grid;
    grid.SetBounds(CTaVector2(0, 0), CTaVector2(80, 80));
    CTaArray<int*> lookup;
    lookup.Add(Obj(0));
    lookup.Add(Obj(1));
    grid.AddObject(CTaVector2(5, 5), 1, Obj(0));
    grid.AddObject(CTaVector2(5, 5), 1, Obj(1));
    const std::vector<unsigned char> good = Write(grid, lookup);
    const size_t firstCount = 32; // cell (0, 0): count 2, then indexes 0 and 1

    struct SCase
    {
        const char* what;
        size_t offset;
        int32_t word;
        const char* message; // exact text, or null
    };
    // Offset 32 is the count of cell (0, 0), 36 its first index and 40 its second. The lookup has
    // two entries, so index 2 is the first one out of range. A count of 1 << 28 would need 2^30
    // bytes, far more than the block has.
    const SCase cases[] = {
        {"version 2", 0, 2, "CTaBroadPhase2UC::Serialize() - wrong version number, excepted: 1, found: 2"},
        {"wrong N", 4, 32, "CTaBroadPhase2UC::Serialize() - wrong size, excepted: 8, found: 32"},
        {"count beyond the bytes", firstCount, 1 << 28, nullptr},
        {"negative count", firstCount, -3, nullptr},
        {"index -1", firstCount + 4, -1, nullptr},
        {"index past the lookup", firstCount + 8, 2, nullptr},
    };
    for (const SCase& c : cases)
    {
        std::vector<unsigned char> bytes = good;
        SetWord(bytes, c.offset, c.word);
        LogCatcher log;
        CTaBroadPhase2<int*, 8> back;
        CTaSerialLoader loader(bytes.data(), static_cast<unsigned long>(bytes.size()));
        EXPECT_FALSE(back.Serialize(loader, lookup)) << c.what;
        // The last four cases ask for the refusal only; their log text is left open.
        if (c.message)
        {
            ASSERT_EQ(log.Matching("CTaBroadPhase2UC").size(), 1u) << c.what;
            const std::string line = log.Matching("CTaBroadPhase2UC")[0];
            // Compares the end of the line, so anything the log puts in front of the message does
            // not matter.
            EXPECT_EQ(line.substr(line.size() - std::strlen(c.message)), c.message) << c.what;
        }
    }
    // A block cut short fails too.
    std::vector<unsigned char> cut(good.begin(), good.begin() + 40);
    // The 40 bytes hold the header, the count 2 and the first index, so reading runs out at the
    // second index.
    CTaBroadPhase2<int*, 8> back;
    CTaSerialLoader loader(cut.data(), static_cast<unsigned long>(cut.size()));
    EXPECT_FALSE(back.Serialize(loader, lookup));
}

// A layer object of the test's own, of the chosen kind, with a fixed 2D box.
class CTestLayerObject : public CTaLayerObject
{
public:
    CTestLayerObject(EType kind, CTaVector2 centre, float extentX, float extentY)
        : CTaLayerObject(CTaIdentifier("global"), CTaIdentifier("thing"), kind, true,
                         CTaRGBA<float>(1, 1, 1, 1), e_axis_xyz, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                         CTaVector3(1, 1, 1)),
          m_centre(centre), m_extentX(extentX), m_extentY(extentY)
    {
    }
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->entity3; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->entity3_manager; }
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    void RemoveObjectFromEngine(bool) override {}
    void AddObjectIntoEngine() override {}
    // Returns the box given to the constructor, whatever the object's position, so a test can
    // state where the manager should file it.
    void ComputeAABB2CenterExtents(CTaVector2& centre, float& extentX, float& extentY) const override
    {
        centre = m_centre;
        extentX = m_extentX;
        extentY = m_extentY;
    }

private:
    CTaVector2 m_centre;
    float m_extentX, m_extentY;
};

// Also covers the sizes of the manager's grids and what Release leaves behind.
TEST(BroadPhase2Manager, FilesOnlyThreeDimensionalEntities)
{
    CTaBroadPhase2Manager manager;
    EXPECT_FALSE(manager.IsInitialized());
    manager.Initialize();
    EXPECT_TRUE(manager.IsInitialized());
    // The scene runs from -100000 to 100000, so 16 cells are 12500 wide each, and half a cell is
    // 6250.
    EXPECT_EQ(manager.GetBroadPhaseEntity3().GetCellSize().x, 200000.0f / 16);
    EXPECT_EQ(manager.GetBroadPhaseLight().GetCellSize().y, 200000.0f / 8);
    EXPECT_EQ(manager.GetBroadPhaseTextZone().GetMin().x, -100000.0f);

    CTestLayerObject entity(CTaLayerObject::e_type_entity3, CTaVector2(100, 200), 30, 50);
    // An extent of 7000 exceeds the 6250 of half a cell, so this one goes to the overflow list
    // although its other extent is small.
    CTestLayerObject huge(CTaLayerObject::e_type_entity3, CTaVector2(0, 0), 7000, 10);
    CTestLayerObject ruler(CTaLayerObject::e_type_ruler, CTaVector2(100, 200), 1, 1);
    manager.AddObject(&entity);
    manager.AddObject(&huge);
    // A ruler on the same spot as the entity: if it were filed, the query below would return three
    // objects.
    manager.AddObject(&ruler);
    manager.AddObject(nullptr);
    CTaArray<CTaLayerObject*> out;
    manager.GetBroadPhaseEntity3().GetObjectArray(CTaVector2(90, 190), CTaVector2(110, 210), out);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[0], &entity);
    EXPECT_EQ(out[1], &huge); // larger than half a cell: overflow
    manager.RemoveObject(&entity);
    // The ruler was not filed, so removing it must change nothing.
    manager.RemoveObject(&ruler);
    out.SetCount(0);
    manager.GetBroadPhaseEntity3().GetObjectArray(CTaVector2(90, 190), CTaVector2(110, 210), out);
    // The large entity remains, although it is far from the query box.
    ASSERT_EQ(out.GetCount(), 1);
    manager.Release();
    EXPECT_FALSE(manager.IsInitialized());
    // Release resets the flag but does not empty the grid: the large entity is still listed.
    EXPECT_EQ(manager.GetBroadPhaseEntity3().GetOverflow().GetCount(), 1);
}
} // namespace
