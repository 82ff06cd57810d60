#include "communication/WorkBar.h"

#include "communication/CloudConnection.h"

#include <algorithm>
#include <limits>

namespace tessaly::communication {

namespace {

// A stage of unknown length: its bar's end, and the time in which it goes half way there. The bar
// creeps as t / (t + half): it still moves each tenth of a second after minutes.
constexpr int kStageEnd = 100000;
constexpr double kStageHalfMs = 5000;

// Of a step expected to take `expected`, the part shown after `elapsed`: by the time up to nine tenths
// at the expected end, then slower and slower towards its end, never reaching it.
double StepPart(double elapsed, double expected) {
    const double x = elapsed / std::max(expected, 1.0);
    if (x <= 1) return 0.9 * x;
    return 0.9 + 0.099 * (x - 1) / x;
}

int ToInt(qint64 v) { return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max())); }

}  // namespace

void WorkBar::stage(const QString& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
    counting_ = false;
    done_ = 0;
    total_ = 1;
    steps_ = 0;
    since_.start();
    lastValue_ = 0;
    lastMaximum_ = 0;
}

void WorkBar::reached(qint64 done, qint64 total, const QString& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!counting_ || text != text_) {
        lastValue_ = 0;
        lastMaximum_ = 0;
    }
    text_ = text;
    counting_ = true;
    done_ = done;
    total_ = std::max<qint64>(total, std::max<qint64>(done, 1));
    steps_ = 0;
    ShowProgressNow();
}

void WorkBar::reached(qint64 done, qint64 total) {
    QString text;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        text = text_;
    }
    reached(done, total, text);
}

void WorkBar::going(qint64 steps, qint64 ms) {
    const std::lock_guard<std::mutex> lock(mutex_);
    steps_ = std::max<qint64>(steps, 0);
    stepMs_ = ms;
    since_.start();
}

void WorkBar::stopping(const QString& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopText_ = text;
}

WorkBar::Shown WorkBar::shown() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Shown s;
    s.format = stopText_.isEmpty() ? text_ : stopText_;
    if (!counting_) {
        const double t = since_.isValid() ? double(since_.elapsed()) : 0;
        s.maximum = kStageEnd;
        s.value = int(kStageEnd * t / (t + kStageHalfMs));
    } else {
        double value = double(done_);
        if (steps_ > 0 && since_.isValid()) value += double(steps_) * StepPart(double(since_.elapsed()), double(stepMs_));
        s.maximum = ToInt(total_);
        s.value = ToInt(std::min<qint64>(qint64(value), total_));
    }
    // Within a stage, never back; where the work shows nothing new (a step slower than expected, a
    // statement refused and narrowed after the bar went by its time), the bar still creeps on, by a
    // thousandth of what is left, short of the end.
    if (s.maximum == lastMaximum_ && s.value <= lastValue_ && counting_)
        s.value = std::min(lastValue_ + std::max(1, (s.maximum - lastValue_) / 1000), std::max(s.maximum - 1, lastValue_));
    if (s.maximum == lastMaximum_) s.value = std::max(s.value, lastValue_);
    lastMaximum_ = s.maximum;
    lastValue_ = s.value;
    return s;
}

}  // namespace tessaly::communication
