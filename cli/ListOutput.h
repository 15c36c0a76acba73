#pragma once
// The archive list as lines: date, Message-ID, sender address and subject,
// tab-separated, in the list's order under its current filter.
namespace korvessa {
class ArchiveTable;
}

namespace korvessa::cli {

// Prints the rows; 1 after an error on stderr, else 0.
int printListRows(ArchiveTable& table);

}  // namespace korvessa::cli
