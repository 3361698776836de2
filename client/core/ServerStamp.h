#pragma once

// The server's date (yyyymmdd) and time (hhmm) of a moment, as a screen takes it to stamp a step
// of an order or a row it writes; 0 and 0 while not taken.
struct ServerStamp {
    int date = 0;
    int time = 0;

    bool operator==(const ServerStamp &) const = default;
};
