// The registry file parser. A file that opens is written back by a commit;
// what the commit wrote must open again and be written back unchanged.

#include "fuzz_control.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "com/registry.h"

namespace {

// Opens the registry for update and commits it; false when it does not open.
bool OpenAndCommit()
{
    com::Registry registry;
    if (FAILED(registry.Open(com::Registry::Mode::Update)))
        return false;
    FUZZ_CHECK(SUCCEEDED(registry.Commit()), "a registry that opened cannot be committed");
    return true;
}

void WriteSeeds(SeedCorpus& corpus)
{
    corpus.Add("registered", RegisteredEntries());
    corpus.Add("empty", "Kalvorin registry 1\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    UseScratchRegistry();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = UseScratchRegistry();
    FUZZ_CHECK(WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size)), "cannot write %s",
               path.c_str());
    if (!OpenAndCommit())
        return 0;
    std::string formatted = ReadWholeFile(path);
    FUZZ_CHECK(OpenAndCommit(), "a committed registry does not open again:\n%s", formatted.c_str());
    std::string again = ReadWholeFile(path);
    FUZZ_CHECK(again == formatted, "formatting is not stable:\n--- first\n%s--- second\n%s", formatted.c_str(),
               again.c_str());
    return 0;
}
