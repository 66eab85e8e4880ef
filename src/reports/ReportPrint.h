#pragma once
// How a report goes onto paper, apart from any window: the page count the print dialog is
// given, the refusal of a page with no room for the report, the page model fitted to the
// printer's page, and the sheets the print dialog chose.
//
//     const PrintedReport report{preview, yearlyReportRoom(), QPageLayout::Landscape};
//     setup.setLandscape(true);
//     printer = Ui::instance().print(setup, printedPageCount(report, setup, paint));
//     preparePrinter(report, *printer);
//     if (const auto refusal = printRefusal(report, *printer)) { tell it; stop }
//     printSheets(*printer, printedPageModel(report, *printer), paint);

#include "reports/PageModel.h"
#include "reports/ReportSurface.h"

#include <QPageLayout>
#include <QString>

#include <optional>

class PageSetup;
class QPrinter;

// What a print needs of a report besides its painter: the preview page model its grid is laid
// out for, what its page needs of the grid, and the orientation it is printed in.
struct PrintedReport
{
    strPreVal preview;
    GridRoom room;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The printer's page as the page model takes it: pixels at 72 dots per inch, as on the preview.
inline constexpr int32_t kPrinterResolution = 72;

// How many pages the report takes on the printable area of that setup's page (turned to the
// report's orientation already), in the model a print would use there: for the print dialog.
int printedPageCount(const PrintedReport &report, const PageSetup &setup, const ReportPainter &paint);

// Turns the printer the print dialog gave back to the report's orientation (the dialog lets
// it be changed) and to the page model's resolution.
void preparePrinter(const PrintedReport &report, QPrinter &printer);

// The message that stops a print on a page with no room for the report's grid once its texts
// are drawn at their least readable size; none when the page holds it. Where the paper itself
// is too small, with margins of 0 mm, it names the paper; otherwise the margins that take the
// room.
std::optional<QString> printRefusal(const PrintedReport &report, const QPrinter &printer);

// The page model a print draws in on the printer's page.
strPreVal printedPageModel(const PrintedReport &report, const QPrinter &printer);

enum class Printed
{
    Sheets,
    // The chosen pages are none of the report's: nothing went onto paper, no file was made.
    NoChosenPage,
    PrinterFailed
};
// The report onto the sheets the print dialog chose, in that model; the print job ends here.
Printed printSheets(QPrinter &printer, const strPreVal &model, const ReportPainter &paint);
