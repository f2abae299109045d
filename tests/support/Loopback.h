#pragma once

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

/// Sockets on 127.0.0.1 for the tests' own servers and relays.
struct Loopback {
    /// A listening socket at a port the system picks, put in `port`.
    static int listen(int backlog, int& port)
    {
#ifdef __EMSCRIPTEN__
        (void)backlog;
        port = 0;
        return -1;
#else
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = any();
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(s, backlog);
        port = portOf(s);
        return s;
#endif
    }

    /// A port where nothing listens: connecting to it is refused. (Under node, with no sockets,
    /// a port nothing can reach.)
    static int freePort()
    {
#ifdef __EMSCRIPTEN__
        return 1;
#else
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = any();
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int port = portOf(s);
        ::close(s);
        return port;
#endif
    }

private:
#ifndef __EMSCRIPTEN__
    /// 127.0.0.1 at port 0: the system picks a free one.
    static sockaddr_in any()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        return address;
    }
    static int portOf(int s)
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
#endif
};
