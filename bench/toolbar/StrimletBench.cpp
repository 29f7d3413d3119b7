// Pointer moves across a toolbar of eight items: time per move and icon boxes redrawn per move.
#include "Strimlet.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Width = 600;
constexpr int Moves = 1000;

// A shown toolbar whose eight items share one icon file, with the means to send it mouse events
// and count redraws. Members are destroyed in reverse order, so the host deletes the bar while the
// folder holding the icon still exists.
struct Toolbar
{
    Toolbar()
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(4, 4, 20, 20, Qt::darkBlue);
        painter.end();
        const QString path = dir.filePath(u"item.bmp"_s);
        image.save(path, "BMP");
        host.resize(Width, 58);
        bar = new Strimlet(&host); // owned by its host
        bar->setGeometry(0, 0, Width, 58);
        for (int i = 1; i <= 8; ++i)
            bar->AddItem(u"Item %1"_s.arg(i), u"k%1"_s.arg(i), path);
        host.show();
        // Runs the events queued by showing the host, so they don't fall into the first measured
        // move.
        QCoreApplication::processEvents();
    }

    // A running total, not a count per move: callers subtract an earlier reading. Items are
    // numbered from 1.
    long long redraws() const
    {
        long long total = 0;
        for (int i = 1; i <= bar->NumberItems(); ++i)
            total += const_cast<Strimlet *>(bar)->x_image()(i).refreshCount();
        return total;
    }

    // Takes pos in the bar's coordinates. The receiver is the bar while it has the capture,
    // otherwise the child under the point, or the bar again if there is none; the position is then
    // mapped to that widget. sendEvent returns once the handlers have run, while paints they queue
    // wait for processEvents.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *widget = bar;
        if (!bar->hasCapture())
            if (QWidget *child = bar->childAt(pos))
                widget = child;
        const QPointF local = widget->mapFrom(bar, QPointF(pos));
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    QTemporaryDir dir;
    QWidget host;
    Strimlet *bar = nullptr;
};

// The pointer sweeps left to right and back, 1,000 moves in all, at a mix of heights.
QPoint sweep(int i)
{
    // Steps of 3 pixels: i = 199 gives x = 597, i = 200 turns round at 599 and i = 399 ends at 2.
    // Heights stay within 4 to 53, inside the bar's 58. Move 999 ends at 597, so the next
    // iteration starts with a jump back to 0.
    const int step = (i % 200) * 3;
    const int x = (i / 200) % 2 == 0 ? step : Width - 1 - step;
    return QPoint(x, 4 + (i * 7) % 50);
}

void BM_PointerMove(benchmark::State &state)
{
    Toolbar toolbar;
    const bool paint = state.range(0) != 0;
    long long moves = 0;
    long long most = 0;
    const long long before = toolbar.redraws();
    for (auto _ : state) {
        for (int i = 0; i < Moves; ++i) {
            const long long start = toolbar.redraws();
            toolbar.send(QEvent::MouseMove, sweep(i), Qt::NoButton, Qt::NoButton);
            // Read before the paints run: a redraw counted during painting enters
            // boxes_redrawn_per_move but not this maximum.
            most = std::max(most, toolbar.redraws() - start);
            if (paint)
                QCoreApplication::processEvents();
        }
        moves += Moves;
    }
    state.counters["most_boxes_redrawn_in_a_move"] = double(most);
    // Moves per second, inverted to seconds per move: 5,000 moves in 10 ms show as 2 us.
    state.counters["time_per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["boxes_redrawn_per_move"] = double(toolbar.redraws() - before) / double(moves);
}
BENCHMARK(BM_PointerMove)->Arg(0)->Arg(1)->ArgName("with_paint")->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: of 5,000 values, 0.5 picks index 2500, 0.99 picks 4949 and 1.0
    // the last, 4999.
    const auto k = std::size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(k, values.size() - 1)];
}

// Each move timed on its own, in the handlers only; the paints they ask for run between moves,
// as the event loop runs them, and are timed apart.
void BM_PointerMoveHandlers(benchmark::State &state)
{
    Toolbar toolbar;
    std::vector<double> handlers;
    std::vector<double> paints;
    long long most = 0;
    long long hotChanges = 0;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < Moves; ++i) {
            const long long redrawsBefore = toolbar.redraws();
            const std::int16_t hotBefore = toolbar.bar->HotItem();
            const auto start = std::chrono::steady_clock::now();
            toolbar.send(QEvent::MouseMove, sweep(i), Qt::NoButton, Qt::NoButton);
            const auto handled = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            const auto painted = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(handled - start).count();
            handlers.push_back(us);
            paints.push_back(std::chrono::duration<double, std::micro>(painted - handled).count());
            total += us;
            // Read after the paints, unlike in BM_PointerMove, so redraws made while painting
            // count here too.
            most = std::max(most, toolbar.redraws() - redrawsBefore);
            hotChanges += toolbar.bar->HotItem() != hotBefore;
        }
        // The manual time is in seconds and total in microseconds. Only handler time goes in, so
        // paints and counter reads stay out of the reported time.
        state.SetIterationTime(total / 1e6);
    }
    state.counters["p50_us"] = percentile(handlers, 0.5);
    state.counters["p99_us"] = percentile(handlers, 0.99);
    state.counters["max_us"] = percentile(handlers, 1.0);
    state.counters["paint_p99_us"] = percentile(paints, 0.99);
    state.counters["most_boxes_redrawn_in_a_move"] = double(most);
    state.counters["hot_changes_per_move"] = double(hotChanges) / double(handlers.size());
}
BENCHMARK(BM_PointerMoveHandlers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_PressRelease(benchmark::State &state)
{
    Toolbar toolbar;
    // Brings the pointer over the bar before the count starts, so redraws caused by its arrival
    // aren't charged to the clicks.
    toolbar.send(QEvent::MouseMove, QPoint(100, 20), Qt::NoButton, Qt::NoButton);
    long long clicks = 0;
    const long long before = toolbar.redraws();
    for (auto _ : state) {
        toolbar.send(QEvent::MouseButtonPress, QPoint(100, 20), Qt::LeftButton, Qt::LeftButton);
        toolbar.send(QEvent::MouseButtonRelease, QPoint(100, 20), Qt::LeftButton, Qt::NoButton);
        ++clicks;
    }
    state.counters["boxes_redrawn_per_click"] = double(toolbar.redraws() - before) / double(clicks);
}
BENCHMARK(BM_PressRelease);

void BM_RefreshItems(benchmark::State &state)
{
    Toolbar toolbar;
    long long refreshes = 0;
    const long long before = toolbar.redraws();
    for (auto _ : state) {
        toolbar.bar->RefreshItems();
        ++refreshes;
    }
    state.counters["boxes_redrawn_per_refresh"] =
        double(toolbar.redraws() - before) / double(refreshes);
}
BENCHMARK(BM_RefreshItems);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
