/*
 * Runs a loopback test server on a system-chosen port with one thread that serves one connection
 * at a time. For each connection it reads the request up to the end of its headers and declared
 * body, then acts according to the mode. The destructor sets the stop flag under the mutex, wakes
 * any held connection and joins the thread. The listening socket closes only after that join.
 */
#pragma once

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A loopback TCP server that misbehaves on purpose: it answers the given raw bytes whatever was
// asked, or closes the connection unanswered, or holds it open without a word until it is
// destroyed, or starts a reply and then sends a header line every 50 ms without end.
class MisbehavingServer
{
public:
    enum Mode
    {
        Reply,
        Close,
        Hold,
        Trickle
    };

    explicit MisbehavingServer(Mode mode, std::string reply = {}) : m_mode(mode), m_reply(std::move(reply))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        // bind used port 0, so the system picked the port, and getsockname reads the chosen one
        // back.
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~MisbehavingServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_released.notify_all();
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }

    // A port on which nothing listens.
    static int deadPort()
    {
        // The temporary server is destroyed on return, so its listener is closed and nothing
        // listens on the returned port.
        MisbehavingServer s(Close);
        return s.port();
    }

private:
    void serve()
    {
        while (!stopping()) {
            pollfd p{m_listen, POLLIN, 0};
            // The 20 ms poll bounds how long the loop can take to notice m_stop.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            readRequest(fd);
            if (m_mode == Reply)
                (void)!::write(fd, m_reply.data(), m_reply.size());
            if (m_mode == Trickle) {
                (void)!::send(fd, "HTTP/1.1 200 OK\r\n", 17, MSG_NOSIGNAL);
                // Stops on shutdown or once the peer closes and send fails. MSG_NOSIGNAL keeps
                // that failure from raising SIGPIPE.
                while (!stopping() && ::send(fd, "X-Pouco: a\r\n", 12, MSG_NOSIGNAL) > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (m_mode == Hold) {
                std::unique_lock lock(m_mutex);
                // Holds the connection until the destructor sets m_stop.
                m_released.wait(lock, [this] { return m_stop; });
            }
            ::close(fd);
        }
    }
    static void readRequest(int fd)
    {
        std::string seen;
        char buf[4096];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // Two seconds of silence, or a closed peer, ends reading, and serve then applies its
            // mode anyway.
            if (::poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return;
            seen.append(buf, size_t(n));
            const size_t end = seen.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const size_t cl = seen.find("Content-Length: ");
            // 16 is the length of "Content-Length: ". For example, with headers ending at 100 and
            // a body of 11, reading stops once 115 bytes are seen.
            const size_t body = cl == std::string::npos ? 0 : std::stoul(seen.substr(cl + 16));
            if (seen.size() >= end + 4 + body)
                return;
        }
    }
    bool stopping()
    {
        std::lock_guard lock(m_mutex);
        return m_stop;
    }

    Mode m_mode;
    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stop = false;
};

