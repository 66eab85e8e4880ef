/*
 * Prints a report on a QPrinter with the page model fitted to the printer's page. Page counts come
 * from painting the whole report onto a recording surface. Before printing, printRefusal checks
 * the room on the printable area and then on the full paper, to give a Japanese message blaming
 * either the paper or its margins. preparePrinter must run first, since the printer's width and
 * height are read in pixels at the resolution it sets.
 */
#include "reports/ReportPrint.h"

#include "platform/PageSetup.h"
#include "reports/PainterSurface.h"
#include "reports/PrintedSheets.h"
#include "reports/RecordingSurface.h"

#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace {
strPreVal fittedModel(const PrintedReport &report, const QRect &page, int32_t resolution)
{
    return fittedPrinterPageModel(report.room, report.preview, page.width(), page.height(), resolution);
}

int pageCount(const strPreVal &model, const ReportPainter &paint)
{
    // The report is painted once in full only to learn how many pages it takes.
    RecordingSurface pages;
    paint(pages, model);
    return pages.pageCount();
}

PageRoom roomOn(const PrintedReport &report, const QSize &page)
{
    return printerPageRoom(report.room, report.preview, page.width(), page.height());
}

QString orientationText(const QPageLayout &layout)
{
    return layout.orientation() == QPageLayout::Landscape ? QStringLiteral("横向き")
                                                          : QStringLiteral("縦向き");
}

QString paperRefusal(const QPageLayout &layout)
{
    // A paper of its own size has no name but its size.
    const QPageSize size = layout.pageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // A standard size carries its name after a blank; a custom size leaves the name out, so no
    // stray blank appears.
    const QString name = size.id() == QPageSize::Custom ? QString() : QLatin1Char(' ') + size.name();
    return QStringLiteral("用紙%1（%2 × %3 mm）が小さすぎるため、余白がなくても")
               .arg(name)
               .arg(mm.width())
               .arg(mm.height()) +
           orientationText(layout) +
           QStringLiteral("にレポートを印刷する場所がありません。ページ設定で大きな用紙を選んでください。");
}

QString marginsRefusal(const QPageLayout &layout, PageRoom room)
{
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    // TooNarrow names the left and right margins; TooLow names the top and bottom ones.
    const QString margins =
        room == PageRoom::TooNarrow
            ? QStringLiteral("左右の余白（左 %1 mm、右 %2 mm）").arg(mm.left()).arg(mm.right())
            : QStringLiteral("上下の余白（上 %1 mm、下 %2 mm）").arg(mm.top()).arg(mm.bottom());
    return margins + QStringLiteral("では、") + orientationText(layout) +
           QStringLiteral(
               "の用紙にレポートを印刷する場所がありません。ページ設定で余白を小さくしてください。");
}
} // namespace

int printedPageCount(const PrintedReport &report, const PageSetup &setup, const ReportPainter &paint)
{
    // The count comes from the page setup's paintable rectangle at kPrinterResolution, not from a
    // printer.
    return pageCount(
        fittedModel(report, setup.layout().paintRectPixels(kPrinterResolution), kPrinterResolution), paint);
}

void preparePrinter(const PrintedReport &report, QPrinter &printer)
{
    printer.setPageOrientation(report.orientation);
    // The grid's margins, indent and text sizes are pixels laid out for 72 dots per inch.
    printer.setResolution(kPrinterResolution);
}

std::optional<QString> printRefusal(const PrintedReport &report, const QPrinter &printer)
{
    const PageRoom room = roomOn(report, QSize(printer.width(), printer.height()));
    if (room == PageRoom::Enough) {
        return std::nullopt;
    }
    const QPageLayout layout = printer.pageLayout();
    // If even the full paper without margins has no room, the paper is blamed; otherwise its
    // margins are.
    if (roomOn(report, layout.fullRectPixels(kPrinterResolution).size()) != PageRoom::Enough) {
        return paperRefusal(layout);
    }
    return marginsRefusal(layout, room);
}

strPreVal printedPageModel(const PrintedReport &report, const QPrinter &printer)
{
    // The larger logical DPI of the two axes becomes the model's resolution.
    return fittedModel(report, QRect(0, 0, printer.width(), printer.height()),
                       std::max(printer.logicalDpiX(), printer.logicalDpiY()));
}

Printed printSheets(QPrinter &printer, const strPreVal &model, const ReportPainter &paint)
{
    // printedSheets picks, from the page count and the printer, which pages become sheets.
    const std::vector<int> sheets = printedSheets(pageCount(model, paint), printer);
    // No painter is begun: that would put an empty sheet into the job.
    if (sheets.empty()) {
        return Printed::NoChosenPage;
    }
    PainterSurface surface(&printer);
    if (!surface.isActive()) {
        return Printed::PrinterFailed;
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
        // A new page is started only between sheets, so no blank sheet leads the job.
        if (i > 0) {
            surface.nextPage();
        }
        // The whole report is painted once per sheet, through a surface given that sheet's page
        // number.
        OnePageSurface sheet(surface, sheets[i]);
        paint(sheet, model);
    }
    return Printed::Sheets;
}
