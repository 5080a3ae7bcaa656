#pragma once
// What the tests that start the player program on a data folder share: the main data's bytes read,
// changed and written back, its table of objects as the data-folder tool writes it, and one run of
// the player with its standard output and error read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace player_runs
{
typedef std::vector<uint8_t> Bytes;

inline Bytes FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The build's tour data folder copied into `folder`, where its main data is damaged.
inline void CopyTourData(const std::string& build, const std::string& folder)
{
    std::filesystem::copy(build + "/TourData", folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A stored value of the file's own (little-endian) order at that byte.
template <class T>
T Get(const Bytes& bytes, size_t at)
{
    T value;
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

template <class T>
void Put(Bytes& bytes, size_t at, T value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

// The text up to the next 0 byte; `at` is moved past that byte.
inline std::string CString(const Bytes& bytes, size_t& at)
{
    const size_t end = size_t(std::find(bytes.begin() + long(at), bytes.end(), 0) - bytes.begin());
    std::string text(bytes.begin() + long(at), bytes.begin() + long(end));
    at = end + 1;
    return text;
}

// Where one stored object's bytes lie in the file.
struct StoredObject
{
    size_t offset = 0;
    size_t size = 0;
};

// One object of the file's table.
struct TableEntry : StoredObject
{
    int32_t pathID = 0;
    uint32_t typeID = 0;
    uint16_t classID = 0;
    bool destroyed = false;
};

// The table of the main data the data-folder tool writes: version 9, little-endian objects, no
// type trees, short path IDs; its engine version and build target, its objects and its externals.
struct Table
{
    std::string engineVersion;
    int32_t buildTarget = 0;
    std::vector<TableEntry> entries;
    std::vector<std::string> externals;
};

inline Table ReadTable(const Bytes& file)
{
    Table table;
    size_t at = 20;
    table.engineVersion = CString(file, at);
    table.buildTarget = Get<int32_t>(file, at);
    at += 4 + 4 + 4; // the build target, the type-tree count and the long-ID flag, both 0
    const uint32_t dataOffset = SerializedFileWriter::GetBigEndian32(file, 12);
    const int32_t count = Get<int32_t>(file, at);
    at += 4;
    for (int32_t i = 0; i < count; ++i, at += 20)
    {
        TableEntry entry;
        entry.pathID = Get<int32_t>(file, at);
        entry.offset = dataOffset + Get<uint32_t>(file, at + 4);
        entry.size = Get<uint32_t>(file, at + 8);
        entry.typeID = Get<uint32_t>(file, at + 12);
        entry.classID = Get<uint16_t>(file, at + 16);
        entry.destroyed = Get<uint16_t>(file, at + 18) != 0;
        table.entries.push_back(entry);
    }
    const int32_t externals = Get<int32_t>(file, at);
    at += 4;
    for (int32_t i = 0; i < externals; ++i)
    {
        CString(file, at);
        at += 16 + 4;
        table.externals.push_back(CString(file, at));
    }
    return table;
}

// A game object's stored form: its components (class, file ID and path ID each), its layer, then
// its name.
inline std::string GameObjectName(const Bytes& file, const StoredObject& gameObject)
{
    const size_t name = gameObject.offset + 4 + 12 * size_t(Get<int32_t>(file, gameObject.offset)) + 4;
    return std::string(reinterpret_cast<const char*>(&file[name + 4]), size_t(Get<int32_t>(file, name)));
}

// Where the bytes of `pattern` first lie in the object.
inline size_t FindIn(const Bytes& file, const StoredObject& object, const void* pattern, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(pattern);
    const auto begin = file.begin() + long(object.offset), end = begin + long(object.size);
    const auto found = std::search(begin, end, p, p + size);
    EXPECT_NE(found, end) << "pattern not found";
    return size_t(found - file.begin());
}

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Counts `word` only where no letter or digit touches it: a printed "nan" stands alone, while the
// player's temporary folders take random letters ("/tmp/varav-files-wXnano" is no number).
inline size_t CountWord(const std::string& text, const std::string& word)
{
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !inWord(text[at - 1])) && (at + word.size() == text.size() || !inWord(text[at + word.size()])))
            ++count;
    return count;
}

// Whether a UDP port of 127.0.0.1 can be bound now.
inline bool LoopbackPortFree(int port)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool free = bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(socket);
    return free;
}

// A UDP port of 127.0.0.1 that nothing held a moment ago, for the tour's server; 0 when none could
// be had. It is taken below the kernel's range of ports for sockets bound to none: a port from that
// range, freed again, can go to any other program's next socket (another test's peers, a browser)
// before the player binds it, and on a machine running several test passes it did.
inline int FreeLoopbackPort()
{
    int low = 32768;
    if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        int high = 0;
        if (std::fscanf(range, "%d %d", &low, &high) != 2)
            low = 32768;
        std::fclose(range);
    }
    const int first = 10000, count = low - first;
    if (count > 0)
    {
        const unsigned seed = unsigned(getpid()) * 2654435761u ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
        for (int attempt = 0; attempt < 64; ++attempt)
        {
            const int port = first + int((seed + unsigned(attempt) * 7919u) % unsigned(count));
            if (LoopbackPortFree(port))
                return port;
        }
    }
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

struct PlayerRun
{
    int status = -1;
    std::string output;
};

// The command with its standard output and error together in the log, where the engine's lines go;
// its exit status, -1 when it did not exit.
inline PlayerRun RunLogged(const std::string& command, const std::string& log)
{
    PlayerRun run;
    const int status = std::system((command + " >" + log + " 2>&1").c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes text = FileBytes(log);
    run.output.assign(text.begin(), text.end());
    return run;
}

// The tour's player of the build folder on that data folder for that many frames at a captured 30 a
// second, its server on a free port of loopback only; `environment` stands before the program, and
// `arguments` after its own. A run that does not end on the time limit's terminate is killed ten
// seconds later, so that a hung run fails its case with its output.
inline PlayerRun RunTourPlayer(const std::string& build, const std::string& data, const std::string& appData, int frames,
                               const std::string& environment = "", const std::string& arguments = "")
{
    const int port = FreeLoopbackPort();
    EXPECT_NE(0, port);
    const std::string command = "cd " + build + " && " + environment + "VARAV_TOUR_PORT=" + std::to_string(port) +
                                " VARAV_NETWORK_BIND_ADDRESS=127.0.0.1 timeout -k 10 200 ./varav-player -datafolder " + data +
                                " -appdataroot " + appData + " -frames " + std::to_string(frames) + " -nopacing -captureframerate 30" +
                                arguments;
    return RunLogged(command, appData + "/player.log");
}
} // namespace player_runs
