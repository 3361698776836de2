#pragma once

// The server's ports when its ini file names none: the port dialog proposes them and the set-up
// writes them. A client connects to the TCP one unless its own ini file names another; its own
// HTTP default (8081) is not the server's, so an HTTP connection names the port on one side.
namespace DefaultPort {
inline constexpr int TCP = 2013;
inline constexpr int HTTP = 8080;
} // namespace DefaultPort
