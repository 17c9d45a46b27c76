// Saving and loading the attribute file of a frame of 1,000, 10,000 and
// 100,000 polygons and of 1,000 texts, against writing the same bytes with
// one fwrite (flushed and synced, as the save is) and reading them back line
// by line with fgets. Loading finds every line's object by name. The files
// lie in a folder of /dev/shm, so that no side waits for a disk. Every round
// measures every frame, alternating which side runs first; the figures are
// medians.
#include "display_frame.h"
#include "error_reporter.h"
#include "polygon_trees.h"
#include "rounds.h"
#include "text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadFile(const std::string& path)
{
    std::vector<char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        std::fclose(f);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
}

// The lines read, so that the reading is not left out.
long ReadLines(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return 0;
    char line[256];
    long lines = 0;
    while (std::fgets(line, sizeof line, f))
        ++lines;
    std::fclose(f);
    return lines;
}

// One frame, its file and its figures.
struct Measured {
    Measured(const char* objects, int count) : what(objects), n(count) {}

    const char* what;
    int n;
    DisplayFrame frame{"bench", 640, 480};
    std::string file, copy;
    std::vector<char> bytes;
    Rounds save, write, load, read;
};

// Saves the frame's file once, for the bytes the plain side writes.
void Prepare(Measured& m, const std::string& folder)
{
    m.file = folder + "/" + m.what + std::to_string(m.n) + ".txt";
    m.copy = m.file + ".copy";
    m.frame.SaveResources(m.file.c_str());
    m.bytes = ReadFile(m.file);
}

void MeasureRound(Measured& m, bool oursFirst)
{
    auto ours = [&m] {
        m.save.Add(SecondsOf([&m] { m.frame.SaveResources(m.file.c_str()); }));
        m.load.Add(SecondsOf([&m] { m.frame.LoadResources(m.file.c_str()); }));
    };
    long lines = 0;
    auto plain = [&m, &lines] {
        m.write.Add(SecondsOf([&m] { WriteBytes(m.copy, m.bytes); }));
        m.read.Add(SecondsOf([&m, &lines] { lines = ReadLines(m.copy); }));
    };
    RunInTurn(oursFirst, ours, plain);
    if (lines == 0)
        std::fprintf(stderr, "%s: nothing read back\n", m.copy.c_str());
}

void PrintRow(const Measured& m)
{
    const double save = m.save.Median(), write = m.write.Median(), load = m.load.Median(), read = m.read.Median();
    std::printf("%-9s %7d %8.1f %9.2f %8.2f %6.2f %9.2f %8.2f %6.2f %9.2f %7.2f %9.2f\n", m.what, m.n,
                static_cast<double>(m.bytes.size()) / 1e6, save * 1e3, save * 1e6 / m.n, save / write, load * 1e3,
                load * 1e6 / m.n, load / read, write * 1e3, read * 1e3, load / save);
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    char folderTemplate[] = "/dev/shm/attribute_file_bench.XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }

    std::vector<std::unique_ptr<Measured>> frames;
    std::vector<Polygons> polygons;
    for (int n : {1000, 10000, 100000}) {
        frames.push_back(std::make_unique<Measured>("polygons", n));
        polygons.push_back(MakePolygons(n));
        for (auto& polygon : polygons.back())
            frames.back()->frame.InsertObject(polygon.get());
    }
    frames.push_back(std::make_unique<Measured>("texts", 1000));
    std::vector<std::unique_ptr<Text>> texts;
    for (int i = 0; i < 1000; ++i) {
        const Vertex at(static_cast<float>(40 * (i % 25)), static_cast<float>(20 * (i / 25)), 0.0f);
        texts.push_back(std::make_unique<Text>(at, "PITCH 10", "Arial", 18, 5.0f, nullptr, false));
        frames.back()->frame.InsertObject(texts.back().get());
    }
    for (auto& m : frames)
        Prepare(*m, folder);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < frames.size(); ++i)
            MeasureRound(*frames[i], (round + i) % 2 == 0);
    for (auto& m : frames) {
        std::remove(m->file.c_str());
        std::remove(m->copy.c_str());
    }
    rmdir(folder);

    std::printf("%-9s %7s %8s %9s %8s %6s %9s %8s %6s %9s %7s %9s\n", "objects", "n", "file MB", "save ms", "us/obj",
                "/write", "load ms", "us/obj", "/read", "write ms", "read ms", "load/save");
    for (const auto& m : frames)
        PrintRow(*m);
    std::vector<double> loadPerObject;
    for (int i = 0; i < 3; ++i)
        loadPerObject.push_back(frames[static_cast<size_t>(i)]->load.Median() / frames[static_cast<size_t>(i)]->n);
    const Measured& largest = *frames[2];
    PrintGoal("100000 polygons load in this many times their save:", largest.load.Median() / largest.save.Median(),
              2.0);
    PrintGoal("load time per object from 1000 to 100000 polygons, largest over smallest:", Spread(loadPerObject), 1.5);
    return 0;
}
