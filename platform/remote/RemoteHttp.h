#pragma once

// The fixed names of the HTTP transport, shared by server and client.
namespace RemoteHttp {

constexpr const char *CallPath = "/rpc";
constexpr const char *SessionHeader = "X-Dravenor-Session";
constexpr const char *ContentType = "application/json";

} // namespace RemoteHttp
