// The main window's remembered settings: the start values of the private
// profile, then the layout file's values (which win), stored again at close.
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <limits>

#include "base/program_dir.h"
#include "base/ui/qt_text.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_panel.h"
#include "mainwin/main_window.h"
#include "mainwin/tree_splitter.h"
#include "refdata/ui/palace_notes_window.h"
#include "userdata/ini_profile.h"
#include "userdata/settings.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

namespace {

// Carries the main window's look from one run to the next and lets the user change fonts and
// colours in between. ApplyStartSettings has to run before RestoreLayout, because both set the
// viewer font, tree width and panel height and the later call decides. The popup menus change only
// the live widgets; StoreLayout reads the values back from those widgets when closeEvent lets the
// window go. RestoreLayout and StoreLayout must agree on this section name and on each key, or a
// setting is silently lost.
constexpr const char* kSection = "TForm1";

kelvari::userdata::IniProfile LayoutFile() {
  return kelvari::userdata::IniProfile(kelvari::ConfigDir() / kelvari::userdata::kLayoutFileName);
}

// Window geometry and state are arbitrary bytes, so they are stored as Base64 to fit on one text
// line of the profile.
std::string Encode(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }
QByteArray Decode(const std::string& text) {
  return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

// Text that names no colour gives an invalid QColor, which RestoreLayout tests for before using
// it.
QColor ColorOf(const std::string& text) { return QColor(QString::fromStdString(text)); }

}  // namespace

void MainWindow::ApplyStartSettings() {
  using kelvari::userdata::PrivateProfile;
  const kelvari::userdata::IniProfile tessli = PrivateProfile();
  const kelvari::userdata::MainWindowSettings start =
      kelvari::userdata::ReadMainWindowSettings(tessli);
  display_ = kelvari::userdata::ReadDisplaySettings(tessli);
  chart_area_->SetOptions(display_);
  chart_area_->SetAnnotationSettings(kelvari::userdata::ReadAnnotationSettings(tessli));
  annotations_action_->setChecked(display_.annotations);
  QFont font(kelvari::ui::FromGbk(start.font_name));
  // QFont accepts only point sizes above zero, so a stored 0 or negative size becomes 9.
  font.setPointSize(start.font_size > 0 ? start.font_size : 9);
  viewer_->setFont(font);
  // Until the user sets a width (here or as Tv.Width, below) the tree is wide
  // enough to tell its cases apart.
  const bool width_set =
      tessli.ReadInteger(kelvari::userdata::kMainWindowSection, "TV_WIDTH",
                         std::numeric_limits<int>::min()) != std::numeric_limits<int>::min();
  // The smallest int serves as the mark for a missing TV_WIDTH, so even a stored 0 counts as a
  // width that was set. Without the key, the width comes from the tree itself.
  splitter_->SetTreeWidth(width_set ? start.tv_width : tree_->ReadableWidth());
  SetChartPanelHeight(start.panel2_height);
}

// The stored height is kept unless the chart's cells would not fit: fonts
// here are larger than the pixel sizes the settings were made for.
void MainWindow::SetChartPanelHeight(int height) { chart_area_->SetPanelHeight(height); }

// Each key is taken on its own: one that is missing or fails its check leaves the value set
// earlier and does not stop the others.
void MainWindow::RestoreLayout() {
  const kelvari::userdata::IniDocument doc = LayoutFile().Load();
  auto get = [&doc](const char* key) { return doc.Get(kSection, key); };
  if (auto v = get("Geometry")) restoreGeometry(Decode(*v));
  // Qt matches docks and tool bars to the saved state by object name, so they must already exist
  // and be named when this runs.
  if (auto v = get("State")) restoreState(Decode(*v));
  if (auto v = get("Tv.Width"); v && kelvari::userdata::ParseProfileInteger(*v)) {
    splitter_->SetTreeWidth(*kelvari::userdata::ParseProfileInteger(*v));
  }
  if (auto v = get("Panel2.Height"); v && kelvari::userdata::ParseProfileInteger(*v)) {
    SetChartPanelHeight(*kelvari::userdata::ParseProfileInteger(*v));
  }
  if (auto v = get("BigTxt.Color"); v && ColorOf(*v).isValid()) viewer_->SetColor(ColorOf(*v));
  if (auto v = get("BigTxt.Font")) {
    QFont f;
    // The font is parsed into a local first, so malformed text never reaches the viewer.
    if (f.fromString(QString::fromStdString(*v))) viewer_->setFont(f);
  }
  if (auto v = get("Tv.Font")) {
    QFont f;
    if (f.fromString(QString::fromStdString(*v))) tree_->setFont(f);
  }
  if (auto v = get("Tv.Color"); v && ColorOf(*v).isValid()) {
    QPalette p = tree_->palette();
    p.setColor(QPalette::Base, ColorOf(*v));
    tree_->setPalette(p);
  }
  if (auto v = get("Toolbar.Align"); v && kelvari::userdata::ParseProfileInteger(*v)) {
    const auto area = static_cast<Qt::ToolBarArea>(*kelvari::userdata::ParseProfileInteger(*v));
    // The cast accepts any integer, so the value is compared with the four single areas. A stored
    // 4 is the top area and passes; 0 (no area) or 3 (left and right combined) is skipped.
    if (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea ||
        area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea) {
      // For a tool bar the window already has, this only moves it. Coming after restoreState, it
      // decides the area when the two disagree.
      addToolBar(area, tool_bar_);
    }
  }
}

void MainWindow::StoreLayout() {
  kelvari::userdata::IniProfile file = LayoutFile();
  file.Update([this](kelvari::userdata::IniDocument& doc) {
    doc.Set(kSection, "Geometry", Encode(saveGeometry()));
    doc.Set(kSection, "State", Encode(saveState()));
    // The width the user chose, not what a small window left of it.
    doc.Set(kSection, "Tv.Width", std::to_string(splitter_->treeWidth()));
    doc.Set(kSection, "Panel2.Height", std::to_string(chart_area_->panelHeight()));
    // The name has the form #rrggbb, which ColorOf reads back; an alpha value would not survive.
    doc.Set(kSection, "BigTxt.Color", viewer_->Color().name().toStdString());
    doc.Set(kSection, "BigTxt.Font", viewer_->font().toString().toStdString());
    doc.Set(kSection, "Toolbar.Align", std::to_string(static_cast<int>(toolBarArea(tool_bar_))));
    doc.Set(kSection, "Tv.Font", tree_->font().toString().toStdString());
    doc.Set(kSection, "Tv.Color", tree_->palette().color(QPalette::Base).name().toStdString());
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The note windows and the palace notes go with the program: each asks
  // first about text typed into it and not stored, and may keep the
  // program open.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const bool holds_notes = qobject_cast<InformationBox*>(w) != nullptr ||
                             qobject_cast<PalaceNotesWindow*>(w) != nullptr;
    // Hidden windows are passed over without a question. A false result from close() means that
    // the window refused to close.
    if (holds_notes && w->isVisible() && !w->close()) {
      // Returning here leaves the main window open and the layout unwritten; note windows closed
      // earlier in the loop stay closed.
      event->ignore();
      return;
    }
  }
  try {
    StoreLayout();
  } catch (const std::exception&) {
    // A layout that cannot be stored must not keep the program from ending.
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::CreatePopupMenus() {
  // Builds one font and colour menu for a widget. The two callables are passed in because the
  // widgets take their settings differently: the tree's background goes through its palette, the
  // viewer's through SetColor.
  auto make = [this](QWidget* target, const QString& name, auto apply_font, auto apply_color) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    QAction* font = menu->addAction(QStringLiteral("字体设置"));
    // The target and the callable are captured by value, since the action fires long after make
    // has returned and its parameters are gone.
    connect(font, &QAction::triggered, this, [this, target, apply_font] {
      bool ok = false;
      QFont f = QFontDialog::getFont(&ok, target->font(), this);
      // A cancelled font dialog still returns a font, so only ok tells whether the user chose one.
      if (ok) apply_font(f);
    });
    QAction* color = menu->addAction(QStringLiteral("背色设置"));
    connect(color, &QAction::triggered, this, [this, target, apply_color] {
      QColor c = QColorDialog::getColor(target->palette().color(QPalette::Base), this);
      // A cancelled colour dialog returns an invalid colour, and the background then stays as it
      // is.
      if (c.isValid()) apply_color(c);
    });
    return menu;
  };
  QMenu* tree_menu = make(
      tree_, QStringLiteral("PopupMenu1"), [this](const QFont& f) { tree_->setFont(f); },
      [this](const QColor& c) {
        // Working on a copy of the current palette changes the Base role alone and keeps the
        // tree's other colours.
        QPalette p = tree_->palette();
        p.setColor(QPalette::Base, c);
        tree_->setPalette(p);
      });
  // Qt emits customContextMenuRequested only under this policy.
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QWidget::customContextMenuRequested, this, [this, tree_menu](const QPoint& at) {
    // A scroll area reports the position in viewport coordinates, so mapping from the tree itself
    // would shift the menu by the frame and header.
    tree_menu->popup(tree_->viewport()->mapToGlobal(at));
  });
  QMenu* viewer_menu = make(
      viewer_, QStringLiteral("PopupMenu2"),
      [this](const QFont& f) {
        viewer_->setFont(f);
        // Wrapping depends on the font, so the shown text must be broken into lines again. With no
        // case shown there is no text to wrap.
        if (shown_leaf_.isValid()) viewer_->Rewrap();
      },
      [this](const QColor& c) { viewer_->SetColor(c); });
  viewer_->SetPopupMenu(viewer_menu);
}
