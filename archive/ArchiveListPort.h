#pragma once
// The archive list as the main window's view switching sees it: open or
// closed, with or without rows, filtered or not.
namespace korvessa {

class ArchiveListPort {
public:
    virtual ~ArchiveListPort() = default;
    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool hasRows() const = 0;
    virtual bool isFiltered() const = 0;
    virtual void removeFilter() = 0;
};

}  // namespace korvessa
