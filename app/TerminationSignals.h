#pragma once
// SIGTERM and SIGINT as a Qt signal, so that a logout or a kill closes the
// window in order and the settings are written, as with the close button.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace korvessa {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace korvessa
