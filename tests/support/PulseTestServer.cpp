/*
 * Runs a pulseaudio daemon out of a temporary folder that holds its socket, start script, ALSA
 * configuration and log. start() writes the files, launches the daemon, redirects the environment
 * and then polls until pactl sees the expected sink. stop() ends the daemon, restores the
 * environment and deletes the folder, and start() uses it too when the daemon does not answer.
 */
#include "PulseTestServer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace tvtest {

namespace {

// ALSA's pulse plugin, in the multiarch folder of whatever machine this is.
const char* const kAlsaPlugin = "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so";

bool onPath(const std::string& program)
{
    // "command -v" is built into the shell, so it has to go through sh.
    std::string out;
    return runCapturingOutput({"sh", "-c", "command -v " + program}, 2000, &out) && !out.empty();
}

std::string makeFolder()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tv-pulse-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

} // namespace

PulseTestServer::PulseTestServer(int rate) : rate_(rate) {}

PulseTestServer::~PulseTestServer() { stop(); }

bool PulseTestServer::available(std::string* missing)
{
    for (const char* program : {"pulseaudio", "pactl"})
        if (!onPath(program)) {
            *missing = program;
            return false;
        }
    std::string found;
    // The shell is needed here to expand the * in the plugin's path.
    if (!runCapturingOutput({"sh", "-c", std::string("ls ") + kAlsaPlugin}, 2000, &found) || found.empty()) {
        *missing = std::string(kAlsaPlugin) + " (libasound2-plugins)";
        return false;
    }
    return true;
}

bool PulseTestServer::start(std::string* error)
{
    folder_ = makeFolder();
    if (folder_.empty()) {
        if (error)
            *error = "cannot make a folder for the PulseAudio server";
        return false;
    }
    socket_ = folder_ + "/native";
    {
        // The block closes both files, and so flushes them, before the daemon is launched to read
        // them.
        std::ofstream script(folder_ + "/server.pa");
        script << "load-module module-null-sink sink_name=tv_null rate=" << rate_ << " channels=2\n"
               << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_ << "\n"
               << "set-default-sink tv_null\n"
               << "set-default-source tv_null.monitor\n";
        std::ofstream alsa(folder_ + "/asound.conf");
        alsa << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    }
    // The daemon keeps its state in XDG_RUNTIME_DIR and HOME: both private.
    if (!daemon_.start({"env", "XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_, "pulseaudio", "-n", "-F",
                        folder_ + "/server.pa", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--system=false", "--log-target=stderr"},
                       folder_ + "/server.log", error))
        return false;
    // Comes before the polling, because pactl finds the private server through PULSE_SERVER.
    setEnvironment();
    // Counts only the sleeps, 200 of 50 ms; the time pactl itself takes comes on top.
    for (int waited = 0; waited < 10000; waited += 50) {
        if (answers())
            return true;
        if (!daemon_.running())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The log is read before stop(), which deletes it along with the folder.
    if (error) {
        std::ifstream log(folder_ + "/server.log");
        *error = "the PulseAudio server did not answer: " + std::string(std::istreambuf_iterator<char>(log), {});
    }
    stop();
    return false;
}

bool PulseTestServer::answers()
{
    std::string out;
    // The cheap look for the socket file spares a pactl run while the daemon is still starting.
    // Finding tv_null in the output shows that our script was loaded.
    return access(socket_.c_str(), F_OK) == 0 && runCapturingOutput({"pactl", "info"}, 2000, &out)
           && out.find("tv_null") != std::string::npos;
}

void PulseTestServer::stop()
{
    daemon_.terminate(2000);
    restoreEnvironment();
    // Clearing the name lets stop() be called again, as the destructor does, without a second
    // removal.
    if (!folder_.empty()) {
        std::string out;
        runCapturingOutput({"rm", "-rf", folder_}, 5000, &out);
        folder_.clear();
    }
}

void PulseTestServer::setEnvironment()
{
    environment_.set("PULSE_SERVER", "unix:" + socket_);
    // ALSA loads the colon-separated files in order, so our "default" replaces the one from the
    // stock configuration.
    environment_.set("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + folder_ + "/asound.conf");
}

void PulseTestServer::restoreEnvironment() { environment_.restore(); }

} // namespace tvtest
