#pragma once

#include <atomic>
#include <jack/jack.h>
#include <string>
#include <vector>

namespace tvtest {

// The common part of the test clients: a JACK client on the server this
// process is pointed at (JACK_DEFAULT_SERVER), its ports, and connections.
// Subclasses provide the process callback.
//
// open/connect/close: the test's thread. process(): JACK's real-time thread.
class JackTestClient {
public:
    virtual ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    // Opens the client, registers its ports and activates it.
    bool open(std::string* error = nullptr);
    // Deactivates and closes; safe to call twice.
    void close();
    bool isOpen() const { return client_ != nullptr; }

    // Full port names, e.g. "tv-player:out_1".
    std::vector<std::string> inputPortNames() const;
    std::vector<std::string> outputPortNames() const;
    // JACK's actual client name (JACK renames a taken one).
    std::string clientName() const;

    // Connects source -> destination; either side may be one of ours.
    bool connect(const std::string& source, const std::string& destination, std::string* error = nullptr);

    // Port names of the whole graph matching a pattern, as jack_get_ports.
    std::vector<std::string> findPorts(const std::string& pattern, unsigned long flags = 0) const;

    // The latency JACK reports for a port: capture = true gives its capture
    // latency (how long ago its data entered the system), false its playback
    // latency (how long until its data leaves). The largest of the range.
    jack_nframes_t portLatency(const std::string& port, bool capture) const;

    jack_nframes_t sampleRate() const;
    jack_nframes_t bufferSize() const;

    // xruns the server reported to this client since open(). JACK reports
    // them server-wide, so every client on the server counts the same ones.
    int xrunCount() const { return xruns_.load(std::memory_order_relaxed); }

protected:
    JackTestClient(std::string name, int inputs, int outputs);

    // Runs on JACK's real-time thread: no allocation, no locks, no logging.
    virtual void process(jack_nframes_t frames) = 0;

    jack_client_t* client() const { return client_; }
    jack_port_t* inputPort(int i) const { return inputs_[size_t(i)]; }
    jack_port_t* outputPort(int i) const { return outputs_[size_t(i)]; }
    int inputCount() const { return int(inputs_.size()); }
    int outputCount() const { return int(outputs_.size()); }

private:
    static int processThunk(jack_nframes_t frames, void* self);
    static int xrunThunk(void* self);
    bool registerPorts(int count, bool output, std::vector<jack_port_t*>* into, std::string* error);

    std::string name_;
    int inputCountWanted_;
    int outputCountWanted_;
    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> inputs_;
    std::vector<jack_port_t*> outputs_;
    std::atomic<int> xruns_{0};
};

} // namespace tvtest
