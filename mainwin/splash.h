#ifndef KELVARI_MAINWIN_SPLASH_H_
#define KELVARI_MAINWIN_SPLASH_H_

#include <QDialog>

// The splash window shown while the program builds its windows, and (as a
// modal dialog with a frame) the About box. Three link labels over the
// picture open the home page, a mail to the contact address and the second
// web page; a click on the picture closes the window.
class SplashWindow : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { kSplash, kAbout };
  struct Links {
    QString home_page;
    QString mail_address;
    QString second_page;
  };
  // The About box also names the program's version, the program directory
  // in use (`program_dir`) and where to report problems, below the picture.
  SplashWindow(Mode mode, const Links& links, QWidget* parent = nullptr,
               const QString& program_dir = {});

  // The maker's addresses as the settings give them (section "TESSLY", keys
  // "HomePage", "ContactMail", "SecondPage"), with the program's defaults.
  static Links ConfiguredLinks();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void AddAboutFacts(const QString& program_dir);

  Mode mode_;
};

// Draws the splash picture into a 370 x 278 area.
void PaintSplashPicture(QPainter& p, const QRect& area);

#endif  // KELVARI_MAINWIN_SPLASH_H_
