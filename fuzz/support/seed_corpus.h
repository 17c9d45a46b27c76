#ifndef KVR_FUZZ_SEED_CORPUS_H
#define KVR_FUZZ_SEED_CORPUS_H

// Seed corpora, made by the project's own code at build time. Each target
// writes its own seeds, next to the code that reads them: run with
// KVR_FUZZ_WRITE_SEEDS naming a directory, its LLVMFuzzerInitialize writes
// them there and ends the process.

#include <cstdint>
#include <string>
#include <vector>

class SeedCorpus {
public:
    explicit SeedCorpus(std::string directory) : directory(std::move(directory)) {}

    void Add(const std::string& name, const std::string& bytes);
    void Add(const std::string& name, const std::vector<uint8_t>& bytes);

private:
    std::string directory;
};

// Writes the seeds and exits when asked to; returns otherwise.
void WriteSeedsWhenAsked(void (*write)(SeedCorpus& corpus));

#endif
