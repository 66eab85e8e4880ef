// The print pipeline on its own, with a PDF printer and no report window: the page count the
// print dialog is given, the refusal of a page with no room, and the sheets put into the file.

#include "reports/ReportPrint.h"

#include "ReportTestSupport.h"
#include "app/mdlGlobal.h"
#include "platform/PageSetup.h"
#include "reports/ShownReport.h"
#include "reports/wndPrev.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ReportPrintTest : public ReportTest
{
protected:
    void TearDown() override
    {
        EXPECT_FALSE(wndPrev::exists()) << "the print pipeline opened a window";
        ReportTest::TearDown();
    }

    // More asset accounts, named 口座0, 口座1, ...
    void addAccounts(int count)
    {
        for (int i = 0; i < count; ++i) {
            exec(QStringLiteral("INSERT INTO Sisan (Namae, SyokiKingaku, Zankin) VALUES ('口座%1', 0, %1)")
                     .arg(i));
        }
    }

    static PrintedReport printedReport(int report)
    {
        return {*previewPageModel(report), reportRoom(report),
                report == kYearlyReport ? QPageLayout::Landscape : QPageLayout::Portrait};
    }

    // The page setup as the window hands it to the print dialog: turned to the report's
    // orientation.
    static PageSetup setupFor(int report, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                              const QMarginsF &margins)
    {
        PageSetup setup;
        setup.setLayout(QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter));
        setup.setLandscape(report == kYearlyReport);
        return setup;
    }

    // A PDF printer as the print dialog gives it back: the setup as chosen, before the report
    // turns it.
    static std::unique_ptr<QPrinter> pdfPrinter(const QString &pdf, QPageSize::PageSizeId paper,
                                                QPageLayout::Orientation orientation,
                                                const QMarginsF &margins)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageLayout(QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter));
        return printer;
    }

    // The words of each sheet of a PDF file with their places, one text per sheet.
    static std::vector<QString> sheetsOf(const QString &pdf)
    {
        std::vector<QString> sheets;
        for (const PdfWord &word : pdfWords(pdf)) {
            sheets.resize(std::max<size_t>(sheets.size(), word.page));
            sheets[word.page - 1] +=
                QStringLiteral("%1@%2,%3 ").arg(word.text).arg(word.box.left()).arg(word.box.top());
        }
        return sheets;
    }
};

TEST_F(ReportPrintTest, ThePageCountTheDialogIsGivenIsThePagesThePrintPuts)
{
    const struct
    {
        const char *what;
        int report;
        int accounts;
        int subItems;
        QPageSize::PageSizeId paper;
        int pages;
    } cases[] = {
        {"the seeded asset report on A4", kAssetReport, 0, 0, QPageSize::A4, 1},
        {"100 more accounts on A4", kAssetReport, 100, 0, QPageSize::A4, 3},
        // Smaller paper draws the texts smaller on as many lines a page.
        {"the same 100 more accounts on A5", kAssetReport, 0, 0, QPageSize::A5, 3},
        {"60 more sub-items with income on A4", kYearlyReport, 0, 60, QPageSize::A4, 2},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addAccounts(c.accounts);
        for (int i = 0; i < c.subItems; ++i) {
            exec(QStringLiteral("INSERT INTO Himoku VALUES (%1, 2, 'extra/%1', 76, 0)").arg(200 + i));
            addEntry(2024, 1 + i % 12, 1, 1, 2, 200 + i, 100 + i);
        }
        const ShownReport shown = ShownReport::read(
            *KakeiboDB, c.report, c.report == kYearlyReport ? QStringLiteral("2024") : QString());
        const ReportPainter paint = shown.painter(QStringLiteral("2025/01/31"));
        const PrintedReport report = printedReport(c.report);
        const QMarginsF margins(10, 10, 10, 10);

        const int count =
            printedPageCount(report, setupFor(c.report, c.paper, QPageLayout::Portrait, margins), paint);
        EXPECT_EQ(count, c.pages);

        const QString pdf = path(QStringLiteral("count-%1.pdf").arg(++n));
        const std::unique_ptr<QPrinter> printer = pdfPrinter(pdf, c.paper, QPageLayout::Portrait, margins);
        preparePrinter(report, *printer);
        EXPECT_EQ(printer->pageLayout().orientation(), report.orientation);
        ASSERT_FALSE(printRefusal(report, *printer));
        EXPECT_EQ(printSheets(*printer, printedPageModel(report, *printer), paint), Printed::Sheets);
        EXPECT_EQ(pdfPageCount(pdf), count);
    }
}

TEST_F(ReportPrintTest, APageWithoutRoomIsRefusedNamingThePaperOrTheMarginsThatTakeTheRoom)
{
    const QString margins =
        QStringLiteral("の用紙にレポートを印刷する場所がありません。ページ設定で余白を小さくしてください。");
    const QString paper =
        QStringLiteral("にレポートを印刷する場所がありません。ページ設定で大きな用紙を選んでください。");
    const auto P = QPageLayout::Portrait;
    const auto L = QPageLayout::Landscape;
    const struct
    {
        int report;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation chosen;
        QMarginsF margins;
        QString refusal;
    } cases[] = {
        {kYearlyReport, QPageSize::A4, P, QMarginsF(10, 10, 10, 10), QString()},
        {kAssetReport, QPageSize::A6, P, QMarginsF(0, 0, 0, 0), QString()},
        // Top and bottom margins chosen on a portrait page, which the landscape page has no room for.
        {kYearlyReport, QPageSize::A4, P, QMarginsF(10, 100, 10, 100),
         QStringLiteral("上下の余白（上 100 mm、下 100 mm）では、横向き") + margins},
        {kAssetReport, QPageSize::A4, L, QMarginsF(100, 10, 100, 10),
         QStringLiteral("左右の余白（左 100 mm、右 100 mm）では、縦向き") + margins},
        {kYearlyReport, QPageSize::A5, P, QMarginsF(30, 30, 30, 30),
         QStringLiteral("上下の余白（上 30 mm、下 30 mm）では、横向き") + margins},
        {kYearlyReport, QPageSize::A6, P, QMarginsF(0, 0, 0, 0),
         QStringLiteral("用紙 A6（105 × 148 mm）が小さすぎるため、余白がなくても横向き") + paper},
        {kYearlyReport, QPageSize::A6, L, QMarginsF(5, 5, 5, 5),
         QStringLiteral("用紙 A6（105 × 148 mm）が小さすぎるため、余白がなくても横向き") + paper},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal.isEmpty() ? std::string("prints") : c.refusal.toStdString());
        const PrintedReport report = printedReport(c.report);
        const std::unique_ptr<QPrinter> printer =
            pdfPrinter(path(QStringLiteral("refused.pdf")), c.paper, c.chosen, c.margins);
        preparePrinter(report, *printer);
        EXPECT_EQ(printRefusal(report, *printer).value_or(QString()), c.refusal);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("refused.pdf"))));
}

TEST_F(ReportPrintTest, TheSheetsAreTheChosenPagesAndCopiesInTheirOrderAndNoneMakeNoFile)
{
    addAccounts(100);
    const ShownReport shown = ShownReport::read(*KakeiboDB, kAssetReport, QString());
    const ReportPainter paint = shown.painter(QStringLiteral("2025/01/31"));
    const PrintedReport report = printedReport(kAssetReport);
    const auto print = [&](const QString &name, const std::function<void(QPrinter &)> &choose) {
        const QString pdf = path(name);
        const std::unique_ptr<QPrinter> printer =
            pdfPrinter(pdf, QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
        choose(*printer);
        preparePrinter(report, *printer);
        return std::pair{printSheets(*printer, printedPageModel(report, *printer), paint), pdf};
    };

    const auto [plainPrinted, plain] = print(QStringLiteral("plain.pdf"), [](QPrinter &) {});
    ASSERT_EQ(plainPrinted, Printed::Sheets);
    const std::vector<QString> pages = sheetsOf(plain);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_NE(pages[1], pages[2]);

    // Pages 2 to 3, last first, two collated copies.
    const auto [chosenPrinted, chosen] = print(QStringLiteral("chosen.pdf"), [](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        printer.setPageOrder(QPrinter::LastPageFirst);
    });
    EXPECT_EQ(chosenPrinted, Printed::Sheets);
    EXPECT_EQ(sheetsOf(chosen), (std::vector<QString>{pages[2], pages[1], pages[2], pages[1]}));

    // No page of the report chosen: no painter begun, so no file.
    const auto [nonePrinted, none] = print(QStringLiteral("none.pdf"), [](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(5, 6);
    });
    EXPECT_EQ(nonePrinted, Printed::NoChosenPage);
    EXPECT_FALSE(QFileInfo::exists(none));

    // A printer that cannot start: a file in a folder that does not exist.
    const auto [failedPrinted, failed] = print(QStringLiteral("missing/failed.pdf"), [](QPrinter &) {});
    EXPECT_EQ(failedPrinted, Printed::PrinterFailed);
    EXPECT_FALSE(QFileInfo::exists(failed));
}

} // namespace
