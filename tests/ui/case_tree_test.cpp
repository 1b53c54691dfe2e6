// The case tree on the main window: it can be read at its default width, it
// follows edits, imports and other changes of the store without losing the
// user's place, and it shows what a full load of the store would show.
#include "mainwin/case_tree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/encoding.h"
#include "base/file_util.h"
#include "case_tree_testutil.h"
#include "editor/case_editor.h"
#include "mainwin/chart_panel.h"
#include "mainwin/main_window.h"
#include "store/case_store.h"
#include "viewer/ui/text_viewer.h"

namespace fs = std::filesystem;
using kelvari::encoding::Gbk;
using kelvari::store::CaseIndexRecord;
using kelvari::store::DAray;

namespace {

DAray Record(const QString& category, const QString& subject, int kind) {
  CaseIndexRecord r;
  r.gregorian_time = Gbk(" 2000年, 2月, 5日, 10时");
  r.lunar_time = Gbk(" 庚辰年, 戊寅月, 癸巳日, 丁巳时(午未空)");
  r.category = Gbk(category.toStdString());
  r.subject = Gbk(subject.toStdString());
  r.gua_code = "11111114";
  r.gua_name = Gbk("乾为天");
  r.kind = static_cast<uint8_t>(kind);
  r.ju_prefix = kind ? Gbk("阳一") : "";
  return DAray(r);
}

const QString kLongSubject = QString(60, QChar(0x95EE));  // sixty of "问"

// Every node in depth-first order: its text, and for a case its record.
QStringList Dump(const CaseTree* tree) {
  QStringList out;
  for (QModelIndex n = Node(tree, {0}); n.isValid(); n = tree->NodeAfter(n)) {
    QString line = NodeText(n);
    if (const DAray* r = tree->RecordOf(n))
      line += " " + QString::fromLatin1(QByteArray(r->view().data(), 468).toHex());
    out << line;
  }
  return out;
}

QString ViewerFirstLine(MainWindow& w) {
  return QString::fromStdString(kelvari::encoding::GbkToUtf8(w.viewer()->GetLine(0)));
}

}  // namespace

class CaseTreeTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;
  CaseTree* tree_ = nullptr;

  kelvari::store::CaseStore Store() { return kelvari::store::CaseStore(dir_); }

  // 60 marriage cases, 40 money cases, one case with a very long subject and
  // five Qi Men cases, interleaved as a user's store is.
  void MakeStore() {
    // Both files are written in one go, as the store leaves them.
    std::string index, content;
    auto add = [&](DAray r, const std::string& text) {
      r.set_text_offset(static_cast<int32_t>(content.size()));
      r.set_text_length(static_cast<int32_t>(text.size()));
      index += r.view();
      content += text;
    };
    for (int i = 0; i < 100; ++i) {
      const bool marriage = i % 5 < 3;
      const QString subject = QStringLiteral("问%1第%2件事吗")
                                  .arg(marriage ? "婚姻" : "钱财")
                                  .arg(i, 3, 10, QChar('0'));
      add(Record(marriage ? QStringLiteral("婚姻") : QStringLiteral("求财"), subject, 0),
          Gbk("断语 " + std::to_string(i) + "\r\n"));
      if (i % 20 == 7)
        add(Record(QStringLiteral("婚姻"), QStringLiteral("奇门%1").arg(i), 1), "q\r\n");
    }
    add(Record(QStringLiteral("其它"), kLongSubject, 0), "long\r\n");
    kelvari::ReplaceFileAtomically(dir_ / "Vantel.IDX", index);
    kelvari::ReplaceFileAtomically(dir_ / "Vantel.DAT", content);
  }

  // Opens both six-line categories, selects a money case far down and
  // scrolls so that the selection is not at the top.
  void TakeAPlace() {
    tree_->expand(Node(tree_, {0}));
    tree_->expand(Node(tree_, {0, 0}));
    tree_->expand(Node(tree_, {0, 1}));
    tree_->setCurrentIndex(Node(tree_, {0, 1, 25}));
    QApplication::processEvents();
    tree_->verticalScrollBar()->setValue(tree_->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
  }

  struct Place {
    bool open[3];
    QString selected;
    int scroll;
  };
  Place PlaceNow() const {
    return {{tree_->isExpanded(Node(tree_, {0})), tree_->isExpanded(Node(tree_, {0, 0})),
             tree_->isExpanded(Node(tree_, {0, 1}))},
            NodeText(tree_->currentIndex()),
            tree_->verticalScrollBar()->value()};
  }
  void ComparePlace(const Place& before) {
    const Place now = PlaceNow();
    QCOMPARE(now.open[0], before.open[0]);
    QCOMPARE(now.open[1], before.open[1]);
    QCOMPARE(now.open[2], before.open[2]);
    QCOMPARE(now.selected, before.selected);
    QCOMPARE(now.scroll, before.scroll);
  }
  // What a full load of the store shows now.
  QStringList FreshLoad() {
    CaseTree fresh;
    fresh.Load(Store().LoadRecords());
    return Dump(&fresh);
  }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-tree-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    MakeStore();
    window_ = std::make_unique<MainWindow>(dir_);
    window_->resize(1000, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    tree_ = window_->tree();
  }

  void cleanup() {
    window_.reset();
    fs::remove_all(dir_);
  }

  void aSubjectOfTenCharactersShowsWholeAtTheDefaultWidth() {
    const QModelIndex leaf = Node(tree_, {0, 0, 0});
    QCOMPARE(NodeText(leaf).size(), 10);
    const QRect rect = tree_->visualRect(leaf);
    const int text = tree_->fontMetrics().horizontalAdvance(NodeText(leaf));
    QVERIFY2(rect.width() >= text + tree_->iconSize().width(),
             qPrintable(QString::number(rect.width())));
    QVERIFY(rect.right() <= tree_->viewport()->width());
    QCOMPARE(tree_->horizontalScrollBar()->maximum(), 0);
  }

  void aLongSubjectScrollsSidewaysAndShowsInItsTooltip() {
    const QModelIndex category = Node(tree_, {0, 2});
    QCOMPARE(NodeText(category), QStringLiteral("其它"));
    tree_->expand(category);
    QApplication::processEvents();
    const QModelIndex leaf = tree_->model()->index(0, 0, category);
    QCOMPARE(leaf.data(Qt::ToolTipRole).toString(), kLongSubject);
    // Not cut: the row is as wide as its text, and the tree scrolls to it.
    const int text = tree_->fontMetrics().horizontalAdvance(kLongSubject);
    QVERIFY(tree_->visualRect(leaf).width() >= text);
    QVERIFY(tree_->horizontalScrollBar()->maximum() > 0);
  }

  void theNodeUnderThePointerIsHighlighted() {
    const QModelIndex a = Node(tree_, {0, 0, 1});
    const QModelIndex b = Node(tree_, {0, 0, 3});
    const int x = tree_->viewport()->width() - 4;  // right of every text
    const int ya = tree_->visualRect(a).center().y();
    const int yb = tree_->visualRect(b).center().y();
    QTest::mouseMove(tree_->viewport(), QPoint(x, ya));
    QApplication::processEvents();
    QImage shot = tree_->viewport()->grab().toImage();
    QVERIFY(shot.pixel(x * shot.width() / tree_->viewport()->width(),
                       ya * shot.height() / tree_->viewport()->height()) !=
            shot.pixel(x * shot.width() / tree_->viewport()->width(),
                       yb * shot.height() / tree_->viewport()->height()));
    // The highlight follows the pointer.
    QTest::mouseMove(tree_->viewport(), QPoint(x, yb));
    QApplication::processEvents();
    shot = tree_->viewport()->grab().toImage();
    QVERIFY(shot.pixel(x * shot.width() / tree_->viewport()->width(),
                       ya * shot.height() / tree_->viewport()->height()) !=
            shot.pixel(x * shot.width() / tree_->viewport()->width(),
                       yb * shot.height() / tree_->viewport()->height()));
  }

  void anEditKeepsThePlaceAndShowsTheNewText() {
    TakeAPlace();
    const Place before = PlaceNow();
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* e = qobject_cast<CaseEditor*>(w); e && e->isVisible()) {
          e->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
              ->setPlainText(QStringLiteral("改过的断语，长了一些"));
          e->findChild<QAbstractButton*>(QStringLiteral("SaveBtn"))->click();
        }
      }
    });
    window_->command(MainWindow::Command::kEditCase)->trigger();
    QApplication::processEvents();
    ComparePlace(before);
    QCOMPARE(ViewerFirstLine(*window_), QStringLiteral("改过的断语，长了一些"));
    QCOMPARE(Dump(tree_), FreshLoad());
    // A later case still shows its own text: the offsets followed.
    tree_->setCurrentIndex(Node(tree_, {0, 1, 39}));
    QCOMPARE(ViewerFirstLine(*window_), QStringLiteral("断语 99"));
  }

  void aChangeFromElsewhereKeepsThePlace() {
    TakeAPlace();
    const Place before = PlaceNow();
    // A case stored by the command line, which then hands "EDIT" over.
    Store().AppendCaseText(Record(QStringLiteral("求财"), QStringLiteral("命令行的"), 0),
                           "cli\r\n");
    window_->HandOver("EDIT");
    ComparePlace(before);
    QCOMPARE(Dump(tree_), FreshLoad());
    QCOMPARE(Children(Node(tree_, {0, 1})), 41);
    // Any other change (here a case before the selection deleted) reloads,
    // and the selected case stays selected.
    QVERIFY(Store().DeleteCase(*Store().ReadRecord(0)));
    window_->HandOver("EDIT");
    QCOMPARE(Dump(tree_), FreshLoad());
    QCOMPARE(NodeText(tree_->currentIndex()), before.selected);
    QVERIFY(tree_->isExpanded(Node(tree_, {0, 1})));
  }

  void theTreeFollowsTheStoreAsAFullLoadWouldShowIt() {
    kelvari::store::CaseStore store = Store();
    // An edit that moves the first case of 婚姻 to a new category ...
    const size_t first = 0;
    DAray moved = *store.ReadRecord(first);
    DAray changed = Record(QStringLiteral("出行"), QStringLiteral("改了类别"), 0);
    auto replaced = store.ReplaceCaseText(moved.text_offset(), moved.text_length(), changed,
                                          Gbk("新的长一些的断语\r\n"));
    QVERIFY(replaced);
    QVERIFY(tree_->SelectCase(first));
    window_->FollowEditedCase(first);
    QCOMPARE(Dump(tree_), FreshLoad());
    // The case stays selected under its new category, and shows its new text.
    QCOMPARE(tree_->currentPosition(), std::optional<size_t>(first));
    QCOMPARE(NodeText(tree_->currentIndex().parent()), QStringLiteral("出行"));
    QCOMPARE(ViewerFirstLine(*window_), QStringLiteral("新的长一些的断语"));
    // ... one that makes a Qi Men case a six-line case ...
    const size_t qimen = 8;
    QVERIFY(store.ReadRecord(qimen)->kind() == 1);
    DAray q = *store.ReadRecord(qimen);
    QVERIFY(store.ReplaceCaseText(q.text_offset(), q.text_length(),
                                  Record(QStringLiteral("求财"), QStringLiteral("不再奇门"), 0),
                                  ""));
    window_->FollowEditedCase(qimen);
    QCOMPARE(Dump(tree_), FreshLoad());
    // ... and a delete through the window.
    tree_->setCurrentIndex(Node(tree_, {0, 0, 0}));
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
          box->button(QMessageBox::Ok)->click();
      }
    });
    window_->command(MainWindow::Command::kDeleteCase)->trigger();
    QCOMPARE(Dump(tree_), FreshLoad());
  }

  void aCaseGoneFromTheStoreIsNoLongerShown() {
    tree_->setCurrentIndex(Node(tree_, {0, 1, 0}));
    QVERIFY(window_->chartPanel()->sixLineChart().has_value());
    QVERIFY(Store().DeleteCase(*tree_->RecordOf(tree_->currentIndex())));
    window_->HandOver("EDIT");
    QVERIFY(!window_->chartPanel()->sixLineChart().has_value());
    QCOMPARE(window_->viewer()->Count(), 0);
    QVERIFY(!window_->currentCase());
  }

  void aSelectedRowSpansTheWholeTree() {
    const QModelIndex leaf = Node(tree_, {0, 0, 2});
    tree_->setCurrentIndex(leaf);
    QApplication::processEvents();
    QCOMPARE(tree_->columnWidth(0), tree_->viewport()->width());
    const QRect row = tree_->visualRect(leaf);
    QVERIFY(row.right() >= tree_->viewport()->width() - 1);
  }

  void selectCaseOpensItsCategoryAndScrollsToIt() {
    tree_->collapseAll();
    const size_t position = 98;
    QVERIFY(tree_->SelectCase(position));
    QCOMPARE(tree_->currentPosition(), std::optional<size_t>(position));
    QVERIFY(tree_->isExpanded(tree_->currentIndex().parent()));
    QVERIFY(tree_->viewport()->rect().intersects(tree_->visualRect(tree_->currentIndex())));
    QCOMPARE(*window_->currentCase(), *Store().ReadRecord(position));
    QVERIFY(!tree_->SelectCase(5000));
  }
};

QTEST_MAIN(CaseTreeTest)
#include "case_tree_test.moc"
