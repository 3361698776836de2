#pragma once

// The longest text that a memo takes: the database's Text columns (a centre's address) hold
// no more, whoever writes them, and the memo that edits one stops taking characters there. A
// VarChar(n) column is bounded by its n.
inline constexpr int LongestMemoText = 500;

// The longest text that a column of numbers takes (a number of 64 bits written out has 20
// characters at most); a longer text there would be no number, only a way to fill the disk.
inline constexpr int LongestNumberText = 20;
