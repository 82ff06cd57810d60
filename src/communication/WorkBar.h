#pragma once

#include <QElapsedTimer>
#include <QString>

#include <mutex>

namespace tessaly::communication {

// The progress of long work done on another thread (a push to the parents' cloud), as a window's bar
// shows it: told from the work's thread, read by the window's about ten times a second (shown()). The bar
// moves by the time while the work waits on a server: in a stage whose length nobody knows (the
// connection's opening, a count) it creeps towards its end; while a step whose size and expected time
// are told runs, it goes on by the time, never past the step's end; where nothing new is told it creeps
// on, short of the end. It never goes back within a stage.
class WorkBar {
public:
    struct Shown {
        QString format;  // QProgressBar::setFormat
        int value = 0;
        int maximum = 1;
    };

    // A stage of unknown length, `text` shown on the bar.
    void stage(const QString& text);
    // `done` of `total` done, the bar showing `text` (with "%p%" for the percentage).
    void reached(qint64 done, qint64 total, const QString& text);
    // `done` of `total` done, the text as it was.
    void reached(qint64 done, qint64 total);
    // A step of `steps` more, beginning now, expected to take `ms`.
    void going(qint64 steps, qint64 ms);
    // The user asked to stop: the bar shows `text` from now on, whatever the work tells it after, with the
    // work's count as it goes on.
    void stopping(const QString& text);
    // What the bar shows now.
    Shown shown();

private:
    std::mutex mutex_;
    QString text_;
    QString stopText_;  // stopping()
    bool counting_ = false;  // reached() told a total: not a stage of unknown length
    qint64 done_ = 0, total_ = 1;
    qint64 steps_ = 0, stepMs_ = 0;
    QElapsedTimer since_;  // the stage's start, or the step's
    int lastValue_ = 0, lastMaximum_ = 0;
};

}  // namespace tessaly::communication
