// Building the design (unpacking and checksumming both textures, creating
// every object) against zlib's uncompress of the same streams alone.
#include "error_reporter.h"
#include "qro_class.h"
#include "qro_textures.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Puts a texture's stream back together from pieces of 320 bytes, the last one shorter: a
// compressedSize of 700 in three pieces copies 320, 320 and 60. pieceCount must agree with
// compressedSize.
std::vector<unsigned char> Joined(const QroTexture& texture)
{
    std::vector<unsigned char> joined(static_cast<size_t>(texture.compressedSize));
    for (int i = 0; i < texture.pieceCount; ++i) {
        int bytes = std::min(320, texture.compressedSize - 320 * i);
        std::memcpy(joined.data() + 320 * i, texture.pieces[i], static_cast<size_t>(bytes));
    }
    return joined;
}

// Gives the mean over all runs, so one slow run, such as a first one with cold caches, raises the
// figure.
template <typename F>
double MillisecondsPerRun(int runs, F run)
{
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i)
        run();
    std::chrono::duration<double, std::milli> total = Clock::now() - start;
    return total.count() / runs;
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 50;
    const QroTexture* textures[] = {&qro_texture0, &qro_texture1};

    // The streams are joined before the clock starts, so the plain side is not charged for the
    // copying.
    std::vector<std::vector<unsigned char>> streams;
    for (const QroTexture* t : textures)
        streams.push_back(Joined(*t));
    double unpack = MillisecondsPerRun(runs, [&] {
        for (int i = 0; i < 2; ++i) {
            const QroTexture& t = *textures[i];
            std::vector<unsigned char> pixels(static_cast<size_t>(t.width) * t.height * t.components);
            // uncompress reads length as the buffer's capacity and overwrites it with the size
            // produced, so it is set anew each time.
            uLongf length = pixels.size();
            uncompress(pixels.data(), &length, streams[static_cast<size_t>(i)].data(),
                       streams[static_cast<size_t>(i)].size());
        }
    });
    // The design is also destroyed inside the timed run, so its teardown counts too.
    double build = MillisecondsPerRun(runs, [] {
        qro_class design;
        design.CreateObjects();
    });
    std::printf("design build:         %8.3f ms\n", build);
    std::printf("uncompress alone:     %8.3f ms\n", unpack);
    // A build of 12 ms against 8 ms of unpacking prints 1.500.
    std::printf("ratio build/unpack:   %8.3f\n", build / unpack);
    return 0;
}
