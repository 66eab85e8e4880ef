/*
 * Seeds the test ledger and reads back what the reports produce. ReportTest's SetUp creates a
 * fresh ledger file, addEntry and addTransfer insert Items rows by building SQL text for exec, and
 * TearDown closes any report window before the base fixture tears down. withYearlyReport drives
 * the blocking report window through a zero-delay timer. The file readers turn a written PDF into
 * a page count or, through the external pdftotext tool, a list of words with their positions.
 */
#include "ReportTestSupport.h"

#include "app/mdlGlobal.h"
#include "reports/AssetReport.h"
#include "reports/PageModel.h"
#include "reports/YearlyReport.h"
#include "reports/wndPrev.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
// The stored form of an entry's date.
QString entryDate(int year, int month, int day)
{
    // Pads each part with zeros to a fixed width, so year 2024, month 3, day 7 gives 2024-03-07.
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}
} // namespace

void ReportTest::SetUp()
{
    LedgerTestFixture::SetUp();
    createLedger(QStringLiteral("report.sqlf"));
}

void ReportTest::TearDown()
{
    // Runs before the base tear-down, so no report window outlives the fixture.
    closeReportWindow();
    LedgerTestFixture::TearDown();
}

void ReportTest::addEntry(int year, int month, int day, int32_t account, int kind, int32_t himoku,
                          int64_t amount)
{
    const QString date = entryDate(year, month, day);
    // Kind 2 puts the amount in Nyuukin; any other kind, including the expense kind 1, puts it in
    // Syukkin. arg(column, date) fills %1 and %2 in one call, so the single-argument calls after
    // it fill %3 through %9 in order.
    const QString column = kind == 2 ? QStringLiteral("Nyuukin") : QStringLiteral("Syukkin");
    exec(QStringLiteral("INSERT INTO Items (Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouId, %1, "
                        "Bikou) VALUES ('%2', %3, %4, %5, %6, %7, %8, -1, %9, 'memo')")
             .arg(column, date)
             .arg(year)
             .arg(month)
             .arg(day)
             .arg(account)
             .arg(kind)
             .arg(himoku)
             .arg(amount));
}

void ReportTest::addTransfer(int year, int month, int day, int32_t from, int32_t to, int64_t amount)
{
    const QString date = entryDate(year, month, day);
    // The outgoing half: kind 3 at the source account, with the amount in Syukkin and IdouSisanNo
    // naming the destination. Its IdouId starts as 0 because its partner row does not exist yet.
    exec(QStringLiteral("INSERT INTO Items (Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, IdouSisanNo, IdouId, "
                        "Syukkin, Bikou) VALUES ('%1', %2, %3, %4, %5, 3, %6, 0, %7, 'move')")
             .arg(date)
             .arg(year)
             .arg(month)
             .arg(day)
             .arg(from)
             .arg(to)
             .arg(amount));
    // Read right after the insert, before the next insert replaces the last row id.
    const int32_t source = KakeiboDB->lastRowId();
    // The incoming half: kind 4 at the destination, with the amount in Nyuukin, IdouSisanNo naming
    // the source and IdouId holding the outgoing row's id.
    exec(QStringLiteral("INSERT INTO Items (Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, IdouSisanNo, IdouId, "
                        "Nyuukin, Bikou) VALUES ('%1', %2, %3, %4, %5, 4, %6, %7, %8, 'move')")
             .arg(date)
             .arg(year)
             .arg(month)
             .arg(day)
             .arg(to)
             .arg(from)
             .arg(source)
             .arg(amount));
    // Links the rows the other way, so each row's IdouId holds its partner's id. lastRowId is read
    // while the string is built, before the UPDATE runs, so it is still the incoming row's id.
    exec(
        QStringLiteral("UPDATE Items SET IdouId = %1 WHERE Id = %2").arg(KakeiboDB->lastRowId()).arg(source));
}

void closeReportWindow()
{
    if (wndPrev::exists()) {
        wndPrev::instance()->close();
    }
    // Delivers any queued deleteLater requests, so objects that the close scheduled for deletion
    // are destroyed now instead of in some later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void withYearlyReport(const std::function<void(wndPrev *)> &steps)
{
    // Asked again each time, because the steps may close the window themselves.
    const auto window = [] { return wndPrev::exists() ? wndPrev::instance() : nullptr; };
    bool ran = false;
    // A zero timeout fires only once an event loop runs, which here is the report's modal loop
    // started by openReport below.
    QTimer::singleShot(0, [&] {
        ran = true;
        if (window()) {
            steps(window());
        }
        if (window()) {
            window()->close();
        }
    });
    wndPrev::openReport(kYearlyReport);
    // Fails the test if openReport returned without the queued steps ever running.
    EXPECT_TRUE(ran);
}

GridRoom reportRoom(int report)
{
    // Any value other than kYearlyReport gets the asset report's room.
    return report == kYearlyReport ? yearlyReportRoom() : assetReportRoom();
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened reads as empty, just like an empty file.
        return QByteArray();
    }
    return file.readAll();
}

void keepPicture(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUORVELA_REPORT_PNG");
    // When the variable is unset or empty, nothing is saved. A failed save is not reported.
    if (!folder.isEmpty()) {
        image.save(folder + QLatin1Char('/') + name);
    }
}

int pdfPageCount(const QString &path)
{
    // Latin-1 maps each byte to exactly one character, so binary stream data decodes without loss
    // of length. A missing file reads empty and counts 0 pages.
    const QString pdf = QString::fromLatin1(readFileBytes(path));
    // Page objects, not the page tree ("/Type /Pages").
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(pdf.count(page));
}

QList<PdfWord> pdfWords(const QString &path)
{
    QProcess pdftotext;
    // -bbox makes pdftotext write XHTML with a box for each word, and the trailing - sends that
    // output to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Waits up to 20 seconds. A timeout, a missing tool or a nonzero exit records a non-fatal
    // failure and returns no words.
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << path.toStdString();
        return {};
    }
    QList<PdfWord> words;
    int page = 0;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("page")) {
            // Each page element raises the count before its words, so the first page's words get
            // page 1.
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto at = [&](const char *name) {
                // A missing attribute reads as 0.
                return xml.attributes().value(QLatin1String(name)).toDouble();
            };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            // In compatibility form: the CJK face's glyphs read back as Kangxi radicals (口 as
            // U+2F1D), and "…" reads as "...".
            // pdftotext puts 1.2 of the size above the baseline and 0.248 below it.
            const double size = box.height() / 1.448;
            const double baseline = box.bottom() - 0.248 * size;
            const QRectF em(QPointF(box.left(), baseline - 0.88 * size),
                            QPointF(box.right(), baseline + 0.12 * size));
            // The box and em are built before readElementText, which moves the reader past the
            // word's end tag. After that, the attributes are no longer this element's.
            words.append({page, box, xml.readElementText().normalized(QString::NormalizationForm_KC), em});
        }
    }
    return words;
}
