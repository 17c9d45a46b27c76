/*
 * Writes named seed files into a directory taken from the environment, then ends the process so
 * that no fuzzing starts. Without that variable, or with it empty, control returns to the caller.
 * A seed that cannot be written aborts.
 */
#include "seed_corpus.h"

#include "oracle.h"
#include "scratch_directory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

void SeedCorpus::Add(const std::string& name, const std::string& bytes)
{
    std::string path = directory + "/" + name;
    FUZZ_CHECK(WriteWholeFile(path, bytes), "cannot write the seed %s", path.c_str());
}

void SeedCorpus::Add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    Add(name, std::string(bytes.begin(), bytes.end()));
}

void WriteSeedsWhenAsked(void (*write)(SeedCorpus& corpus))
{
    const char* directory = std::getenv("KVR_FUZZ_WRITE_SEEDS");
    if (!directory || !*directory)
        return;
    // An existing directory is accepted, and seeds of the same name are replaced. Only the last
    // part of the path is created.
    FUZZ_CHECK(mkdir(directory, 0755) == 0 || errno == EEXIST, "cannot make %s", directory);
    SeedCorpus corpus(directory);
    write(corpus);
    std::exit(0);
}
