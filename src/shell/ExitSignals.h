#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program the way "Exit Corvane" does. The handler only
// writes to a socket; the event loop turns that into exitRequested().
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

signals:
    void exitRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
