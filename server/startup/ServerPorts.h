#pragma once

#include <QString>

// The ports of the remote-method server, from the ini file's section "Port".
struct ServerPorts
{
    int TCP = 0;
    int HTTP = 0;
    // The local address both ports listen on; every interface unless "Address" names one.
    QString address;
};

// Reads "Port": "TCP", "HTTP" and "Address". A value that is no integer counts as 0. True when
// both ports are set (1 to 65535); otherwise it logs which is missing and answers false.
bool ReadServerPorts(ServerPorts &ports);
