#ifndef KVR_FILE_PATH_H
#define KVR_FILE_PATH_H

#include <string>

// The folder a path lies in: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

#endif
