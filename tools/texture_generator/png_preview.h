#ifndef QRO_PNG_PREVIEW_H
#define QRO_PNG_PREVIEW_H

#include <cstdint>
#include <string>
#include <vector>

// Writes packed pixels (row 0 = texture t 0) as a PNG picture with t = 1 at
// the top, as WriteOutputFile writes (output_file.h).
void WritePngPreview(const std::string& path, int width, int height, int components,
                     const std::vector<uint8_t>& pixels);

#endif
