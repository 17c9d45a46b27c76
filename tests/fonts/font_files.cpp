/*
 * Support code for the font tests: it points the font code at a temporary registry and font
 * folder, detects code that blocks on a FIFO, and reads, writes and patches font files as byte
 * vectors. The environment class saves the process's variables on construction and puts them back
 * on destruction, so its lifetime has to enclose the code under test. The FIFO class runs a thread
 * that shares a stop flag with its destructor.
 */
#include "font_files.h"

#include "com/registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

std::string DejaVuPath(const std::string& file)
{
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

namespace {

const char kShellFolders[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace

FontEnvironment::FontEnvironment(const std::string& systemFontFolder)
{
    // A variable that was unset is saved as nullopt, which keeps it distinct from one set to an
    // empty string.
    for (const char* variable : {"KALVORIN_REGISTRY", "KALVORIN_HOME", "KALVORIN"}) {
        const char* value = std::getenv(variable);
        saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(variable);
    }
    setenv("KALVORIN_REGISTRY", registryFolder.File("registry").c_str(), 1);
    com::Registry registry;
    EXPECT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    EXPECT_EQ(registry.SetString(kShellFolders, "Fonts", systemFontFolder), S_OK);
    EXPECT_EQ(registry.Commit(), S_OK);
}

FontEnvironment::~FontEnvironment()
{
    // This body runs before the members are destroyed, so the variables are back before
    // registryFolder goes.
    for (const auto& v : saved) {
        if (v.second)
            setenv(v.first.c_str(), v.second->c_str(), 1);
        else
            unsetenv(v.first.c_str());
    }
}

void FontEnvironment::Set(const char* variable, const std::string& value)
{
    setenv(variable, value.c_str(), 1);
}

FifoWatch::FifoWatch(std::string fifo) : path(std::move(fifo))
{
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    // The FIFO has to exist before the thread starts. The thread member is declared last, so the
    // mutex, condition variable and flags it uses are already constructed.
    watch = std::thread([this] { Watch(); });
}

FifoWatch::~FifoWatch()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the watcher's
        // check and its wait.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stop.notify_all();
    watch.join();
}

void FifoWatch::Watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (stop.wait_for(lock, std::chrono::seconds(5), [this] { return stopping; }))
        return;
    // Opening the write end without waiting succeeds only while a reader has
    // the FIFO open, and lets that reader go on.
    while (!stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; })) {
        // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody is reading, so the
        // loop just tries again 50 ms later.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            rescued = true;
            close(fd);
        }
    }
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void CopyFile(const std::string& from, const std::string& to)
{
    WriteBytes(to, ReadBytes(from));
}

uint16_t GetU16(const std::vector<uint8_t>& bytes, size_t at)
{
    // Big-endian: bytes 0x01 0x02 give 0x0102. at() throws when either byte is outside the vector.
    return static_cast<uint16_t>(bytes.at(at) << 8 | bytes.at(at + 1));
}

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<uint8_t>(value);
}

size_t TableOffset(const std::vector<uint8_t>& font, const char* tag)
{
    const int tables = GetU16(font, 4);
    for (int i = 0; i < tables; ++i) {
        // Table records of 16 bytes follow a 12-byte header, so record 2 starts at 44 and its
        // offset field at 52.
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        if (std::memcmp(&font.at(record), tag, 4) == 0)
            return static_cast<size_t>(font.at(record + 8)) << 24 | static_cast<size_t>(font.at(record + 9)) << 16 |
                   static_cast<size_t>(font.at(record + 10)) << 8 | font.at(record + 11);
    }
    return 0;
}
