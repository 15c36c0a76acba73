#pragma once
namespace korvessa {

// Waits `ms` milliseconds while handling pending events, so that other
// commands and the end of external processes are seen during the wait. Events
// are handled at least once, even for 0.
void Delay(unsigned ms);

}  // namespace korvessa
