#pragma once

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Callers that open a request and then send one header line now and then, never finishing it.
class SlowCallers
{
public:
    SlowCallers(int port, int count, const char *requestLine)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<unsigned short>(port));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
                ::send(fd, requestLine, strlen(requestLine), MSG_NOSIGNAL) > 0)
                m_fds.push_back(fd);
            else
                ::close(fd);
        }
    }
    ~SlowCallers()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    int connected() const { return int(m_fds.size()); }
    // One more header line from each; false once the server has cut any of them off.
    bool trickle()
    {
        bool open = true;
        for (const int fd : m_fds)
            open = ::send(fd, "X-Devagar: a\r\n", 14, MSG_NOSIGNAL) > 0 && open;
        return open;
    }

private:
    std::vector<int> m_fds;
};
