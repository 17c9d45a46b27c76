#ifndef KVR_TESTS_TEST_SCRATCH_DIRECTORY_H
#define KVR_TESTS_TEST_SCRATCH_DIRECTORY_H

#include <string>

// A directory of its own for one test, under the test's temporary folder,
// removed with everything in it when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory, ending in '/'.
    const std::string& Path() const { return path; }
    // Path() followed by name.
    std::string File(const std::string& name) const { return path + name; }
    // The names of the directory's entries, sorted and joined by blanks.
    std::string Listing() const;

private:
    std::string path;
};

#endif
