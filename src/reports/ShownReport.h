#pragma once
// The reading a report window shows: where the ledger stood when it was read (its stamp),
// what was read, and for the yearly report its year. The preview and the print are both
// painted from it, so that paper shows what the window shows, whoever wrote since.

#include "platform/LedgerChanges.h"
#include "reports/AssetReport.h"
#include "reports/ReportSurface.h"
#include "reports/YearlyReport.h"

#include <QString>

#include <cstdint>
#include <variant>

class LedgerConnection;

class ShownReport
{
public:
    // The report of that kind (the yearly report for that year) as the ledger holds it now.
    static ShownReport read(LedgerConnection &db, int32_t reportCode, const QString &year);

    // Tells each statement that failed, with the message of the report's drawing.
    void tellFailures() const;

    // Where the ledger stood when it was read.
    const LedgerReading &stamp() const { return m_stamp; }
    // The yearly report's year; empty for the asset report.
    const QString &year() const { return m_year; }

    // The reading painted with that date; it paints from this value, which must outlive it.
    ReportPainter painter(const QString &date) const;

private:
    LedgerReading m_stamp;
    std::variant<AssetReportData, YearlyReportData> m_data;
    QString m_year;
};
