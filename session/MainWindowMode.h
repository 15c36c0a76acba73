#pragma once
// pmode: the main window's mode word. Three independent bits, 0 at start.
#include <QtGlobal>

namespace korvessa {

class MainWindowMode {
public:
    enum Bit : quint16 {
        // A stored message was shown or deleted; stays set for the run.
        ArchiveMessageShown = 0x0001,
        // The archive list is open.
        ArchiveOpen = 0x0010,
        // The archive list page was dragged out of the page area while open.
        ListUndocked = 0x0100,
    };

    quint16 pmode() const { return pmode_; }
    bool test(Bit bit) const { return (pmode_ & bit) != 0; }
    void set(Bit bit) { pmode_ = static_cast<quint16>(pmode_ | bit); }
    void clear(Bit bit) { pmode_ = static_cast<quint16>(pmode_ & ~bit); }
    void assign(Bit bit, bool on) { on ? set(bit) : clear(bit); }

private:
    quint16 pmode_ = 0;
};

}  // namespace korvessa
