// The store's rule as a model: random runs of what a person does (add, edit, remove, save,
// Save As, open, close, Swap Now, and Quillstart between them) through the real windows, each
// checked after every step against a model of what every window shows and every file names:
// every stored copy is named by a record (or is one that a file replaced by Save As, with no
// window open, may still name), and every named copy is there with its bytes. A run that fails is
// shrunk to a shortest sequence that still fails, which the failure prints in the steps' own
// words. QUILLET_MODEL_SEED and QUILLET_MODEL_STEPS choose a longer run (fuzz/store_model.sh).

#include "application_dialog.h"
#include "config_windows.h"
#include "core/winsock_store.h"
#include "launcher_sandbox.h"
#include "scripted_chooser.h"
#include "shortcut_person.h"

#include <QtTest>

#include <map>
#include <optional>
#include <random>
#include <set>

using namespace editor;
using namespace manager;
using namespace platform;

namespace {

const char* const kFiles[] = {"a.dat", "b.dat", "c.dat"};
constexpr int kFileCount = 3;

// One step. Its window, row and file are taken modulo what there is when it runs, so that any
// part of a run is a run too; a step that finds nothing to work on does nothing.
struct Step {
    enum Kind { Open, New, Add, Edit, Remove, Save, SaveAs, Close, Swap, Quillstart } kind;
    int window = 0;
    int row = 0;
    int file = 0;
    // The file's path spelled with "./" before its name: the same file.
    bool spelledOtherwise = false;
    // An added application with a wsock32 source of its own.
    bool wsock32 = false;
};

const char* const kKindWords[] = {"open", "new",    "add",   "edit", "remove",
                                  "save", "saveas", "close", "swap", "quillstart"};

QString Words(const Step& step) {
    QString words = kKindWords[step.kind];
    switch (step.kind) {
    case Step::Open:
        return words + " " + (step.spelledOtherwise ? "./" : "") + kFiles[step.file];
    case Step::New:
        return words;
    case Step::Add:
        return words + " w" + QString::number(step.window) + (step.wsock32 ? " wsock32" : "");
    case Step::Save:
    case Step::SaveAs:
        return words + " w" + QString::number(step.window) + " " +
               (step.spelledOtherwise ? "./" : "") + kFiles[step.file];
    case Step::Close:
        return words + " w" + QString::number(step.window);
    case Step::Quillstart:
        return words + " " + kFiles[step.file] + " r" + QString::number(step.row);
    default:
        return words + " w" + QString::number(step.window) + " r" + QString::number(step.row);
    }
}

QString Words(const std::vector<Step>& steps) {
    QStringList all;
    for (const Step& step : steps)
        all << Words(step);
    return all.join("; ");
}

// The steps as Words writes them.
std::vector<Step> Parse(const QString& text) {
    std::vector<Step> steps;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(' ');
        Step step{Step::New};
        for (int k = 0; k < 10; ++k)
            if (words[0] == kKindWords[k])
                step.kind = Step::Kind(k);
        for (const QString& word : words.mid(1)) {
            if (word.startsWith('w') && word != "wsock32")
                step.window = word.mid(1).toInt();
            else if (word.startsWith('r'))
                step.row = word.mid(1).toInt();
            else if (word == "wsock32")
                step.wsock32 = true;
            else {
                step.spelledOtherwise = word.startsWith("./");
                const QString name = step.spelledOtherwise ? word.mid(2) : word;
                for (int f = 0; f < kFileCount; ++f)
                    if (name == kFiles[f])
                        step.file = f;
            }
        }
        steps.push_back(step);
    }
    return steps;
}

std::vector<Step> RandomSteps(std::mt19937& random, int count) {
    // How often each kind comes, in the order of Step::Kind.
    std::discrete_distribution<int> kinds({10, 4, 14, 8, 10, 8, 8, 6, 4, 4});
    std::uniform_int_distribution<int> small(0, 5);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        Step step{Step::Kind(kinds(random))};
        step.window = small(random);
        step.row = small(random);
        step.file = small(random) % kFileCount;
        step.spelledOtherwise = small(random) == 0;
        step.wsock32 = small(random) < 3;
        steps.push_back(step);
    }
    return steps;
}

// What an application's stored copies are to hold (none for a wsock32 that it has not), and
// which copies they are: the records of one number, a window's entry and its file's, share them.
struct Application {
    std::string name;
    QByteArray winsock;
    QByteArray wsock32;
    int copies = 0;
};
using Applications = std::vector<Application>;

// One run from a fresh desk: the real windows and files, and the model beside them.
class Run {
  public:
    Run() {
        platform::SetMsgBoxResponder([this](const Message& message) {
            // Closing drops unsaved changes, a save replaces the file it was pointed at.
            if (message.title == "Save Changes")
                return static_cast<int>(vbNo);
            if (message.title == "Replace Existing File?")
                return static_cast<int>(vbYes);
            unexpected_ += QString::fromStdString(message.title + ": " + message.text) + "\n";
            return static_cast<int>(vbOK);
        });
    }

    // The first step after which the rule does not hold, and why; nothing when it always holds,
    // Quilldesk's close at the end included.
    std::optional<std::pair<std::size_t, QString>> Through(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            QString why = Take(steps[i]);
            if (why.isEmpty())
                why = Check();
            if (!why.isEmpty())
                return std::pair{i, why};
        }
        if (!desk_.main->close())
            return std::pair{steps.size(), QString("Quilldesk did not close")};
        DestroyUnloadedWindows();
        windows_.clear();
        const QString why = Check();
        if (!why.isEmpty())
            return std::pair{steps.size(), "after Quilldesk closed: " + why};
        return std::nullopt;
    }

  private:
    struct Window {
        QPointer<frmConfig> window;
        int file = -1; // untitled
        Applications shown;
    };

    std::string path(int file, bool spelledOtherwise = false) const {
        return desk_.box.file(QString(spelledOtherwise ? "./" : "") + kFiles[file]);
    }
    Window* window(const Step& step) {
        return windows_.empty() ? nullptr : &windows_[std::size_t(step.window) % windows_.size()];
    }
    static int Row(const Step& step, const Applications& shown) {
        return shown.empty() ? -1 : step.row % int(shown.size());
    }
    static int SlotOf(const frmConfig* shown) {
        for (std::size_t slot = 1; shown != nullptr && slot < ConfigSlots.size(); ++slot)
            if (ConfigWindow(static_cast<int>(slot)) == shown)
                return static_cast<int>(slot);
        return 0;
    }
    static std::vector<std::string> NumbersIn(const std::string& file) {
        std::vector<std::string> numbers;
        for (const core::ApplicationEntry& entry : core::ReadConfigFile(file).entries)
            numbers.push_back(entry.storeId);
        return numbers;
    }
    // New bytes for a source, never used before in this run.
    std::string source(const QByteArray& what) {
        const QByteArray bytes = what + " " + QByteArray::number(++made_);
        return desk_.source(QString::number(made_) + ".dll", bytes);
    }

    QString Take(const Step& step) {
        switch (step.kind) {
        case Step::Open:
            return Open(step);
        case Step::New:
            DeskFixture::run("NEW");
            windows_.push_back({DeskFixture::current(), -1, {}});
            return {};
        case Step::Add:
            return Add(step);
        case Step::Edit:
            return Edit(step);
        case Step::Remove:
            if (Window* w = window(step); w != nullptr && !w->shown.empty()) {
                const int row = Row(step, w->shown);
                w->window->Form_Activate();
                w->window->lstWinsocks->setCurrentRow(row);
                QTest::mouseClick(w->window->cmdRemove, Qt::LeftButton);
                w->shown.erase(w->shown.begin() + row);
            }
            return {};
        case Step::Save:
        case Step::SaveAs:
            return Save(step);
        case Step::Close:
            if (Window* w = window(step)) {
                if (!DeskFixture::close(w->window))
                    return "the window did not close";
                windows_.erase(windows_.begin() + (w - windows_.data()));
            }
            return {};
        case Step::Swap:
            return Swap(step);
        case Step::Quillstart:
            return Quillstart(step);
        }
        return {};
    }

    QString Open(const Step& step) {
        if (!files_.count(step.file))
            return {};
        DeskFixture::run(path(step.file, step.spelledOtherwise));
        frmConfig* opened = DeskFixture::current();
        // A window that holds the file reads it again; any other spelling is the same file.
        const bool held = std::any_of(windows_.begin(), windows_.end(),
                                      [&](const Window& w) { return w.file == step.file; });
        for (Window& w : windows_)
            if (w.window == opened) {
                if (w.file != step.file)
                    return "the file was read into a window that holds another";
                w.shown = files_[step.file];
                return {};
            }
        if (held)
            return "the file opened in a second window";
        windows_.push_back({opened, step.file, files_[step.file]});
        return {};
    }

    QString Add(const Step& step) {
        Window* w = window(step);
        if (w == nullptr)
            return {};
        Application added{"App " + std::to_string(made_ + 1), {}, {}, ++copiesMade_};
        w->window->Form_Activate();
        QTest::mouseClick(w->window->cmdAdd, Qt::LeftButton);
        frmAddWinsock* d = dialog();
        if (d == nullptr)
            return "no application dialog";
        d->txtName->setText(QString::fromStdString(added.name));
        d->txtCommand->setText(desk_.box.path("apps/" + QString::number(made_ + 1)));
        const std::string winsock = source("winsock");
        d->txtWinsock->setText(QString::fromStdString(winsock));
        added.winsock = Sandbox::read(winsock);
        if (step.wsock32) {
            const std::string wsock32 = source("wsock32");
            d->txtWsock32->setText(QString::fromStdString(wsock32));
            added.wsock32 = Sandbox::read(wsock32);
        }
        ShortcutPerson person;
        save(d);
        w->shown.push_back(added);
        return {};
    }

    QString Edit(const Step& step) {
        Window* w = window(step);
        if (w == nullptr || w->shown.empty())
            return {};
        const int row = Row(step, w->shown);
        frmAddWinsock* d = edit(w->window, row);
        if (d == nullptr)
            return "no application dialog";
        const std::string winsock = source("edited winsock");
        d->txtWinsock->setText(QString::fromStdString(winsock));
        save(d);
        // Copies that another window's record or another entry shares stay as they are: the
        // edited entry gets its own. Else they change for every record of theirs.
        Application& edited = w->shown[std::size_t(row)];
        const int copies = edited.copies;
        bool shared = false;
        for (const Window& o : windows_) {
            for (const Application& a : o.shown)
                shared = shared || (a.copies == copies && &a != &edited);
            if (&o != w && o.file >= 0)
                for (const Application& a : files_[o.file])
                    shared = shared || a.copies == copies;
        }
        edited.winsock = Sandbox::read(winsock);
        if (shared) {
            edited.copies = ++copiesMade_;
            return {};
        }
        for (auto& [file, applications] : files_)
            for (Application& a : applications)
                if (a.copies == copies)
                    a.winsock = edited.winsock;
        return {};
    }

    QString Save(const Step& step) {
        Window* w = window(step);
        if (w == nullptr)
            return {};
        const bool asked = step.kind == Step::SaveAs || w->file < 0;
        const int file = asked ? step.file : w->file;
        // A file replaced that no window holds keeps its copies: another may name them.
        const bool heldByAWindow = std::any_of(windows_.begin(), windows_.end(),
                                               [&](const Window& o) { return o.file == file; });
        if (files_.count(file) && !heldByAWindow)
            for (const std::string& number : NumbersIn(path(file)))
                mayStay_.insert(number);
        ScriptedFileChooser chooser(
            {ScriptedFileChooser::Choose(path(file, step.spelledOtherwise))});
        w->window->Form_Activate();
        DeskFixture::run(step.kind == Step::SaveAs ? "SAVEAS" : "SAVE");
        if (asked && chooser.shown.empty())
            return "no file dialog";
        // Another file gets copies of its own of what the window's file names.
        if (w->file >= 0 && w->file != file)
            for (Application& a : w->shown)
                for (const Application& named : files_[w->file])
                    if (named.copies == a.copies) {
                        a.copies = ++copiesMade_;
                        break;
                    }
        w->file = file;
        files_[file] = w->shown;
        return {};
    }

    QString Swap(const Step& step) {
        Window* w = window(step);
        if (w == nullptr || w->shown.empty())
            return {};
        const int row = Row(step, w->shown);
        w->window->Form_Activate();
        w->window->lstWinsocks->setCurrentRow(row);
        w->window->cmdSwap->click();
        return Swapped(w->shown[std::size_t(row)]);
    }

    QString Quillstart(const Step& step) {
        if (!files_.count(step.file) || files_[step.file].empty())
            return {};
        const Applications& named = files_[step.file];
        const int row = Row(step, named);
        const auto entries = core::ReadConfigFile(path(step.file)).entries;
        DeskFixture::setDefault(path(step.file));
        QProcess process;
        desk_.box.start(process, {"/N", QString::fromStdString(entries[std::size_t(row)].command)});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return "Quillstart failed: " + process.readAllStandardError();
        return Swapped(named[std::size_t(row)]);
    }

    // The System folder holds the application's copies.
    QString Swapped(const Application& application) const {
        const std::string folder = desk_.box.systemFolder();
        if (Sandbox::read(folder + "/Winsock.dll") != application.winsock)
            return "the swap put another winsock in";
        if (!application.wsock32.isEmpty() &&
            Sandbox::read(folder + "/Wsock32.dll") != application.wsock32)
            return "the swap put another wsock32 in";
        return {};
    }

    // Every copy is named, and every named copy holds its application's bytes.
    QString Check() {
        if (!unexpected_.isEmpty())
            return "a message: " + std::exchange(unexpected_, QString());
        std::set<std::string> named;
        QString why;
        const auto holds = [&](const std::string& number, const Application& application,
                               const QString& where) {
            named.insert(number);
            if (!why.isEmpty())
                return;
            if (desk_.storedCopy("Winsock." + number) != application.winsock)
                why = where + " names " + QString::fromStdString(number) +
                      ", whose Winsock copy is missing or not its own";
            else if (desk_.storedCopy("Wsock32." + number) != application.wsock32)
                why = where + " names " + QString::fromStdString(number) +
                      ", whose Wsock32 copy is not its own";
        };
        for (const Window& w : windows_) {
            const int slot = SlotOf(w.window);
            if (slot == 0 || w.window->lstWinsocks->count() != int(w.shown.size()))
                return "a window is gone, or shows another number of applications";
            for (std::size_t i = 0; i < w.shown.size(); ++i)
                holds(ConfigSlots[std::size_t(slot)].StoreIds[i], w.shown[i], "a window");
        }
        for (const auto& [file, applications] : files_) {
            const std::vector<std::string> numbers = NumbersIn(path(file));
            if (numbers.size() != applications.size())
                return QString(kFiles[file]) + " names another number of applications";
            for (std::size_t i = 0; i < numbers.size(); ++i)
                holds(numbers[i], applications[i], kFiles[file]);
        }
        if (!why.isEmpty())
            return why;
        // A file replaced with no window open keeps its copies, since another may name them.
        for (const std::string& number : mayStay_)
            if (!desk_.hasStored(number))
                return "the copies of " + QString::fromStdString(number) +
                       ", which a replaced file named, are gone";
        const QDir store(QString::fromStdString(desk_.box.storeFolder()));
        for (const QString& copy : store.entryList(QDir::Files)) {
            const std::string number = copy.section('.', 1).toStdString();
            if (!named.count(number) && !mayStay_.count(number))
                return copy + " stays, and no record names it";
        }
        return {};
    }

    DeskOf<LauncherSandbox> desk_;
    std::vector<Window> windows_;
    std::map<int, Applications> files_;
    std::set<std::string> mayStay_;
    int made_ = 0;
    int copiesMade_ = 0;
    QString unexpected_;
};

// A shortest part of the run that still fails: steps are left out, many at once and then one by
// one, as long as what is left fails.
std::vector<Step> Shrunk(std::vector<Step> steps) {
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + std::ptrdiff_t(at),
                        fewer.begin() + std::ptrdiff_t(at + chunk));
            if (Run().Through(fewer))
                steps = std::move(fewer);
            else
                at += chunk;
        }
    }
    return steps;
}

int FromEnvironment(const char* name, int otherwise) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

} // namespace

class TestStoreModel : public QObject {
    Q_OBJECT

    static void verify(const std::vector<Step>& steps) {
        const auto failed = Run().Through(steps);
        if (!failed)
            return;
        const std::vector<Step> shortest = Shrunk(steps);
        const auto why = Run().Through(shortest);
        QFAIL(qPrintable("the store's rule does not hold after step " +
                         QString::number(why ? why->first + 1 : failed->first + 1) +
                         " of: " + Words(shortest) + "\n" + (why ? why->second : failed->second)));
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    void cleanup() { DestroyUnloadedWindows(); }

    // The ways a copy was seen to stay with no record naming it, each as a person did it.
    void knownCases_data() {
        QTest::addColumn<QString>("steps");
        QTest::newRow("a Remove's number behind the list's end")
            << "new; add w0; add w0; save w0 a.dat; close w0; open a.dat; remove w0 r0; "
               "saveas w0 b.dat; open a.dat; remove w1 r1; save w1; close w0; close w0";
        QTest::newRow("Save As onto a file another window holds")
            << "new; add w0; save w0 a.dat; new; add w1 wsock32; save w1 b.dat; "
               "saveas w0 b.dat; close w0; close w0";
        QTest::newRow("an untitled window's first Save onto a file another window holds")
            << "new; add w0; save w0 b.dat; new; add w1; save w1 b.dat; close w0; close w0";
        QTest::newRow("one file under two spellings")
            << "new; add w0; add w0; save w0 a.dat; open ./a.dat; remove w0 r1; save w0; "
               "close w0";
        QTest::newRow("Save As onto its own file under another spelling")
            << "new; add w0 wsock32; save w0 a.dat; saveas w0 ./a.dat; close w0";
        QTest::newRow("a file Save As replaces with no window open keeps its copies")
            << "new; add w0; save w0 a.dat; close w0; new; add w0; saveas w0 a.dat; "
               "quillstart a.dat r0; close w0";
    }
    void knownCases() {
        QFETCH(QString, steps);
        verify(Parse(steps));
    }

    // Random runs from a fixed seed, each from a fresh desk.
    void randomRuns() {
        const int seed = FromEnvironment("QUILLET_MODEL_SEED", 1995);
        const int total = FromEnvironment("QUILLET_MODEL_STEPS", 3000);
        constexpr int kRunLength = 40;
        std::mt19937 random(static_cast<unsigned>(seed));
        for (int done = 0; done < total; done += kRunLength) {
            verify(RandomSteps(random, std::min(kRunLength, total - done)));
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestStoreModel)
#include "test_store_model.moc"
