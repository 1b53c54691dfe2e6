// Measures the case editor: opening it (creation, first show and paint), a
// line toggle and a casting until repainted, a Qi Men charting from the ju
// box, and saving into a store that already holds many cases (a new case
// appended; an edit of the middle case replaced). Run by hand under
// QT_QPA_PLATFORM=offscreen:
//   editor_measure [cases]      (default 2000 cases of about 1 KB text)

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/qt_text.h"
#include "cases/editor_record.h"
#include "editor/case_editor.h"
#include "store/case_store.h"

namespace {

struct Figures {
  double median_ms = 0;
  double max_ms = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

void Print(const char* what, const Figures& f) {
  std::printf("%-34s median %7.2f ms   max %7.2f ms\n", what, f.median_ms, f.max_ms);
}

template <typename Step>
Figures Time(int runs, Step step) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    step(i);
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return Summarise(ms);
}

std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value_or(std::string()); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int cases = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  QTemporaryDir home;
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  const std::filesystem::path dir(home.path().toStdString());
  kelvari::SeedProgramDir(dir);
  TimeWindow date(dir, nullptr, [] { return kelvari::almanac::LocalTime{{2024, 3, 15}, 10, 30}; });

  CaseEditor::Context context;
  context.program_dir = dir;
  context.display = kelvari::userdata::DisplaySettings{};
  context.date = &date;
  context.hand_over = [](const QByteArray&) {};

  Print("open (create, show, paint)", Time(30, [&](int) {
          CaseEditor editor(context, false);
          editor.show();
          QApplication::processEvents();
          editor.grab();
        }));

  CaseEditor editor(context, false);
  editor.show();
  QApplication::processEvents();
  Print("toggle a line, repaint", Time(60, [&](int i) {
          editor.ToggleLine(1 + i % 6);
          QApplication::processEvents();
          editor.grab();
        }));
  Print("time casting, repaint", Time(60, [&](int) {
          editor.TimeCasting();
          QApplication::processEvents();
          editor.grab();
        }));
  editor.SwitchMode();
  auto* ju = editor.findChild<QComboBox*>(QStringLiteral("CB"));
  Print("Qi Men chart from the ju box", Time(36, [&](int i) {
          ju->setCurrentIndex(i % 18);
          editor.JuChosen();
          QApplication::processEvents();
          editor.grab();
        }));

  // A store of `cases` cases with texts of about 1 KB.
  kelvari::store::CaseStore store(dir);
  const std::string text = kelvari::cases::CaseTextOfBoxText(
      Gbk(QString(60, QChar(0x5366)) + QStringLiteral("\n")).append(std::string(880, 'x')));
  kelvari::cases::EditorValues values;
  values.subject = Gbk(QStringLiteral("测量"));
  values.gua_code = "11111114";
  std::vector<kelvari::store::DAray> stored;
  for (int i = 0; i < cases; ++i) {
    stored.push_back(kelvari::cases::SaveCase(store, values, text, std::nullopt).stored);
  }
  std::printf("store: %d cases, %.1f MB of text\n", cases,
              static_cast<double>(cases) * static_cast<double>(text.size()) / 1e6);

  // Only the save itself is timed (writing Temp.DAT, the store operation).
  auto timed_save = [](CaseEditor& e) {
    QElapsedTimer t;
    t.start();
    e.Save();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
  };
  std::vector<double> append_ms;
  for (int i = 0; i < 10; ++i) {
    CaseEditor e(context, false);
    e.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("新例"));
    e.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("内容"));
    append_ms.push_back(timed_save(e));
  }
  Print("save a new case (append)", Summarise(append_ms));
  const int32_t middle_offset = stored[static_cast<size_t>(cases / 2)].text_offset();
  std::vector<double> replace_ms;
  for (int i = 0; i < 10; ++i) {
    const kelvari::store::DAray shown = store.FindByOffset(middle_offset)->record;
    CaseEditor e(context, false);
    if (!e.LoadCase(shown)) std::abort();
    e.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->appendPlainText(QString::number(i));
    replace_ms.push_back(timed_save(e));
  }
  Print("save an edit of the middle case", Summarise(replace_ms));
  return 0;
}
