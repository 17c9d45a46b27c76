#ifndef KVR_FUZZ_SCRATCH_DIRECTORY_H
#define KVR_FUZZ_SCRATCH_DIRECTORY_H

// A private directory for one fuzzing process (in $TMPDIR, else in /dev/shm
// when there is one, so files cost no disk), removed with its contents at
// exit.

#include <string>

const std::string& ScratchDirectory();

// Points KALVORIN_REGISTRY at "registry" in the scratch directory and answers
// that path.
const std::string& UseScratchRegistry();

// The whole file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces the file by text, with mode 0600; false on failure.
bool WriteWholeFile(const std::string& path, const std::string& text);

// Routes the component layer's messages nowhere and the runtime's reports to
// the console: fuzz inputs are mostly broken, and no dialog may open.
void QuietReports();

#endif
