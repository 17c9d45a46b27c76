#include "extents_fold.h"

#include "extents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Below this many removed values a tally does not compact its heaps.
constexpr size_t kCompactFloor = 64;

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float Extents::*const kSides[6] = {&Extents::minX, &Extents::minY, &Extents::minZ,
                                   &Extents::maxX, &Extents::maxY, &Extents::maxZ};

} // namespace

// ---- ExtremeTally ----

void ExtremeTally::Count(float value, int change)
{
    if (value == 0.0f)
        (std::signbit(value) ? negativeZeros : positiveZeros) += change;
}

void ExtremeTally::Push(std::vector<float>& heap, float value)
{
    heap.push_back(value);
    std::push_heap(heap.begin(), heap.end(), [this](float a, float b) { return Beyond(b, a); });
}

void ExtremeTally::Add(float value)
{
    if (std::isnan(value))
        return;
    Count(value, 1);
    if (state == State::heaps) {
        Push(kept, value);
    } else if (state == State::extreme && (!any || Beyond(value, extreme))) {
        extreme = value;
        any = true;
    }
}

void ExtremeTally::Remove(float value)
{
    if (std::isnan(value))
        return;
    Count(value, -1);
    if (state == State::heaps) {
        Push(removed, value);
        if (removed.size() >= kCompactFloor && 2 * removed.size() > kept.size())
            Compact();
    } else if (state == State::extreme && !Beyond(extreme, value)) {
        state = State::lost;
    }
}

void ExtremeTally::Replace(float before, float after)
{
    // A value that moves outwards from the extreme is the extreme.
    if (state == State::extreme && any && !std::isnan(before) && !std::isnan(after) && !Beyond(extreme, before) &&
        !Beyond(before, after)) {
        Count(before, -1);
        Count(after, 1);
        extreme = after;
        return;
    }
    Remove(before);
    Add(after);
}

void ExtremeTally::BeginRecount()
{
    kept.clear();
    removed.clear();
}

void ExtremeTally::Recount(float value)
{
    if (!std::isnan(value))
        kept.push_back(value);
}

void ExtremeTally::EndRecount()
{
    std::make_heap(kept.begin(), kept.end(), [this](float a, float b) { return Beyond(b, a); });
    state = State::heaps;
}

void ExtremeTally::Settle()
{
    auto below = [this](float a, float b) { return Beyond(b, a); };
    while (!removed.empty() && kept.front() == removed.front()) {
        std::pop_heap(kept.begin(), kept.end(), below);
        kept.pop_back();
        std::pop_heap(removed.begin(), removed.end(), below);
        removed.pop_back();
    }
}

void ExtremeTally::Compact()
{
    std::sort(kept.begin(), kept.end());
    std::sort(removed.begin(), removed.end());
    std::vector<float> left;
    left.reserve(kept.size() - removed.size());
    std::set_difference(kept.begin(), kept.end(), removed.begin(), removed.end(), std::back_inserter(left));
    kept.swap(left);
    removed.clear();
    std::make_heap(kept.begin(), kept.end(), [this](float a, float b) { return Beyond(b, a); });
}

float ExtremeTally::Answer(float first, bool* orderDecides)
{
    *orderDecides = false;
    if (std::isnan(first))
        return first;
    float value = extreme;
    if (state == State::heaps) {
        Settle();
        value = kept.front();
    }
    if (value != 0.0f)
        return value;
    if (positiveZeros > 0 && negativeZeros > 0) {
        *orderDecides = true;
        return 0.0f;
    }
    return negativeZeros > 0 ? -0.0f : 0.0f;
}

// ---- ExtentsFold ----

ExtentsFold::ExtentsFold()
    : tallies{ExtremeTally(false), ExtremeTally(false), ExtremeTally(false),
              ExtremeTally(true),  ExtremeTally(true),  ExtremeTally(true)}
{}

float& ExtentsFold::Side(Extents& e, int side)
{
    return e.*kSides[side];
}

float ExtentsFold::Side(const Extents& e, int side)
{
    return e.*kSides[side];
}

void ExtentsFold::Add(const Extents& e)
{
    for (int i = 0; i < 6; ++i)
        tallies[i].Add(Side(e, i));
}

void ExtentsFold::Remove(const Extents& e)
{
    for (int i = 0; i < 6; ++i)
        tallies[i].Remove(Side(e, i));
}

void ExtentsFold::Replace(const Extents& before, const Extents& after)
{
    for (int i = 0; i < 6; ++i)
        if (!SameBits(Side(before, i), Side(after, i)))
            tallies[i].Replace(Side(before, i), Side(after, i));
}

bool ExtentsFold::NeedsRecount() const
{
    return std::any_of(std::begin(tallies), std::end(tallies), [](const ExtremeTally& t) { return t.Lost(); });
}

void ExtentsFold::BeginRecount()
{
    for (ExtremeTally& tally : tallies)
        if (tally.Lost())
            tally.BeginRecount();
}

void ExtentsFold::Recount(const Extents& e)
{
    for (int i = 0; i < 6; ++i)
        if (tallies[i].Lost())
            tallies[i].Recount(Side(e, i));
}

void ExtentsFold::EndRecount()
{
    for (ExtremeTally& tally : tallies)
        if (tally.Lost())
            tally.EndRecount();
}

int ExtentsFold::Answer(const Extents& first, Extents* folded)
{
    int undecided = 0;
    for (int i = 0; i < 6; ++i) {
        bool orderDecides = false;
        Side(*folded, i) = tallies[i].Answer(Side(first, i), &orderDecides);
        if (orderDecides)
            undecided |= 1 << i;
    }
    return undecided;
}
