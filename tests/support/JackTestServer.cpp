#include "JackTestServer.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tvtest {

namespace {

// Unique across processes (pid) and within one (counter), so tests running
// side by side never share a server.
std::string uniqueServerName()
{
    static std::atomic<int> counter{0};
    return "tvt" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

// JACK keeps the servers of the machine in a shared registry of eight
// slots (/dev/shm/jack-shm-registry). A server that ends without a clean
// shutdown (killed, crashed, or a test that timed out) keeps its slot, and
// JACK reclaims dead slots only for a server of the same name; with unique
// test names the slots run out after eight crashes ("Too many servers
// already active"). This clears the slots of servers that no longer exist,
// as JACK itself would, under JACK's own registry lock. A registry whose
// layout is not the one expected is left untouched.
void releaseDeadServerSlots()
{
    constexpr key_t kRegistryLockKey = 0x282929;
    constexpr std::uint32_t kMagic = 0x4a41434b; // "JACK"
    constexpr int kServerSlots = 8;
    constexpr size_t kSlotBytes = 264;        // pid + 257-byte name, aligned
    constexpr size_t kFirstSlot = 24;
    constexpr size_t kHeaderBytes = kFirstSlot + kServerSlots * kSlotBytes;

    const int lock = semget(kRegistryLockKey, 0, 0);
    if (lock < 0)
        return; // no registry on this machine yet
    const int fd = open("/dev/shm/jack-shm-registry", O_RDWR);
    if (fd < 0)
        return;
    struct stat st {};
    if (fstat(fd, &st) != 0 || size_t(st.st_size) < kHeaderBytes) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return;
    auto* bytes = static_cast<unsigned char*>(map);
    std::uint32_t magic = 0, headerLength = 0;
    std::memcpy(&magic, bytes, 4);
    std::memcpy(&headerLength, bytes + 16, 4);
    if (magic == kMagic && headerLength == kHeaderBytes) {
        sembuf take{0, -1, SEM_UNDO};
        timespec wait{2, 0};
        if (semtimedop(lock, &take, 1, &wait) == 0) {
            for (int i = 0; i < kServerSlots; ++i) {
                unsigned char* slot = bytes + kFirstSlot + size_t(i) * kSlotBytes;
                pid_t pid = 0;
                std::memcpy(&pid, slot, sizeof pid);
                if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                    std::memset(slot, 0, kSlotBytes);
            }
            sembuf give{0, 1, SEM_UNDO};
            semop(lock, &give, 1);
        }
    }
    munmap(map, kHeaderBytes);
}

} // namespace

JackTestServer::JackTestServer()
    : JackTestServer(Options())
{
}

JackTestServer::JackTestServer(Options options)
    : options_(options)
    , name_(uniqueServerName())
    , logFile_("/tmp/" + name_ + ".log")
{
}

JackTestServer::~JackTestServer()
{
    stop();
}

bool JackTestServer::start(std::string* error)
{
    if (jackd_.running())
        return true;
    std::remove(logFile_.c_str());
    releaseDeadServerSlots();
    std::vector<std::string> argv = {"jackd", "-n", name_, "-d", "dummy",
                                     "-r", std::to_string(options_.rate),
                                     "-p", std::to_string(options_.period),
                                     "-C", std::to_string(options_.captureChannels),
                                     "-P", std::to_string(options_.playbackChannels)};
    if (!jackd_.start(argv, logFile_, error))
        return false;
    setEnvironment();

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.startTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!jackd_.running()) {
            if (error)
                *error = "jackd ended while starting: " + logTail();
            stop();
            return false;
        }
        if (answers())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error)
        *error = "jackd did not answer within " + std::to_string(options_.startTimeoutMs) + " ms: " + logTail();
    stop();
    return false;
}

bool JackTestServer::answers()
{
    std::string out;
    if (!runCapturingOutput({"jack_wait", "-s", name_, "-c"}, 2000, &out))
        return false;
    // jack_wait -c exits with 0 either way; only its words tell.
    return out.find("not running") == std::string::npos && out.find("running") != std::string::npos;
}

void JackTestServer::stop()
{
    if (jackd_.pid() > 0)
        jackd_.terminate(3000);
    removeLeftovers();
    releaseDeadServerSlots();
    restoreEnvironment();
    std::remove(logFile_.c_str());
}

void JackTestServer::kill()
{
    if (jackd_.pid() > 0) {
        ::kill(jackd_.pid(), SIGKILL);
        jackd_.waitFor(5000);
    }
}

bool JackTestServer::running()
{
    return jackd_.running();
}

void JackTestServer::setEnvironment()
{
    environment_.set("JACK_DEFAULT_SERVER", name_);
    environment_.set("JACK_NO_START_SERVER", "1");
}

void JackTestServer::restoreEnvironment()
{
    environment_.restore();
}

// A server that did not shut down cleanly leaves its semaphores and shared
// memory in /dev/shm; they carry the server's name, so only ours go.
void JackTestServer::removeLeftovers()
{
    DIR* dir = opendir("/dev/shm");
    if (!dir)
        return;
    const std::string tag = "_" + name_ + "_";
    std::vector<std::string> doomed;
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n.rfind("jack", 0) == 0 && n.find(tag) != std::string::npos)
            doomed.push_back("/dev/shm/" + n);
    }
    closedir(dir);
    for (const auto& path : doomed)
        std::remove(path.c_str());
}

std::string JackTestServer::logTail() const
{
    std::ifstream in(logFile_);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string log = ss.str();
    return log.size() > 600 ? log.substr(log.size() - 600) : log;
}

} // namespace tvtest
