// Speed of the main window under the offscreen platform, each step next to
// the least the toolkit itself needs to show the same change (its floor):
//   a value step  (Value Up/Down during an edit: one field changes, then
//                 RefreshPanel) against setting the text of that one box;
//                 also with the Info and EQ windows shown, the cursor on the
//                 same box and in the EQ column (whose steps redraw the
//                 curve, as they must);
//   a browse step (Value Up/Down outside an edit: the picture, then
//                 RefreshPanel), walking over the demo bank's varied patches,
//                 against setting the texts of just the boxes that differ
//                 between each two neighbours on the same walk; also with
//                 the Info and EQ windows shown.
// Each is measured alone and with the repaint the event loop does after it.
// Goals, with the repaint: a value step under 200 k instructions (50 us), and
// under 250 k with the Info and EQ windows shown, the cursor outside the EQ
// column.
//
//   window_bench [Google Benchmark options]
//   window_bench --instructions   each step with its repaint under callgrind,
//                                 which counts its instructions free of the
//                                 machine's load
#include "app/companions.h"
#include "files/bank_file.h"
#include "model/parameter_table.h"
#include "ratio_reporter.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"
#include "ui/main/value_box.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

// The slot a value step edits, and the cells it changes: the output level
// (a plain number) and the first band's gain in the EQ column.
constexpr int EditedSlot = 12;
constexpr int VolumeColumn = 3;
constexpr int VolumeRow = 6;
constexpr int EqColumn = 4;
constexpr int EqGainRow = 2;

struct Window {
    Session session;
    QtDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    Companions companions; // outlives the form, as in the program

    Window() {
        form = std::make_unique<TMainForm>(session, dialogs);
        companions.create(*form, session);
        // After the window is made: making it clears the bank.
        LoadBankFile(TONEVAULT_DEMO_BANK, session.bank);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "window_bench: the window was not exposed\n");
        QApplication::processEvents();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { form.reset(); }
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

// The Info and EQ windows shown while it lives, as a user opens them with
// their buttons.
class CompanionsShown {
  public:
    explicit CompanionsShown(bool shown) : shown_(shown) { toggle(); }
    CompanionsShown(const CompanionsShown&) = delete;
    CompanionsShown& operator=(const CompanionsShown&) = delete;
    ~CompanionsShown() { toggle(); }

  private:
    void toggle() {
        if (!shown_)
            return;
        window().form->InfoButtonClick();
        window().form->EQButtonClick();
        repaint();
    }
    bool shown_;
};

void endEdit() {
    Window& w = window();
    if (w.session.EditMode)
        w.form->EditButtonClick(); // the edit is cancelled: the patch is as it was
}

// A step that goes back and forth, so that every call changes what is shown.
class WindowStep {
  public:
    virtual ~WindowStep() = default;
    virtual void run() = 0;
};

// Value Up and Down in turn on one cell during an edit.
class ValueStep final : public WindowStep {
  public:
    ValueStep(int column, int row, bool companions) : shown_(companions) {
        Window& w = window();
        endEdit();
        w.session.CurrentPatch = EditedSlot;
        w.form->EditButtonClick();
        w.session.SelColumn = static_cast<std::uint8_t>(column);
        w.session.SelRow = static_cast<std::uint8_t>(row);
        w.form->SelectCell(column, row);
        // Room to step both ways.
        w.session.current().Volume = 100;
        w.session.current().EqGain1 = 0;
        w.form->RefreshPanel();
        repaint();
    }
    ValueStep(const ValueStep&) = delete;
    ValueStep& operator=(const ValueStep&) = delete;
    ~ValueStep() override {
        endEdit();
        repaint();
    }
    void run() override {
        up_ ? window().form->ValueUpButtonClick() : window().form->ValueDownButtonClick();
        up_ = !up_;
    }

  private:
    CompanionsShown shown_;
    bool up_ = true;
};

// The floor of a value step: the same box's text set to the same two values.
class OneBoxText final : public WindowStep {
  public:
    OneBoxText() : box_(window().form->valueBox(VolumeColumn, VolumeRow)) {}
    void run() override {
        box_->setText(up_ ? QStringLiteral("101") : QStringLiteral("100"));
        up_ = !up_;
    }

  private:
    ValueBox* box_;
    bool up_ = true;
};

// The walk a browse step takes: up from slot 1 to 40, down again, and so on,
// so that each step shows a patch unlike the last one, as browsing a real
// bank does.
class Walk {
  public:
    int from() const { return slot_; }
    int to() const { return slot_ + (up_ ? 1 : -1); }
    bool up() const { return up_; }
    void advance() {
        slot_ = to();
        if (slot_ == SlotCount || slot_ == 1)
            up_ = !up_;
    }

  private:
    int slot_ = 1;
    bool up_ = true;
};

void showSlot(int slot) {
    Window& w = window();
    endEdit();
    w.session.CurrentPatch = static_cast<std::uint8_t>(slot);
    w.form->RefreshPanel();
    repaint();
}

class BrowseStep final : public WindowStep {
  public:
    explicit BrowseStep(bool companions) : shown_(companions) { showSlot(1); }
    void run() override {
        walk_.up() ? window().form->ValueUpButtonClick() : window().form->ValueDownButtonClick();
        walk_.advance();
    }

  private:
    CompanionsShown shown_;
    Walk walk_;
};

// The floor of a browse step: on the same walk, the texts of the boxes that
// differ between each two neighbouring patches, set directly.
class ChangedBoxesText final : public WindowStep {
  public:
    ChangedBoxesText() {
        showSlot(1);
        Window& w = window();
        for (int slot = 1; slot < SlotCount; ++slot) {
            std::vector<Change>& changes = changes_[static_cast<std::size_t>(slot)];
            for (const Parameter& p : Parameters) {
                const std::string a = panelText(p, w.session.bank[slot]);
                const std::string b = panelText(p, w.session.bank[slot + 1]);
                if (a != b)
                    changes.push_back({w.form->valueBox(p.column, p.row), QString::fromStdString(a),
                                       QString::fromStdString(b)});
            }
            boxes_ += changes.size();
        }
    }
    void run() override {
        const bool up = walk_.up();
        for (const Change& c :
             changes_[static_cast<std::size_t>(std::min(walk_.from(), walk_.to()))])
            c.box->setText(up ? c.to : c.from);
        walk_.advance();
    }
    // The boxes one step changes, on average over the walk.
    double boxesPerStep() const { return double(boxes_) / (SlotCount - 1); }

  private:
    struct Change {
        ValueBox* box;
        QString from; // in the lower slot
        QString to;   // in the one above
    };
    std::vector<Change> changes_[SlotCount];
    std::size_t boxes_ = 0;
    Walk walk_;
};

enum class Kind {
    Value,
    ValueShown,
    ValueShownEq,
    OneBox,
    Browse,
    BrowseShown,
    ChangedBoxes,
};

std::unique_ptr<WindowStep> makeStep(Kind kind) {
    switch (kind) {
    case Kind::Value:
        return std::make_unique<ValueStep>(VolumeColumn, VolumeRow, false);
    case Kind::ValueShown:
        return std::make_unique<ValueStep>(VolumeColumn, VolumeRow, true);
    case Kind::ValueShownEq:
        return std::make_unique<ValueStep>(EqColumn, EqGainRow, true);
    case Kind::OneBox:
        return std::make_unique<OneBoxText>();
    case Kind::Browse:
        return std::make_unique<BrowseStep>(false);
    case Kind::BrowseShown:
        return std::make_unique<BrowseStep>(true);
    case Kind::ChangedBoxes:
        return std::make_unique<ChangedBoxesText>();
    }
    return nullptr;
}

// Counts the paint events the window's widgets get.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void measure(benchmark::State& state, Kind kind, bool withRepaint) {
    const std::unique_ptr<WindowStep> step = makeStep(kind);
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    // The first layouts and glyphs are cached; a browse goes once over the
    // bank.
    for (int i = 0; i < 2 * SlotCount; ++i) {
        step->run();
        repaint();
    }
    qApp->removeEventFilter(&counter);
    if (counter.paints == 0) {
        state.SkipWithError("the step repainted nothing");
        return;
    }
    for (auto _ : state) {
        step->run();
        if (withRepaint) {
            repaint();
        } else {
            state.PauseTiming();
            repaint();
            state.ResumeTiming();
        }
    }
    if (kind == Kind::ChangedBoxes)
        state.counters["boxes"] = static_cast<ChangedBoxesText&>(*step).boxesPerStep();
}

#define WINDOW_BENCHMARK(name, kind, withRepaint)                                                  \
    void name(benchmark::State& s) {                                                               \
        measure(s, kind, withRepaint);                                                             \
    }                                                                                              \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)

WINDOW_BENCHMARK(ValueStepAlone, Kind::Value, false);
WINDOW_BENCHMARK(ValueStepRepaint, Kind::Value, true);
WINDOW_BENCHMARK(ValueStepInfoEqShownRepaint, Kind::ValueShown, true);
WINDOW_BENCHMARK(ValueStepInEqColumnRepaint, Kind::ValueShownEq, true);
WINDOW_BENCHMARK(Floor_OneBoxText, Kind::OneBox, false);
WINDOW_BENCHMARK(Floor_OneBoxTextRepaint, Kind::OneBox, true);
WINDOW_BENCHMARK(BrowseStepAlone, Kind::Browse, false);
WINDOW_BENCHMARK(BrowseStepRepaint, Kind::Browse, true);
WINDOW_BENCHMARK(BrowseStepInfoEqShownRepaint, Kind::BrowseShown, true);
WINDOW_BENCHMARK(Floor_ChangedBoxesText, Kind::ChangedBoxes, false);
WINDOW_BENCHMARK(Floor_ChangedBoxesTextRepaint, Kind::ChangedBoxes, true);

constexpr bench::Pair Pairs[] = {
    {"ValueStepAlone", "Floor_OneBoxText", "value step / one box's text", 0},
    {"ValueStepRepaint", "Floor_OneBoxTextRepaint",
     "value step / one box's text, each with its repaint", 0},
    {"BrowseStepAlone", "Floor_ChangedBoxesText", "browse step / the changed boxes' texts", 0},
    {"BrowseStepRepaint", "Floor_ChangedBoxesTextRepaint",
     "browse step / the changed boxes' texts, each with its repaint", 0},
    {"BrowseStepInfoEqShownRepaint", "Floor_ChangedBoxesTextRepaint",
     "browse step, Info and EQ shown / the changed boxes' texts", 0},
};

constexpr double ValueStepGoalMicroseconds = 50;

// --- Instructions, counted by callgrind ---------------------------------------

struct Counted {
    Kind kind;
    const char* name; // on the command line of the child
    const char* label;
    int steps;
};

// Browse steps go twice over the bank and back; value steps are cheaper and
// counted more often.
constexpr Counted CountedKinds[] = {
    {Kind::Value, "value", "value step", 200},
    {Kind::ValueShown, "value-shown", "value step, Info and EQ shown", 200},
    {Kind::ValueShownEq, "value-shown-eq", "value step, Info and EQ shown, in the EQ column", 200},
    {Kind::OneBox, "one-box", "one box's text (floor)", 200},
    {Kind::Browse, "browse", "browse step, varied patches", 4 * (SlotCount - 1)},
    {Kind::BrowseShown, "browse-shown", "browse step, Info and EQ shown", 4 * (SlotCount - 1)},
    {Kind::ChangedBoxes, "changed-boxes", "the changed boxes' texts (floor)", 4 * (SlotCount - 1)},
};

const Counted* countedKind(std::string_view name) {
    for (const Counted& c : CountedKinds)
        if (name == c.name)
            return &c;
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

// In the child under callgrind: sets the window up, warms it, and runs the
// counted steps.
int runSteps(std::string_view name) {
    const Counted* counted = countedKind(name);
    if (!counted)
        return 2;
    std::unique_ptr<WindowStep> step = makeStep(counted->kind);
    for (int i = 0; i < 2 * (SlotCount - 1); ++i) {
        step->run();
        repaint();
    }
    tonevault_bench_measured_steps(step.get(), counted->steps);
    step.reset();
    theWindow.reset();
    return 0;
}

// Runs this program under callgrind for one kind of step and returns the
// instructions of one step with its repaint.
std::optional<double> instructionsPerStep(const char* self, const Counted& counted) {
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
              logOption.c_str(), self, "--steps", counted.name, static_cast<char*>(nullptr));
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
            result = std::strtod(line.c_str() + at + 11, nullptr) / counted.steps;
    }
    ::unlink(logName);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

int countInstructions(const char* self, std::string_view only) {
    std::printf("Instructions per step with its repaint (callgrind):\n");
    std::optional<double> counts[std::size(CountedKinds)];
    for (std::size_t i = 0; i < std::size(CountedKinds); ++i) {
        const Counted& c = CountedKinds[i];
        if (!only.empty() && std::string_view(c.name).find(only) == std::string_view::npos)
            continue;
        counts[i] = instructionsPerStep(self, c);
        if (counts[i])
            std::printf("  %-50s %10.1f k  (%d steps)\n", c.label, *counts[i] / 1e3, c.steps);
        else
            std::printf("  %-50s (callgrind gave no count)\n", c.label);
    }
    auto count = [&](Kind kind) {
        for (std::size_t i = 0; i < std::size(CountedKinds); ++i)
            if (CountedKinds[i].kind == kind)
                return counts[i];
        return std::optional<double>();
    };
    std::printf("\nAgainst the floor or the goal (instructions):\n");
    using bench::RatioReporter;
    if (const auto v = count(Kind::Value), f = count(Kind::OneBox); v && f)
        RatioReporter::printRatio("value step / one box's text", *v / *f, 0);
    if (const auto v = count(Kind::Value))
        RatioReporter::printRatio("value step / 200 k", *v / 200e3, 1.0);
    if (const auto v = count(Kind::ValueShown))
        RatioReporter::printRatio("value step, Info and EQ shown / 250 k", *v / 250e3, 1.0);
    if (const auto v = count(Kind::ValueShownEq), f = count(Kind::ValueShown); v && f)
        RatioReporter::printRatio("value step in the EQ column / outside it, both shown", *v / *f,
                                  0);
    if (const auto b = count(Kind::Browse), f = count(Kind::ChangedBoxes); b && f)
        RatioReporter::printRatio("browse step / the changed boxes' texts", *b / *f, 0);
    if (const auto b = count(Kind::BrowseShown), f = count(Kind::ChangedBoxes); b && f)
        RatioReporter::printRatio("browse step, Info and EQ shown / the changed boxes' texts",
                                  *b / *f, 0);
    return 0;
}

} // namespace

// The offscreen platform says so each time the Info or EQ window is shown
// and raised; the benchmark's output is not the place for it.
QtMessageHandler qtMessages = nullptr;
void quietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qtMessages && !message.contains(QLatin1String("does not support raise()")))
        qtMessages(type, context, message);
}

int main(int argc, char** argv) {
    // Always offscreen: the numbers must not depend on a display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages = qInstallMessageHandler(quietRaise);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/tonevault-bench-runtime-XXXXXX";
        if (mkdtemp(runtime))
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--instructions") == 0)
        return countInstructions(argv[0], argc >= 3 ? argv[2] : "");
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
