#pragma once
// A cpp-httplib server on 127.0.0.1 with the routes the fetch tests ask for,
// running on its own thread for the life of the object.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

class LoopbackHttp {
public:
    LoopbackHttp();
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp &) = delete;
    LoopbackHttp &operator=(const LoopbackHttp &) = delete;

    bool running() const { return m_server.is_running(); }
    int port() const { return m_port; }
    std::string url(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void addRoutes();

    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
};
