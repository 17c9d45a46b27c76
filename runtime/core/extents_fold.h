#ifndef KVR_EXTENTS_FOLD_H
#define KVR_EXTENTS_FOLD_H

#include <vector>

struct Extents;

// The least or the greatest of a changing collection of floats, as a walk
// that starts from the first value and takes each later value that lies
// strictly beyond the one it holds answers it: a NaN is never taken, and
// of +0 and -0 the one met first stays.
//
// While values only come, or move outwards, the tally keeps the extreme
// alone. When a value that may be the extreme leaves, the tally needs every
// value once (Recount) and from then on keeps them all, in heaps.
class ExtremeTally {
public:
    explicit ExtremeTally(bool greatest) : greatest(greatest) {}

    void Add(float value);
    // value must have been added.
    void Remove(float value);
    void Replace(float before, float after);

    // Whether the tally must be told every value again.
    bool Lost() const { return state == State::lost; }
    void BeginRecount();
    void Recount(float value);
    void EndRecount();

    // The walk's answer when it starts from first, which must have been
    // added; the tally must not be lost. Sets orderDecides, answering 0,
    // when the answer is a zero and both signs of zero are present: then
    // the first zero of the walk is the answer, and only the order of the
    // values tells which one that is.
    float Answer(float first, bool* orderDecides);

private:
    enum class State { extreme, heaps, lost };

    // a lies strictly beyond b.
    bool Beyond(float a, float b) const { return greatest ? a > b : a < b; }
    void Count(float value, int change);
    void Push(std::vector<float>& heap, float value);
    // Drops the values removed from the top of kept.
    void Settle();
    // Rebuilds kept without the removed values.
    void Compact();

    bool greatest;
    State state = State::extreme;
    // With State::extreme: the extreme of the values, when there are any.
    bool any = false;
    float extreme = 0.0f;
    // With State::heaps: the values added, and those removed that kept
    // still holds, the extreme on top of each.
    std::vector<float> kept, removed;
    int positiveZeros = 0, negativeZeros = 0;
};

// The bounding extents of a group's children, the way a walk over them
// folds their extents: started from the first child's, each later child's
// minimum taken where it is strictly smaller and its maximum where it is
// strictly larger. Children come, go and change in any order; the fold is
// answered without walking them, but for two cases: after a child that may
// have held an extreme left or moved inwards, every child's extents must be
// told once again (NeedsRecount); and when a side's answer is a zero of
// either sign, the first child with a zero on that side decides. The sides
// are numbered 0 to 5: minX, minY, minZ, maxX, maxY, maxZ.
class ExtentsFold {
public:
    ExtentsFold();

    void Add(const Extents& e);
    // e must have been added.
    void Remove(const Extents& e);
    void Replace(const Extents& before, const Extents& after);

    bool NeedsRecount() const;
    // BeginRecount, then Recount with every child's extents, then EndRecount.
    void BeginRecount();
    void Recount(const Extents& e);
    void EndRecount();

    // Writes the fold from the first child's extents into folded, but for
    // the sides whose zero the order of the children decides: the answer
    // has bit 1 << side set for each of them.
    int Answer(const Extents& first, Extents* folded);

    static float& Side(Extents& e, int side);
    static float Side(const Extents& e, int side);

private:
    ExtremeTally tallies[6];
};

#endif
