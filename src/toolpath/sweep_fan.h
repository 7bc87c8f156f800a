// The search tree's small subtrees sorted by angle about the rotary axis and by place along it, for radial sweeps.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "toolpath/sweep_bounds.h"
#include "toolpath/vec3d.h"

class TSearchTree;

// Every probe of a strategy runs in a plane across the rotary axis, through
// the axis. The fan cuts the search tree into small subtrees (no larger than
// about a sixth of the ball's reach, or leaves) and lists each in the cells
// of a grid over the angle about the axis and the place along it, so a sweep
// looks only at the subtrees near its own line instead of walking the tree
// from the top.
//
// Every subtree a sweep can reach is listed in the cells the sweep reads: a
// subtree is left out only when its bounding ball lies farther than the ball's
// reach from the sweep's plane or from every line through the axis at the
// cell's angles. A sweep that does not stay in one plane across the axis and
// pass through the axis (within Margin) is not covered, and the tree is then
// walked as usual.
class TSweepFan {
public:
    static constexpr int Buckets = 128;  // angular cells

    // A subtree as the walk reads it.
    struct TPart {
        double Outward;  // upper bound of (X - axis) . e for its points X and any unit e across the axis
        double W;        // the centre's place along the axis
        double U, V;     // the centre across the axis
        double Width;    // bounding radius plus Margin
        double Depth;    // half the box's extent along the axis plus Margin
        int32_t Node;
    };

    // One cell's list: its subtrees on the sweep's side of the axis, the
    // outermost for the cell's angles first (see Outward), and those across
    // the axis (any order) with the largest Outward they can have for the
    // cell's angles.
    struct TCell {
        uint32_t NearBegin, NearEnd, FarBegin, FarEnd;
        double FarOutward;
    };

    // What one sweep reads (see Covers).
    struct TSweep {
        int Bucket = 0;
        int32_t FirstSlice = 0, LastSlice = -1;
        double W = 0.0;       // the sweep's plane along the axis
        double Base = 0.0;    // (axis point - Start) . Unit less the tilt allowance
        double Across = 0.0;  // length of Unit's part across the axis
        double Eu = 0.0, Ev = 0.0;  // the outward direction across the axis
        double Margin = 0.0;        // how far the sweep may stray from its plane and the axis
    };

    // Sorts the subtrees of Tree about the axis through Origin along Axis (in
    // the tree's frame), for balls that reach at most Reach from their centre
    // within a travel of at most MaxTravel. Across is any direction not along
    // the axis. Returns false, leaving no fan, when the values are not usable.
    bool Build(const TSearchTree& Tree, const TVec3d& Origin, const TVec3d& Axis, const TVec3d& Across, double Reach,
               double MaxTravel);
    void Clear();

    // Whether the fan covers this sweep; fills S when it does.
    bool Covers(const TSweepBounds& Bounds, double MaxTravel, TSweep& S) const;

    const TCell& Cell(int32_t Slice, int Bucket) const { return Cells[std::size_t(Slice) * Buckets + Bucket]; }
    // Whether a sweep whose plane lies at W along the axis can reach any
    // subtree of the slice.
    bool SliceInReach(int32_t Slice, double W) const
    {
        const TSpan& s = Spans[std::size_t(Slice)];
        return W >= s.Low && W <= s.High;
    }
    const TPart& Part(uint32_t i) const { return Parts[Order[i].Part]; }
    // Per node of the tree, the first of its subtree's triangles in the
    // model's order: once a sweep has a contact at travel 0, which nothing
    // can beat, only a triangle earlier in that order can still take it
    // (see TSweepHit), and a subtree whose first comes later is passed by.
    const int32_t* FirstTriangle() const { return FirstTriangles.data(); }
    // For an entry of a cell's near list: an upper bound of (X - axis) . e
    // over the points X of its subtree's box and the unit vectors e across
    // the axis at the cell's angles; never above the subtree's Outward.
    double Outward(uint32_t i) const { return Order[i].Outward; }

private:
    const TSearchTree* Tree = nullptr;
    TVec3d Origin, Axis, E1, E2;
    double Reach = 0.0, MaxTravel = 0.0, Margin = 0.0, MaxH = 0.0;
    double SliceLow = 0.0, SliceWidth = 1.0;  // the slices along the axis
    int32_t Slices = 0;
    double TiltReach = 0.0;  // bound of |(X - axis point) . Axis| over the subtrees a sweep can reach
    std::vector<TPart> Parts;
    struct TEntry {
        float Outward;  // rounded up
        uint32_t Part;
    };
    std::vector<TEntry> Order;  // the cells' lists
    std::vector<TCell> Cells;
    // Per slice: where along the axis a sweep's plane must lie to come
    // within reach of one of its subtrees.
    struct TSpan {
        double Low = INFINITY, High = -INFINITY;
    };
    std::vector<TSpan> Spans;
    std::vector<int32_t> FirstTriangles;
    void OrderFirstTriangles(const TSearchTree& Tree_);
};
