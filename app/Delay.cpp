#include "app/Delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace korvessa {

void Delay(unsigned ms) {
    QElapsedTimer clock;
    clock.start();
    // The timer only wakes the wait below; without it an idle queue would
    // block past the deadline.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(ms) + 1);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (!clock.hasExpired(static_cast<qint64>(ms)));
}

}  // namespace korvessa
