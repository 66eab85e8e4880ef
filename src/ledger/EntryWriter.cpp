/*
 * Builds and runs the SQL that books, edits and deletes entries in Items, and that keeps a
 * sub-item's LastItems row. Each statement is text built from the values. Memos go through
 * sqlQuote, and each date is written both as Hizuke text in the form year-month-day and as the
 * numbers Nen, Tuki and Hi. A transfer is two Items rows linked through IdouSisanNo and IdouId,
 * written inside a Transaction that joins the caller's; a single entry runs as one statement. Each
 * failure shows a message that begins with its site, and returns an empty optional, false or a
 * failure result.
 */
#include "ledger/EntryWriter.h"

#include "app/LedgerRows.h"
#include "platform/SqlText.h"
#include "platform/Ui.h"

#include <sqlite3.h>

#include <limits>

namespace {

// Pads to at least two digits: 3 gives "03" and 12 gives "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString yearText(int year)
{
    // Pads to at least four digits: 987 gives "0987".
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// " , 2024 , 03 , 05": the date again as the numbers Nen, Tuki and Hi.
QString dateNumbers(const EntryValues &values)
{
    // As SQL literals, "03" and "05" read as the integers 3 and 5.
    return QStringLiteral(" , ") + yearText(values.year) + QStringLiteral(" , ") + twoDigits(values.month) +
           QStringLiteral(" , ") + twoDigits(values.day);
}

// The date columns of an UPDATE of Items.
QString dateAssignments(const EntryValues &values)
{
    // The Hizuke text and the three numeric columns come from the same values, so they always
    // agree.
    return QStringLiteral("Hizuke =  '") + entryDateText(values) + QStringLiteral("'  ") +
           QStringLiteral(" , Nen= ") + yearText(values.year) + QStringLiteral(" , Tuki= ") +
           twoDigits(values.month) + QStringLiteral(" , Hi= ") + twoDigits(values.day);
}

QString amountText(const EntryValues &values)
{
    return QString::number(values.amount);
}

void report(const QString &site, const LedgerConnection &db)
{
    Ui::instance().message(site + db.errorMessage());
}

bool run(LedgerConnection &db, const QString &sql, const QString &site)
{
    if (db.execute(sql)) {
        return true;
    }
    report(site, db);
    return false;
}

// The Id of the row just inserted; row ids are 32-bit throughout the program, so a larger
// one counts as a failed insert.
std::optional<int32_t> insertedId(LedgerConnection &db, const QString &site)
{
    // Gives the rowid of the most recent successful INSERT on this connection, so it must be read
    // right after the insert that created the row.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db.handle());
    // For example, 2147483648 is one past the 32-bit maximum and is rejected.
    if (id > std::numeric_limits<int32_t>::max() || id < std::numeric_limits<int32_t>::min()) {
        Ui::instance().message(site + QStringLiteral("row id out of range"));
        return std::nullopt;
    }
    return static_cast<int32_t>(id);
}

std::optional<int32_t> insertRow(LedgerConnection &db, const QString &sql, const QString &site)
{
    if (!run(db, sql, site)) {
        return std::nullopt;
    }
    return insertedId(db, site);
}

// A pair is written inside a transaction of its own, or joins the caller's, so that a
// failure leaves neither row behind.
bool begun(const Transaction &transaction, const QString &site)
{
    // A transaction that could not begin is not active; its error is shown and nothing is written.
    if (transaction.isActive()) {
        return true;
    }
    Ui::instance().message(site + transaction.errorMessage());
    return false;
}

// True when the pair stands: committed, or left to the caller's transaction to commit.
bool committed(Transaction &transaction, const QString &site)
{
    // Any outcome other than Failed counts as success, including one that leaves the commit to a
    // transaction the caller already opened.
    if (transaction.commit() != Transaction::Outcome::Failed) {
        return true;
    }
    Ui::instance().message(site + transaction.errorMessage());
    return false;
}

} // namespace

QString entryDateText(const EntryValues &values)
{
    return yearText(values.year) + QLatin1Char('-') + twoDigits(values.month) + QLatin1Char('-') +
           twoDigits(values.day);
}

std::optional<int32_t> insertEntry(LedgerConnection &db, int32_t sisanId, int32_t kind, int32_t himokuId,
                                   const EntryValues &values)
{
    // The amount goes to Nyuukin when kind is kIncome and to Syukkin otherwise, and IdouId is
    // written as -1. For example, an income of 1200 on 2024-03-05 gives the values ( '2024-03-05'
    // , 2024 , 03 , 05, sisan, kind, himoku ,-1 , 1200 , memo ).
    const QString sql =
        QStringLiteral("INSERT INTO Items (Hizuke,Nen,Tuki,Hi,SisanNo,SyubetuNo , HimokuNo ") +
        (kind == kIncome ? QStringLiteral(", IdouId, Nyuukin  ,Bikou ) VALUES ")
                         : QStringLiteral(", IdouId, Syukkin  ,Bikou ) VALUES  ")) +
        QStringLiteral("   ( '") + entryDateText(values) + QStringLiteral("'  ") + dateNumbers(values) +
        QLatin1Char(',') + QString::number(sisanId) + QStringLiteral(" , ") + QString::number(kind) +
        QStringLiteral(" , ") + QString::number(himokuId) + QStringLiteral(" ,-1  , ") + amountText(values) +
        QStringLiteral("  ,  ") + sqlQuote(values.memo) + QStringLiteral(" )");
    return insertRow(db, sql, QStringLiteral("from Method KinyuuSinkiSisyutuSyuunyuu: "));
}

LastItemsResult saveLastItems(LedgerConnection &db, int32_t himokuId, const EntryValues &values)
{
    // The LastItems row is keyed by the sub-item's Id.
    const QString id = QString::number(himokuId);
    bool exists = false;
    {
        // The block ends this row set before the UPDATE or INSERT runs, so no read statement stays
        // open on the connection while it writes.
        auto rows =
            db.select(QStringLiteral("SELECT * FROM LastItems WHERE ") + idEquals(IdColumn::Id, himokuId));
        if (!rows) {
            report(QStringLiteral("from KinyuSinkiSisyutuSyuunyuu LastItems Record change : "), db);
            return LastItemsResult::ReadFailed;
        }
        exists = !rows->atEnd();
    }
    // An existing row is updated in place; otherwise a new row is inserted with the sub-item's Id.
    if (exists) {
        const QString sql = QStringLiteral("UPDATE LastItems SET  ") + QStringLiteral("Hizuke =  '") +
                            entryDateText(values) + QStringLiteral("'  ") + QStringLiteral(" , Kingaku= ") +
                            amountText(values) + QStringLiteral("   , Bikou=   ") + sqlQuote(values.memo) +
                            QStringLiteral("      WHERE ") + idEquals(IdColumn::Id, himokuId);
        return run(db, sql, QStringLiteral("from Method KinyuuHensyuu LastItem Update: "))
                   ? LastItemsResult::Saved
                   : LastItemsResult::WriteFailed;
    }
    const QString sql = QStringLiteral("INSERT INTO LastItems (id, Hizuke, Kingaku, Bikou) VALUES  ") +
                        QStringLiteral("   ( ") + id + QStringLiteral(" ,  '") + entryDateText(values) +
                        QStringLiteral("'  ") + QStringLiteral("  , ") + amountText(values) +
                        QStringLiteral("  ,  ") + sqlQuote(values.memo) + QStringLiteral(" )");
    return run(db, sql, QStringLiteral("from Method KinyuuSinkiSisyutuSyuunyuu LastItems insert: "))
               ? LastItemsResult::Saved
               : LastItemsResult::WriteFailed;
}

std::optional<TransferRows> insertTransfer(LedgerConnection &db, int32_t fromSisanId, int32_t toSisanId,
                                           const EntryValues &values)
{
    const QString sourceSite = QStringLiteral("from Method KinyuuSinkiIdou: ");
    const QString destinationSite = QStringLiteral("from Method KinyuuSinki  insert Idousaki Item: ");
    const QString linkSite = QStringLiteral("from Method KinyuuSinki  update Idomotoi Item: ");
    // Join uses the caller's open transaction when there is one; otherwise the pair gets a
    // transaction of its own.
    Transaction transaction(&db, Transaction::Nesting::Join);
    if (!begun(transaction, sourceSite)) {
        return std::nullopt;
    }
    // One half of the pair: the row in `sisan` whose partner account is `partner`; `link` is
    // the partner row's Id, "-1 " for the source row, which is written first.
    auto insertHalf = [&](const QString &amountColumn, int32_t sisan, int32_t kind, int32_t partner,
                          const QString &link, const QString &site) {
        const QString sql =
            QStringLiteral(
                "INSERT INTO Items (Hizuke,Nen,Tuki,Hi,SisanNo,SyubetuNo , IdouSisanNo ,IdouId ,") +
            amountColumn + QStringLiteral(" , Bikou )   ") + QStringLiteral(" VALUES  ( '") +
            entryDateText(values) + QStringLiteral("'  ") + dateNumbers(values) + QLatin1Char(',') +
            QString::number(sisan) + QStringLiteral(" , ") + QString::number(kind) + QStringLiteral(" , ") +
            QString::number(partner) + QStringLiteral(" , ") + link + QStringLiteral(" , ") +
            amountText(values) + QStringLiteral("  ,  ") + sqlQuote(values.memo) + QStringLiteral(" ) ");
        return insertRow(db, sql, site);
    };
    // The source row is written first, because the destination needs its Id. For example, if the
    // source gets Id 40 and the destination 41, row 41 is written with IdouId 40, and the UPDATE
    // below then sets row 40's IdouId to 41.
    const auto out = insertHalf(QStringLiteral("Syukkin"), fromSisanId, kTransferOut, toSisanId,
                                QStringLiteral("-1 "), sourceSite);
    if (!out) {
        return std::nullopt;
    }
    const auto in = insertHalf(QStringLiteral("Nyuukin"), toSisanId, kTransferIn, fromSisanId,
                               QString::number(*out), destinationSite);
    if (!in) {
        return std::nullopt;
    }
    // Until this UPDATE runs, the source row still holds IdouId -1.
    if (!run(db,
             QStringLiteral("UPDATE Items SET IdouId = ") + QString::number(*in) + QStringLiteral(" WHERE ") +
                 idEquals(IdColumn::Id, *out),
             linkSite)) {
        return std::nullopt;
    }
    // Each earlier failure returns before this point, so the transaction is never committed after
    // a failed step.
    if (!committed(transaction, sourceSite)) {
        return std::nullopt;
    }
    return TransferRows{*out, *in};
}

bool rewriteEntry(LedgerConnection &db, int32_t entryId, int32_t sisanId, int32_t kind, int32_t himokuId,
                  const EntryValues &values)
{
    // The amount column is chosen by kind, as in insertEntry. IdouSisanNo and IdouId are not
    // written.
    const QString sql =
        QStringLiteral("UPDATE Items SET  ") + dateAssignments(values) + QStringLiteral(" , SisanNo= ") +
        QString::number(sisanId) + QStringLiteral(" , SyubetuNo= ") + QString::number(kind) +
        QStringLiteral(" ,  HimokuNo= ") + QString::number(himokuId) +
        (kind == kIncome ? QStringLiteral(" , Nyuukin = ") : QStringLiteral(" , Syukkin = ")) +
        amountText(values) + QStringLiteral("  , Bikou=   ") + sqlQuote(values.memo) +
        QStringLiteral("      WHERE ") + idEquals(IdColumn::Id, entryId);
    return run(db, sql, QStringLiteral("from Method KinyuuHensyuu: "));
}

bool rewriteTransfer(LedgerConnection &db, const PairRows &rows, const EntryValues &values)
{
    const QString sourceSite = QStringLiteral("from Method KinyuuHensyuuIdou moto: ");
    const QString destinationSite = QStringLiteral("from Method KinyuuHensyuuIdou saki: ");
    Transaction transaction(&db, Transaction::Nesting::Join);
    if (!begun(transaction, sourceSite)) {
        return false;
    }
    auto update = [&](const QString &amountColumn, int32_t id) {
        return QStringLiteral("UPDATE Items SET  ") + dateAssignments(values) + amountColumn +
               amountText(values) + QStringLiteral("  , Bikou=   ") + sqlQuote(values.memo) +
               QStringLiteral("      WHERE ") + idEquals(IdColumn::Id, id);
    };
    // An empty sourceId or destinationId skips that half. The && chain stops at the first failed
    // step, so commit is reached only when every written half succeeded.
    return (!rows.sourceId || run(db, update(QStringLiteral(" , Syukkin = "), *rows.sourceId), sourceSite)) &&
           (!rows.destinationId ||
            run(db, update(QStringLiteral(" , Nyuukin = "), *rows.destinationId), destinationSite)) &&
           committed(transaction, sourceSite);
}

bool deleteEntry(LedgerConnection &db, int32_t entryId)
{
    return run(db, QStringLiteral("DELETE FROM Items WHERE ") + idEquals(IdColumn::Id, entryId),
               QStringLiteral("from Method KinyuSakujyo: "));
}

bool deleteTransfer(LedgerConnection &db, const PairRows &rows)
{
    const QString sourceSite = QStringLiteral("from Method KinyuSakujyo Idoumoto: ");
    const QString destinationSite = QStringLiteral("from Method KinyuSakujyo Idousaki: ");
    Transaction transaction(&db, Transaction::Nesting::Join);
    if (!begun(transaction, sourceSite)) {
        return false;
    }
    const auto sql = [](int32_t id) {
        return QStringLiteral("DELETE FROM Items WHERE ") + idEquals(IdColumn::Id, id);
    };
    // As in rewriteTransfer, each half is optional, and the first failure stops the chain before
    // the commit.
    return (!rows.sourceId || run(db, sql(*rows.sourceId), sourceSite)) &&
           (!rows.destinationId || run(db, sql(*rows.destinationId), destinationSite)) &&
           committed(transaction, sourceSite);
}

std::optional<LastUsed> readLastUsed(LedgerConnection &db, int32_t himokuId)
{
    auto rows =
        db.select(QStringLiteral("SELECT * FROM LastItems WHERE ") + idEquals(IdColumn::Id, himokuId));
    if (!rows) {
        report(QStringLiteral("from ppmHimoku Change event : "), db);
        return std::nullopt;
    }
    // No row and a failed read both return empty; only the failed read shows a message.
    if (rows->atEnd()) {
        return std::nullopt;
    }
    // Kingaku is read as a 64-bit amount and Bikou as text.
    return LastUsed{rows->int64(QStringLiteral("Kingaku")), rows->text(QStringLiteral("Bikou"))};
}
