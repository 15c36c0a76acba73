#pragma once
// What the file readers (.msg items, TNEF streams) raise when a file cannot
// be read. Its text is shown to the user as it stands; each reader keeps its
// texts beside its own kind of error.
#include <QString>
#include <stdexcept>

namespace korvessa {

class ReaderError : public std::runtime_error {
public:
    const QString& text() const { return text_; }

protected:
    explicit ReaderError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

private:
    QString text_;
};

}  // namespace korvessa
