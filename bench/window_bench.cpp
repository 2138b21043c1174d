// Speed of the main window under the offscreen platform, each step next to
// the least the toolkit itself needs to show the same change (its floor):
//   a value step  (Value Up/Down during an edit: one field changes, then
//                 RefreshPanel) against setting the text of that one box;
//   a browse step (Value Up/Down outside an edit: the picture, then
//                 RefreshPanel) against setting the texts of just the boxes
//                 that differ between the two patches.
// Each is measured alone and with the repaint the event loop does after it.
// The value step's goal: under 50 µs, or under 200 k instructions, with its
// repaint.
//
//   window_bench [Google Benchmark options]
//   window_bench --instructions   each step with its repaint under callgrind,
//                                 which counts its instructions free of the
//                                 machine's load
#include "files/bank_file.h"
#include "model/parameter_table.h"
#include "ratio_reporter.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tonevault;

namespace {

// The two neighbouring slots of the demo bank a browse step moves between,
// and the cell a value step changes (the output level, a plain number).
constexpr int BrowseFrom = 12;
constexpr int ValueColumn = 3;
constexpr int ValueRow = 6;

struct Window {
    Session session;
    QtDialogs dialogs;
    std::unique_ptr<TMainForm> form;

    Window() {
        form = std::make_unique<TMainForm>(session, dialogs);
        // After the window is made: making it clears the bank.
        LoadBankFile(TONEVAULT_DEMO_BANK, session.bank);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "window_bench: the window was not exposed\n");
        QApplication::processEvents();
    }
};

// Made after the application object and gone before it.
std::unique_ptr<Window> theWindow;

Window& window() {
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    return *theWindow;
}

// Runs the repaints the last step asked for, as the event loop would next.
void repaint() {
    QApplication::processEvents();
}

// A step that alternates between two states, so that every call changes
// what is shown.
class WindowStep {
  public:
    virtual ~WindowStep() = default;
    virtual void run() = 0;
};

class BrowseStep final : public WindowStep {
  public:
    BrowseStep() {
        Window& w = window();
        if (w.session.EditMode)
            w.form->EditButtonClick();
        w.session.CurrentPatch = BrowseFrom;
        w.form->RefreshPanel();
        repaint();
    }
    void run() override {
        up_ ? window().form->ValueUpButtonClick() : window().form->ValueDownButtonClick();
        up_ = !up_;
    }

  private:
    bool up_ = true;
};

class ValueStep final : public WindowStep {
  public:
    ValueStep() {
        Window& w = window();
        w.session.CurrentPatch = BrowseFrom;
        if (!w.session.EditMode)
            w.form->EditButtonClick();
        w.session.SelColumn = ValueColumn;
        w.session.SelRow = ValueRow;
        w.form->SelectCell(ValueColumn, ValueRow);
        w.session.current().Volume = 100; // room to step both ways
        w.form->RefreshPanel();
        repaint();
    }
    ~ValueStep() override {
        Window& w = window();
        if (w.session.EditMode)
            w.form->EditButtonClick(); // the edit is cancelled: the patch is as it was
        repaint();
    }
    void run() override {
        up_ ? window().form->ValueUpButtonClick() : window().form->ValueDownButtonClick();
        up_ = !up_;
    }

  private:
    bool up_ = true;
};

// The floor of a value step: the same box's text set to the same two values.
class OneBoxText final : public WindowStep {
  public:
    OneBoxText() : box_(window().form->valueBox(ValueColumn, ValueRow)) {}
    void run() override {
        box_->setText(up_ ? QStringLiteral("101") : QStringLiteral("100"));
        up_ = !up_;
    }

  private:
    QLineEdit* box_;
    bool up_ = true;
};

// The floor of a browse step: the texts of the boxes that differ between the
// two patches, set directly.
class ChangedBoxesText final : public WindowStep {
  public:
    ChangedBoxesText() {
        Window& w = window();
        if (w.session.EditMode)
            w.form->EditButtonClick();
        w.session.CurrentPatch = BrowseFrom;
        w.form->RefreshPanel();
        repaint();
        const PatchRecord& from = w.session.bank[BrowseFrom];
        const PatchRecord& to = w.session.bank[BrowseFrom + 1];
        for (const Parameter& p : Parameters) {
            const std::string a = panelText(p, from);
            const std::string b = panelText(p, to);
            if (a != b)
                changes_.push_back({w.form->valueBox(p.column, p.row), QString::fromStdString(a),
                                    QString::fromStdString(b)});
        }
    }
    void run() override {
        for (const Change& c : changes_)
            c.box->setText(up_ ? c.to : c.from);
        up_ = !up_;
    }
    std::size_t count() const { return changes_.size(); }

  private:
    struct Change {
        QLineEdit* box;
        QString from;
        QString to;
    };
    std::vector<Change> changes_;
    bool up_ = true;
};

// Counts the paint events the window's widgets get.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

template <typename S> void measure(benchmark::State& state, bool withRepaint) {
    S step;
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 4; ++i) { // the first layouts and glyphs are cached
        step.run();
        repaint();
    }
    qApp->removeEventFilter(&counter);
    if (counter.paints == 0) {
        state.SkipWithError("the step repainted nothing");
        return;
    }
    for (auto _ : state) {
        step.run();
        if (withRepaint) {
            repaint();
        } else {
            state.PauseTiming();
            repaint();
            state.ResumeTiming();
        }
    }
    if constexpr (std::is_same_v<S, ChangedBoxesText>)
        state.counters["boxes"] = double(step.count());
}

void ValueStepAlone(benchmark::State& s) {
    measure<ValueStep>(s, false);
}
void ValueStepRepaint(benchmark::State& s) {
    measure<ValueStep>(s, true);
}
void Floor_OneBoxText(benchmark::State& s) {
    measure<OneBoxText>(s, false);
}
void Floor_OneBoxTextRepaint(benchmark::State& s) {
    measure<OneBoxText>(s, true);
}
void BrowseStepAlone(benchmark::State& s) {
    measure<BrowseStep>(s, false);
}
void BrowseStepRepaint(benchmark::State& s) {
    measure<BrowseStep>(s, true);
}
void Floor_ChangedBoxesText(benchmark::State& s) {
    measure<ChangedBoxesText>(s, false);
}
void Floor_ChangedBoxesTextRepaint(benchmark::State& s) {
    measure<ChangedBoxesText>(s, true);
}

BENCHMARK(ValueStepAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(ValueStepRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_OneBoxText)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_OneBoxTextRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowseStepAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowseStepRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ChangedBoxesText)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ChangedBoxesTextRepaint)->Unit(benchmark::kMicrosecond);

constexpr bench::Pair Pairs[] = {
    {"ValueStepAlone", "Floor_OneBoxText", "value step / one box's text", 0},
    {"ValueStepRepaint", "Floor_OneBoxTextRepaint",
     "value step / one box's text, each with its repaint", 0},
    {"BrowseStepAlone", "Floor_ChangedBoxesText", "browse step / the changed boxes' texts", 0},
    {"BrowseStepRepaint", "Floor_ChangedBoxesTextRepaint",
     "browse step / the changed boxes' texts, each with its repaint", 0},
};

constexpr double ValueStepGoalMicroseconds = 50;
constexpr double ValueStepGoalInstructions = 200e3;

// --- Instructions, counted by callgrind ---------------------------------------

std::unique_ptr<WindowStep> makeStep(std::string_view kind) {
    if (kind == "value")
        return std::make_unique<ValueStep>();
    if (kind == "one-box")
        return std::make_unique<OneBoxText>();
    if (kind == "browse")
        return std::make_unique<BrowseStep>();
    if (kind == "changed-boxes")
        return std::make_unique<ChangedBoxesText>();
    return nullptr;
}

} // namespace

// The only code callgrind counts in --steps mode: `count` steps, each with
// its repaint. A plain name, so that --toggle-collect can find it.
extern "C" __attribute__((noinline)) void tonevault_bench_measured_steps(WindowStep* step,
                                                                         int count) {
    for (int i = 0; i < count; ++i) {
        step->run();
        repaint();
    }
}

namespace {

constexpr int CountedSteps = 200;

// In the child under callgrind: sets the window up, warms it, and runs the
// counted steps.
int runSteps(std::string_view kind) {
    std::unique_ptr<WindowStep> step = makeStep(kind);
    if (!step)
        return 2;
    for (int i = 0; i < 4; ++i) {
        step->run();
        repaint();
    }
    tonevault_bench_measured_steps(step.get(), CountedSteps);
    step.reset();
    theWindow.reset();
    return 0;
}

// Runs this program under callgrind for one kind of step and returns the
// instructions of one step with its repaint.
std::optional<double> instructionsPerStep(const char* self, const char* kind) {
    char logName[] = "/tmp/tonevault-window-bench-XXXXXX";
    const int fd = mkstemp(logName);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    const std::string logOption = std::string("--log-file=") + logName;
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/usr/bin/valgrind", "valgrind", "--tool=callgrind", "--collect-atstart=no",
              "--toggle-collect=tonevault_bench_measured_steps", "--callgrind-out-file=/dev/null",
              logOption.c_str(), self, "--steps", kind, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::optional<double> result;
    std::ifstream in(logName);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("Collected :");
        if (at != std::string::npos)
            result = std::strtod(line.c_str() + at + 11, nullptr) / CountedSteps;
    }
    ::unlink(logName);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

int countInstructions(const char* self) {
    struct Kind {
        const char* kind;
        const char* label;
    } const kinds[] = {
        {"value", "value step"},
        {"one-box", "one box's text (floor)"},
        {"browse", "browse step"},
        {"changed-boxes", "the changed boxes' texts (floor)"},
    };
    std::printf("Instructions per step with its repaint (callgrind, %d steps):\n", CountedSteps);
    std::optional<double> counts[4];
    for (int i = 0; i < 4; ++i) {
        counts[i] = instructionsPerStep(self, kinds[i].kind);
        if (counts[i])
            std::printf("  %-36s %10.1f k\n", kinds[i].label, *counts[i] / 1e3);
        else
            std::printf("  %-36s (callgrind gave no count)\n", kinds[i].label);
    }
    std::printf("\n");
    if (counts[0] && counts[1])
        bench::RatioReporter::printRatio("value step / one box's text, instructions",
                                         *counts[0] / *counts[1], 0);
    if (counts[2] && counts[3])
        bench::RatioReporter::printRatio("browse step / the changed boxes' texts, instructions",
                                         *counts[2] / *counts[3], 0);
    if (counts[0])
        bench::RatioReporter::printRatio("value step with its repaint / 200 k instructions",
                                         *counts[0] / ValueStepGoalInstructions, 1.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Always offscreen: the numbers must not depend on a display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/tonevault-bench-runtime-XXXXXX";
        if (mkdtemp(runtime))
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
    if (argc == 2 && std::strcmp(argv[1], "--instructions") == 0)
        return countInstructions(argv[0]);
    if (argc == 3 && std::strcmp(argv[1], "--steps") == 0) {
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        return runSteps(argv[2]);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    window();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(Pairs);
    if (const double t = reporter.time("ValueStepRepaint"); t > 0)
        bench::RatioReporter::printRatio("value step with its repaint / 50 us",
                                         t / ValueStepGoalMicroseconds, 1.0);
    theWindow.reset();
    benchmark::Shutdown();
    return 0;
}
