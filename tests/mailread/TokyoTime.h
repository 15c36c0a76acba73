#pragma once
// Dates in these tests are read as a user in Japan sees them.
#include <cstdlib>
#include <ctime>

namespace korvessa::test {
inline const bool tokyoTime = [] {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    return true;
}();
}  // namespace korvessa::test
