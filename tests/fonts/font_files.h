#ifndef KVR_TESTS_FONTS_FONT_FILES_H
#define KVR_TESTS_FONTS_FONT_FILES_H

#include "test_scratch_directory.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Debian's DejaVu fonts (fonts-dejavu-core) and copies of them.

// The path of a file of the DejaVu folder, such as "DejaVuSans.ttf".
std::string DejaVuPath(const std::string& file);

// While it lives: the registry is a file of its own whose system font folder
// is the given one, and KALVORIN_HOME and KALVORIN are unset (or set).
class FontEnvironment {
public:
    explicit FontEnvironment(const std::string& systemFontFolder);
    ~FontEnvironment();
    FontEnvironment(const FontEnvironment&) = delete;
    FontEnvironment& operator=(const FontEnvironment&) = delete;

    void Set(const char* variable, const std::string& value);

private:
    ScratchDirectory registryFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved; // variable, value before
};

// While it lives: a FIFO at path, and a watch that opens its write end
// once a reader has waited on it for five seconds, so that a test of code
// that must never wait on it ends either way. Rescued() tells whether the
// watch had to.
class FifoWatch {
public:
    explicit FifoWatch(std::string path);
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Rescued() const { return rescued; }

private:
    void Watch();

    std::string path;
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;
    std::atomic<bool> rescued{false};
    std::thread watch;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
void CopyFile(const std::string& from, const std::string& to);

// The offset of the sfnt table tag in the font's bytes; 0 when it has none.
size_t TableOffset(const std::vector<uint8_t>& font, const char* tag);
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);
uint16_t GetU16(const std::vector<uint8_t>& bytes, size_t at);

#endif
