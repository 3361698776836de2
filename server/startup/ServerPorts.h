#pragma once

#include <QString>

// The ports of the remote-method server, from the ini file's section "Port".
struct ServerPorts {
    int TCP = 0;
    int HTTP = 0;
    // The local address both ports listen on; every interface unless "Address" names one.
    QString address;
};

// A port the transports can open: 1 to 65535.
bool IsServerPort(int value);

// Reads "Port": "TCP", "HTTP" and "Address". A value that is no integer counts as 0, and a
// missing HTTP port (0) takes DefaultPort::HTTP. True when both ports are then usable; otherwise
// it logs which is not and answers false, and the port dialog has to ask for them.
bool ReadServerPorts(ServerPorts &ports);

// Writes "Port"/"TCP" and "Port"/"HTTP" as integers.
void WriteServerPorts(const ServerPorts &ports);
