/*
 * Reads one report from the ledger into a value that reports its failed statements and hands out
 * painters drawing from it; which variant alternative m_data holds chooses the asset or yearly
 * path in both tellFailures and painter.
 */
#include "reports/ShownReport.h"

#include "platform/Ui.h"
#include "reports/PageModel.h"

ShownReport ShownReport::read(LedgerConnection &db, int32_t reportCode, const QString &year)
{
    ShownReport shown;
    // Stamped before reading: a commit made meanwhile shows as a change at the next look.
    shown.m_stamp = LedgerChanges::reading(db);
    // Any code other than kYearlyReport reads the asset report, and m_year stays empty.
    if (reportCode == kYearlyReport) {
        shown.m_data = readYearlyReport(db, year);
        shown.m_year = year;
    } else {
        shown.m_data = readAssetReport(db);
    }
    return shown;
}

void ShownReport::tellFailures() const
{
    if (const auto *assets = std::get_if<AssetReportData>(&m_data)) {
        if (assets->error) {
            Ui::instance().message(QString::fromUtf8(kAssetDrawFailure) + *assets->error);
        }
        return;
    }
    const auto &yearly = std::get<YearlyReportData>(m_data);
    // Each errors slot pairs with the message at the same index of kYearlyDrawFailures; an empty
    // slot is a statement that succeeded.
    for (size_t i = 0; i < yearly.errors.size(); ++i) {
        if (yearly.errors[i]) {
            Ui::instance().message(QString::fromUtf8(kYearlyDrawFailures[i]) + *yearly.errors[i]);
        }
    }
}

ReportPainter ShownReport::painter(const QString &date) const
{
    if (const auto *assets = std::get_if<AssetReportData>(&m_data)) {
        return [assets, date](ReportSurface &surface, const strPreVal &model) {
            paintAssetReport(surface, model, *assets, date);
        };
    }
    // The year and date are copied into the painter, while the yearly data is reached through a
    // pointer into m_data.
    return [yearly = &std::get<YearlyReportData>(m_data), year = m_year, date](ReportSurface &surface,
                                                                               const strPreVal &model) {
        paintYearlyReport(surface, model, *yearly, year, date);
    };
}
