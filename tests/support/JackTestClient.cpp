/*
 * Wraps the life of a JACK client: open() creates it, registers its ports and activates it, and
 * close() undoes all of that. Static thunks carry JACK's C callbacks to the object, where
 * process() does the subclass's work and xruns are counted. Making connections needs an open
 * client, while port searches and latency queries on a closed one give an empty list or 0.
 */
#include "JackTestClient.h"

#include <cerrno>
#include <cstring>

namespace tvtest {

JackTestClient::JackTestClient(std::string name, int inputs, int outputs)
    : name_(std::move(name))
    , inputCountWanted_(inputs)
    , outputCountWanted_(outputs)
{
}

JackTestClient::~JackTestClient()
{
    // A subclass's process() must not run after the subclass is gone; the
    // subclasses close in their own destructors, this is the last resort.
    close();
}

bool JackTestClient::open(std::string* error)
{
    if (client_)
        return true;
    jack_status_t status{};
    client_ = jack_client_open(name_.c_str(), JackNoStartServer, &status);
    if (!client_) {
        if (error)
            *error = "cannot open JACK client " + name_ + " (status " + std::to_string(int(status)) + ")";
        return false;
    }
    // Callbacks and ports are set up before activation because process() may run as soon as the
    // client is active, and it relies on complete port lists.
    jack_set_process_callback(client_, &JackTestClient::processThunk, this);
    jack_set_xrun_callback(client_, &JackTestClient::xrunThunk, this);
    xruns_.store(0);
    if (!registerPorts(inputCountWanted_, false, &inputs_, error)
        || !registerPorts(outputCountWanted_, true, &outputs_, error)) {
        // Drops the ports registered so far as well, so a later open() starts again from empty
        // lists.
        close();
        return false;
    }
    if (jack_activate(client_) != 0) {
        if (error)
            *error = "cannot activate JACK client " + name_;
        close();
        return false;
    }
    return true;
}

bool JackTestClient::registerPorts(int count, bool output, std::vector<jack_port_t*>* into, std::string* error)
{
    for (int i = 0; i < count; ++i) {
        // Numbered from 1: a count of 2 gives in_1 and in_2, at indexes 0 and 1.
        std::string portName = (output ? "out_" : "in_") + std::to_string(i + 1);
        jack_port_t* p = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                            output ? JackPortIsOutput : JackPortIsInput, 0);
        if (!p) {
            if (error)
                *error = "cannot register port " + portName;
            return false;
        }
        into->push_back(p);
    }
    return true;
}

void JackTestClient::close()
{
    if (!client_)
        return;
    // Deactivating first stops process() before the port handles it uses disappear.
    jack_deactivate(client_);
    jack_client_close(client_);
    // The null handle makes a repeated close() return early and lets open() create a new client.
    client_ = nullptr;
    inputs_.clear();
    outputs_.clear();
}

namespace {
std::vector<std::string> namesOf(const std::vector<jack_port_t*>& ports)
{
    std::vector<std::string> names;
    for (auto* p : ports)
        names.push_back(jack_port_name(p));
    return names;
}
} // namespace

std::vector<std::string> JackTestClient::inputPortNames() const
{
    return namesOf(inputs_);
}

std::vector<std::string> JackTestClient::outputPortNames() const
{
    return namesOf(outputs_);
}

std::string JackTestClient::clientName() const
{
    // Before open() this is the requested name, which JACK may still change.
    return client_ ? jack_get_client_name(client_) : name_;
}

bool JackTestClient::connect(const std::string& source, const std::string& destination, std::string* error)
{
    if (!client_) {
        if (error)
            *error = "client not open";
        return false;
    }
    int rc = jack_connect(client_, source.c_str(), destination.c_str());
    // EEXIST means the two ports are already connected, so repeating a connection counts as
    // success.
    if (rc != 0 && rc != EEXIST) {
        if (error)
            *error = "cannot connect " + source + " -> " + destination;
        return false;
    }
    return true;
}

std::vector<std::string> JackTestClient::findPorts(const std::string& pattern, unsigned long flags) const
{
    std::vector<std::string> names;
    if (!client_)
        return names;
    const char** found = jack_get_ports(client_, pattern.c_str(), nullptr, flags);
    // JACK returns null rather than an empty array when nothing matches.
    if (!found)
        return names;
    for (const char** p = found; *p; ++p)
        names.push_back(*p);
    // The array belongs to the caller and goes back through jack_free; the names were copied into
    // strings above.
    jack_free(found);
    return names;
}

jack_nframes_t JackTestClient::portLatency(const std::string& port, bool capture) const
{
    if (!client_)
        return 0;
    jack_port_t* p = jack_port_by_name(client_, port.c_str());
    // An unknown port gives 0, the same value as a port without latency.
    if (!p)
        return 0;
    jack_latency_range_t range{0, 0};
    jack_port_get_latency_range(p, capture ? JackCaptureLatency : JackPlaybackLatency, &range);
    return range.max;
}

jack_nframes_t JackTestClient::sampleRate() const
{
    return client_ ? jack_get_sample_rate(client_) : 0;
}

jack_nframes_t JackTestClient::bufferSize() const
{
    return client_ ? jack_get_buffer_size(client_) : 0;
}

int JackTestClient::processThunk(jack_nframes_t frames, void* self)
{
    static_cast<JackTestClient*>(self)->process(frames);
    // A nonzero return would tell JACK the callback failed and make it drop the client.
    return 0;
}

int JackTestClient::xrunThunk(void* self)
{
    static_cast<JackTestClient*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

} // namespace tvtest
