#ifndef QRO_OUTPUT_FILE_H
#define QRO_OUTPUT_FILE_H

#include <string>

// Writes bytes to path, replacing it only once they are all written
// (replacing_file.h), unless the regular file there already holds them: an
// output that did not change keeps its time, so what is built from it stays
// built. Throws std::runtime_error when the file cannot be written.
void WriteOutputFile(const std::string& path, const std::string& bytes);

#endif
