// The case editor and kelvari-cli store the same bytes for the same choices:
// each case is written once through the editor's window (as a user fills it
// in and saves) into one program directory and once through the built
// kelvari-cli into another, and the two stores must be byte for byte equal
// after every step, new cases and an edit alike.
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "editor_testutil.h"
#include "sixline/gua_tables.h"
#include "sixline/ui/choose_hexagram.h"
#include "sixline/ui/hexagram_grid.h"
#include "sixline/ui/two_number_casting.h"
#include "userdata/categories.h"

using namespace editor_test;
namespace sixline = kelvari::sixline;

namespace {

// One case described twice. `fill` acts on an editor that is already shown and leaves the saving
// to the loop, while `cli` holds the arguments without the program name. `name` doubles as the
// failure message.
struct Step {
  const char* name;
  bool qimen;
  std::function<void(CaseEditor&)> fill;  // what the user does in the editor
  QStringList cli;                        // the same through kelvari-cli
  QString text;                           // given to the CLI on standard input
};

// An empty asker is the counterpart of a command without `--asker`.
void Fill(CaseEditor& e, const QString& asker, const QString& subject, const QString& text) {
  Child<QLineEdit>(&e, "Edit1")->setText(asker);
  FillIn(&e, subject, text);
}

// Picks the entry by its text, so a changed order in the box does no harm. A missing entry aborts
// at once, because index -1 would merely clear the selection and let a wrong case be saved.
void SelectIn(CaseEditor& e, const char* box, const QString& entry) {
  auto* b = Child<QComboBox>(&e, box);
  const int i = b->findText(entry);
  if (i < 0) qFatal("no entry");
  b->setCurrentIndex(i);
}

}  // namespace

// QtTest runs the private slots as tests, so the helpers `Cli` and `ReadAll` have to stay outside
// that section.
class EditorCliAgreeTest : public QObject {
  Q_OBJECT

 private:
  // Runs the built kelvari-cli on `home`.
  static int Cli(const std::filesystem::path& home, const QStringList& args, const QString& input,
                 QString* err) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program at its own directory, apart from the one the editor writes to.
    env.insert(QStringLiteral("KELVARI_HOME"), QString::fromStdString(home.string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.string()));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KELVARI_BINARY_DIR "/cli/kelvari-cli"), args);
    p.waitForStarted();
    p.write(input.toUtf8());
    // Signals the end of the input; a child reading to the end would otherwise wait until the time
    // limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    *err = QString::fromUtf8(p.readAllStandardError());
    // A crash has no meaningful exit code, so it becomes -1 and cannot pass for success.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

 private slots:
  void theEditorAndTheCommandLineStoreTheSameBytes() {
    Setup setup;
    MessageBoxes boxes;
    QTemporaryDir other;
    const std::filesystem::path cli_home(other.path().toStdString());
    kelvari::SeedProgramDir(cli_home);
    // A category of the user's own, in both directories.
    std::vector<std::string> categories = kelvari::userdata::BuiltInCategories();
    // Records store a category as an index, so the added one must have the same position in both
    // lists.
    categories.push_back(Gbk(QStringLiteral("风水")));
    kelvari::userdata::WriteCategories(setup.dir(), categories);
    kelvari::userdata::WriteCategories(cli_home, categories);

    // The grid selects by this row and the command by the name taken from it, so both mean the
    // same hexagram.
    const int row = 57;
    const QString row_name = Qs(sixline::GuaNameOf(row));
    const QString time = QStringLiteral("2024-03-15T10:30");  // the editor's clock
    const std::vector<Step> steps = {

        {"time casting, every header field",
         false,
         [](CaseEditor& e) {
           Click(&e, "CustomizeBtn");
           // The blank line, the indentation and the trailing spaces must all survive. The steps
           // also vary the line ends given to the command (CRLF, LF, or none at the end), which
           // must not alter the stored bytes.
           Fill(e, QStringLiteral("张三"), QStringLiteral("问事业"),
                QStringLiteral("第一行\n\n  第三行  "));
           Child<QLineEdit>(&e, "Edit2")->setText(QStringLiteral("李四"));
           SelectIn(e, "CBox", QStringLiteral("事业"));
           SelectIn(e, "GBox", QStringLiteral("时间起卦"));
         },
         {"add", "--time", time, "--casting", "time", "--asker", "张三", "--reader", "李四",
          "--subject", "问事业", "--category", "事业", "--method", "时间起卦"},
         QStringLiteral("第一行\r\n\r\n  第三行  \r\n")},
        {"two numbers and a category of the user's",
         false,
         [](CaseEditor& e) {
           // Prepared before the click, since the modal dialog holds up the click until something
           // closes it.
           WhenModal<TwoNumberCastingDialog>([](TwoNumberCastingDialog* dlg) {
             Child<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("8"));
             Child<QLineEdit>(dlg, "Edit2")->setText(QStringLiteral("16"));
             Child<QPushButton>(dlg, "BitBtn1")->click();
           });
           Click(&e, "ArrangeBtn");
           Fill(e, QString(), QStringLiteral("问风水"), QStringLiteral("一行"));
           SelectIn(e, "CBox", QStringLiteral("风水"));
           SelectIn(e, "GBox", QStringLiteral("双数起卦"));
         },
         {"add", "--time", time, "--numbers", "8", "16", "--subject", "问风水", "--category",
          "风水", "--method", "双数起卦"},
         QStringLiteral("一行\n")},
        {"a hexagram chosen by name, two lines set moving",
         false,
         [row](CaseEditor& e) {
           WhenModal<ChooseHexagramDialog>([row](ChooseHexagramDialog* dlg) {
             QVERIFY(dlg->grid()->SelectGuaRow(row));
             Child<QPushButton>(dlg, "BitBtn1")->click();
           });
           Click(&e, "GuaBtn");
           e.ToggleLine(5);
           e.ToggleLine(2);
           // Category and method are left alone here and absent from the command, so the defaults
           // of both sides are compared too.
           Fill(e, QStringLiteral("王五"), QStringLiteral("问名"), QStringLiteral("甲\n乙"));
         },
         {"add", "--time", time, "--name", row_name, "--moving", "010010", "--asker", "王五",
          "--subject", "问名"},
         QStringLiteral("甲\n乙")},
        {"Qi Men at the moment's ju",
         true,
         [](CaseEditor& e) {
           // Accepted unchanged, the window keeps the clock's moment; the command gets no `--ju`
           // and must derive the same one from `--time`.
           WhenModal<TimeWindow>([](TimeWindow* date) { date->accept(); });
           Click(&e, "TimeBtn");
           Fill(e, QString(), QStringLiteral("奇门一"), QStringLiteral("盘"));
         },
         {"add", "--kind", "qimen", "--time", time, "--subject", "奇门一"},
         QStringLiteral("盘\n")},
        {"Qi Men at a chosen ju",
         true,
         [](CaseEditor& e) {
           SelectIn(e, "CB", QStringLiteral("阴九局"));
           // Setting the index from code does not emit `activated`, as a user's choice would, so
           // the handler is called directly.
           e.JuChosen();
           Fill(e, QString(), QStringLiteral("奇门二"), QStringLiteral("盘二"));
         },
         {"add", "--kind", "qimen", "--time", time, "--ju", "阴九", "--subject", "奇门二"},
         QStringLiteral("盘二")},
    };
    // Both stores grow by one case per step, in the same order. Comparing inside the loop ties a
    // difference to the step that caused it.
    for (const Step& step : steps) {
      CaseEditor editor(setup.Context(), step.qimen);
      editor.show();
      step.fill(editor);
      Click(&editor, "SaveBtn");
      QVERIFY2(editor.result() == QDialog::Accepted, step.name);
      QString err;
      QCOMPARE(Cli(cli_home, step.cli, step.text, &err), 0);
      // Exit code 0 is not enough: a warning on standard error fails the step as well.
      QVERIFY2(err.isEmpty(), qPrintable(err));
      QVERIFY2(setup.ReadFile("Vantel.IDX") == ReadAll(cli_home / "Vantel.IDX"), step.name);
      QVERIFY2(setup.ReadFile("Vantel.DAT") == ReadAll(cli_home / "Vantel.DAT"), step.name);
    }

    // An edit: a new subject and line 1 set moving as well, nothing else.
    {
      CaseEditor editor(setup.Context(), false);
      // Record 0 here is case "1" on the command line, which counts from one.
      QVERIFY(editor.LoadCase(*setup.Store().ReadRecord(0), 0));
      editor.show();
      Child<QLineEdit>(&editor, "Edit3")->setText(QStringLiteral("问事业，改过"));
      editor.ToggleLine(1);
      // Read after the toggle, because the time casting may have set moving lines of its own and
      // `--moving` takes the state of all six, not just the change.
      const QString flags =
          QString::fromStdString(sixline::MovingFlagsText(editor.chartState().moving()));
      Click(&editor, "SaveBtn");
      QVERIFY(editor.result() == QDialog::Accepted);
      QString err;
      QCOMPARE(Cli(cli_home, {"edit", "1", "--subject", "问事业，改过", "--moving", flags},
                   QString(), &err),
               0);
      QVERIFY2(err.isEmpty(), qPrintable(err));
    }
    QVERIFY(setup.ReadFile("Vantel.IDX") == ReadAll(cli_home / "Vantel.IDX"));
    // The command received no text, so equality here requires it to have kept the stored one.
    QVERIFY(setup.ReadFile("Vantel.DAT") == ReadAll(cli_home / "Vantel.DAT"));
    // Covers every save above: none may have raised a message box.
    QVERIFY(boxes.boxes().isEmpty());
  }

 private:
  // Returns the raw bytes, without line end translation. A file that cannot be opened reads as
  // empty and so differs from a store that has cases.
  static std::string ReadAll(const std::filesystem::path& p) {
    QFile f(QString::fromStdString(p.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    // The explicit size keeps zero bytes, at which a plain C string would end.
    return std::string(b.constData(), static_cast<size_t>(b.size()));
  }
};

// Supplies `main` with the application object that widgets need. The moc include must follow the
// class, since `Q_OBJECT` is used in a source file.
QTEST_MAIN(EditorCliAgreeTest)
#include "editor_cli_agree_test.moc"
