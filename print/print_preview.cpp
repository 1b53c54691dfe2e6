#include "print/print_preview.h"

#include <QDate>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include "base/io_error.h"
#include "base/ui/error_box.h"
#include "print/report_output.h"
#include "print/report_pages.h"

namespace kelvari::print {

void ShowReportPreview(QPrinter* printer, QWidget* parent,
                       const std::function<bool(QPrinter*)>& paint) {
  ApplyReportPageSetup(printer);
  QPrintPreviewDialog dialog(printer, parent);
  dialog.setObjectName(QStringLiteral("PrintPreview"));
  dialog.setWindowTitle(ReportTitle());
  // The preview's print button paints from inside Qt's own code: a failure
  // ends there, in the error box, which names the file or the printer.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&dialog, &paint](QPrinter* target) {
                     ui::RunCommand(&dialog, [&] {
                       if (paint(target)) return;
                       const QString where = target->outputFormat() == QPrinter::PdfFormat
                                                 ? target->outputFileName()
                                                 : target->printerName();
                       throw IoError("cannot print the report to " + where.toStdString());
                     });
                   });
  // Qt's own size shows a page too small to read: the preview takes most of
  // the screen it opens on, centred there.
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect avail = screen->availableGeometry();
    QRect frame(0, 0, avail.width() * 9 / 10, avail.height() * 9 / 10);
    frame.moveCenter(avail.center());
    dialog.resize(frame.size());
    dialog.move(frame.topLeft());
  }
  dialog.exec();
}

}  // namespace kelvari::print

namespace {

std::unique_ptr<QPrinter> OwnPrinterUnless(QPrinter* given) {
  return given ? nullptr : std::make_unique<QPrinter>(QPrinter::HighResolution);
}

}  // namespace

QimenReportForm::QimenReportForm(QPrinter* printer, QObject* parent)
    : QObject(parent),
      own_printer_(OwnPrinterUnless(printer)),
      printer_(printer ? printer : own_printer_.get()) {
  setObjectName(QStringLiteral("FPrtView"));
}

QimenReportForm::~QimenReportForm() = default;

void QimenReportForm::Preview(const kelvari::print::QimenReportData& data, QWidget* parent_window) {
  // The date is taken when the pages are painted: a preview left open over
  // midnight prints the day it is printed on.
  kelvari::print::ShowReportPreview(printer_, parent_window, [&data](QPrinter* printer) {
    return kelvari::print::PaintReport(printer, data, QDate::currentDate());
  });
}

SixLineReportForm::SixLineReportForm(QPrinter* printer, QObject* parent)
    : QObject(parent),
      own_printer_(OwnPrinterUnless(printer)),
      printer_(printer ? printer : own_printer_.get()) {
  setObjectName(QStringLiteral("FPrtView2"));
}

SixLineReportForm::~SixLineReportForm() = default;

void SixLineReportForm::Preview(const kelvari::print::SixLineReportData& data,
                                QWidget* parent_window) {
  kelvari::print::ShowReportPreview(printer_, parent_window, [&data](QPrinter* printer) {
    return kelvari::print::PaintReport(printer, data, QDate::currentDate());
  });
}
