#pragma once

// The fixed names of the HTTP transport, shared by server and client.
namespace RemoteHttp {

constexpr const char *CallPath = "/rpc";
constexpr const char *SessionHeader = "X-Dravenor-Session";
constexpr const char *ContentType = "application/json";
// A reply with binary data: the data messages, their data and the reply as TCP frames.
constexpr const char *FramesContentType = "application/x-dravenor-frames";

} // namespace RemoteHttp
