#ifndef KELVARI_PRINT_PRINT_PREVIEW_H_
#define KELVARI_PRINT_PRINT_PREVIEW_H_

#include <QObject>
#include <functional>
#include <memory>

#include "print/report_data.h"

class QPrinter;
class QWidget;

namespace kelvari::print {

// Shows a report in the platform's print preview, modally over `parent`: the
// preview's caption is the report title "打印预览", its page set-up A4
// portrait with 12.7 mm margins; its own print button prints to a printer or
// to a PDF file. `paint` is called for the preview and again for printing,
// each time with the printer to paint on; false when it could not paint on
// it (a PDF file that cannot be written), which the error box then reports.
void ShowReportPreview(QPrinter* printer, QWidget* parent,
                       const std::function<bool(QPrinter*)>& paint);

}  // namespace kelvari::print

// The report forms. Each is created once at start-up and lives until the
// program ends; each preview is produced afresh from the data handed over,
// which the form keeps only while its preview is open. The printer is the one
// given (so that the printer chosen in the main window's printer set-up is
// used), or one of the form's own.

// The Qi Men report ("（奇门）").
class QimenReportForm : public QObject {
  Q_OBJECT

 public:
  explicit QimenReportForm(QPrinter* printer = nullptr, QObject* parent = nullptr);
  ~QimenReportForm() override;

  QPrinter* printer() const { return printer_; }

  // Opens the modal preview of the report of `data` and returns when it is
  // closed (after printing, when the user printed).
  void Preview(const kelvari::print::QimenReportData& data, QWidget* parent_window);

 private:
  std::unique_ptr<QPrinter> own_printer_;
  QPrinter* printer_;
};

// The six-line report ("（六爻）").
class SixLineReportForm : public QObject {
  Q_OBJECT

 public:
  explicit SixLineReportForm(QPrinter* printer = nullptr, QObject* parent = nullptr);
  ~SixLineReportForm() override;

  QPrinter* printer() const { return printer_; }

  // Opens the modal preview of the report of `data` and returns when it is
  // closed (after printing, when the user printed).
  void Preview(const kelvari::print::SixLineReportData& data, QWidget* parent_window);

 private:
  std::unique_ptr<QPrinter> own_printer_;
  QPrinter* printer_;
};

#endif  // KELVARI_PRINT_PRINT_PREVIEW_H_
