// Building and destroying trees of 1,000, 10,000 and 100,000 polygons:
// "flat" inserts every polygon into a frame's root; "nested" gives the root
// groups of 100 polygons each, inserted into the frame before they are
// filled, so that every box climbs to the root. The polygons are made in
// batches of 1,000 just before they are inserted, as a program makes the
// objects it inserts, so that at every size an insertion finds its polygon
// where a program would; only the insertions are timed. Destroying deletes
// the polygons first, from the first inserted on, while the tree still
// holds them, then the groups and the frame. The baselines: appending the
// same pointers to a plain kvr::List_c, and deleting as many polygons that
// no list holds. Rounds alternate which side runs first; the figures are
// medians.
#include "display_frame.h"
#include "error_reporter.h"
#include "group.h"
#include "list.h"
#include "polygon_trees.h"
#include "rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kGroupSize = 100;
constexpr int kBatch = 1000;

struct Tree {
    std::unique_ptr<DisplayFrame> frame = std::make_unique<DisplayFrame>("bench", 640, 480);
    std::vector<std::unique_ptr<Group>> groups;
};

// Makes n polygons in batches, just before each batch is inserted (so that
// the insertions find them in the cache, as a loader's would), and calls
// insert with the index of each; answers the seconds the insertions took.
template <typename Insert>
double InsertInBatches(Polygons& polygons, int n, Insert insert)
{
    double seconds = 0;
    while (static_cast<int>(polygons.size()) < n) {
        const size_t first = polygons.size();
        AddPolygons(polygons, kBatch);
        seconds += SecondsOf([&] {
            for (size_t i = first; i < polygons.size(); ++i)
                insert(i);
        });
    }
    return seconds;
}

// The polygons inserted into tree, flat or in groups of kGroupSize.
double Fill(Tree& tree, Polygons& polygons, int n, bool nested)
{
    return InsertInBatches(polygons, n, [&](size_t i) {
        if (!nested) {
            tree.frame->InsertObject(polygons[i].get());
            return;
        }
        if (i % kGroupSize == 0) {
            tree.groups.push_back(std::make_unique<Group>(true));
            tree.frame->InsertObject(tree.groups.back().get());
        }
        tree.groups.back()->InsertObject(polygons[i].get());
    });
}

// The same batches appended to a plain list.
double FillList(kvr::List_c& list, Polygons& polygons, int n)
{
    return InsertInBatches(polygons, n, [&](size_t i) {
        DisplayObject* object = polygons[i].get();
        list.Append(&object, sizeof object);
    });
}

void Destroy(Tree& tree, Polygons& polygons)
{
    polygons.clear();
    tree.groups.clear();
    tree.frame.reset();
}

struct Figures {
    Rounds build, list, destroy, deleteAlone;
};

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kPerRound = 100000;

// One round of one tree size: as many trees as make kPerRound polygons,
// built and destroyed, and as many plain lists filled and polygons deleted;
// the seconds are per kPerRound polygons.
void MeasureRound(int n, bool nested, bool oursFirst, Figures& figures)
{
    const int trees = std::max(1, kPerRound / n);
    double build = 0, destroy = 0, list = 0, deleteAlone = 0;
    auto ours = [&] {
        for (int t = 0; t < trees; ++t) {
            Polygons polygons;
            Tree tree;
            build += Fill(tree, polygons, n, nested);
            destroy += SecondsOf([&] { Destroy(tree, polygons); });
        }
    };
    auto plain = [&] {
        for (int t = 0; t < trees; ++t) {
            Polygons polygons;
            kvr::List_c plainList;
            list += FillList(plainList, polygons, n);
            plainList.Clear();
            deleteAlone += SecondsOf([&] { polygons.clear(); });
        }
    };
    RunInTurn(oursFirst, ours, plain);
    figures.build.Add(build);
    figures.destroy.Add(destroy);
    figures.list.Add(list);
    figures.deleteAlone.Add(deleteAlone);
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;

    // Every round measures every size of both trees, so that a change in the
    // machine's load between rounds reaches all sizes alike.
    Figures figures[2][3];
    for (int round = 0; round < rounds; ++round)
        for (int shape = 0; shape < 2; ++shape)
            for (int size = 0; size < 3; ++size)
                MeasureRound(kSizes[size], shape == 1, (round + size) % 2 == 0, figures[shape][size]);

    std::printf("%-7s %7s %13s %7s %15s %7s\n", "tree", "n", "build us/obj", "/list", "destroy us/obj", "/delete");
    double worstBuildSpread = 0, worstDestroySpread = 0;
    for (int shape = 0; shape < 2; ++shape) {
        std::vector<double> buildPerObject, destroyPerObject;
        for (int size = 0; size < 3; ++size) {
            const Figures& f = figures[shape][size];
            const double build = f.build.Median() / kPerRound, destroy = f.destroy.Median() / kPerRound;
            std::printf("%-7s %7d %13.3f %7.2f %15.3f %7.2f\n", shape == 1 ? "nested" : "flat", kSizes[size],
                        build * 1e6, f.build.Median() / f.list.Median(), destroy * 1e6,
                        f.destroy.Median() / f.deleteAlone.Median());
            buildPerObject.push_back(build);
            destroyPerObject.push_back(destroy);
        }
        worstBuildSpread = std::max(worstBuildSpread, Spread(buildPerObject));
        worstDestroySpread = std::max(worstDestroySpread, Spread(destroyPerObject));
    }
    std::printf("destruction time per object from 1000 to 100000 polygons, largest over smallest: %.2f\n",
                worstDestroySpread);
    PrintGoal("insertion time per object from 1000 to 100000 polygons, largest over smallest:", worstBuildSpread, 1.5);
    return 0;
}
