/*
 * Finds, opens and remembers the ledger file, and loads the lookup tables from it. OpenKakeiboInit
 * reads the file name from a settings file, stored as a 4-byte little-endian length followed by
 * UTF-8 bytes. With no settings file, CreateKakeiboInit takes the default ledger or asks the user,
 * connects and saves the name. OpenKakeiboDB drops any earlier connection, asks for a file when
 * the remembered one cannot be used, connects, fills the Himoku and Sisan lookup tables and
 * enables the bookkeeping menus. KakeiboDB and gDBfileName are the state these calls share.
 */
#include "app/LedgerStore.h"

#include "app/LedgerRows.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowPort.h"
#include "app/mdlGlobal.h"
#include "platform/DataFolder.h"
#include "platform/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

const QString kOpenTitle = QString::fromUtf8("家計簿ファイルを開く");
const QString kNotOpened = QString::fromUtf8("家計簿ファイルが開かれませんでした。");
const QString kCouldNotConnect = QString::fromUtf8(" との接続ができませんでした。");

// Makes a new connection to the file and connects it; on failure shows the could-not-connect
// message. KakeiboDB keeps the connection either way.
bool connectLedger(const QString &path)
{
    // Assigning here destroys any earlier connection held in KakeiboDB.
    KakeiboDB = std::make_unique<LedgerConnection>(path);
    if (KakeiboDB->connect()) {
        return true;
    }
    Ui::instance().message(KakeiboDB->databaseName() + kCouldNotConnect);
    return false;
}

} // namespace

QString decodeSettingsFile(const QByteArray &bytes)
{
    // Fewer than 4 bytes cannot hold the length prefix.
    if (bytes.size() < 4) {
        return QString();
    }
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData());
    // A zero or negative length, or one longer than the bytes after the prefix, gives an empty
    // name. For example, 9 bytes with a prefix of 5 read 5 bytes, while a prefix of 6 fails
    // because only 5 bytes follow it. Bytes past the length are ignored.
    if (length <= 0 || length > bytes.size() - 4) {
        return QString();
    }
    return QString::fromUtf8(bytes.constData() + 4, length);
}

QByteArray encodeSettingsFile(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray bytes(4, '\0');
    // The prefix counts UTF-8 bytes, not characters: a name of three CJK characters takes 9 bytes.
    qToLittleEndian<qint32>(static_cast<qint32>(utf8.size()), bytes.data());
    return bytes + utf8;
}

void OpenKakeiboInit()
{
    const QString settings = bareFile(QString::fromLatin1(kSettingsFileName));
    if (QFileInfo::exists(settings)) {
        // An unreadable or damaged file counts as an empty name, and is never rewritten.
        QFile file(settings);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
        gDBfileName = decodeSettingsFile(bytes);
        // An empty name makes OpenKakeiboDB ask the user for a file.
        OpenKakeiboDB(gDBfileName);
        return;
    }
    // The connection CreateKakeiboInit makes is closed and replaced by OpenKakeiboDB, which also
    // loads the lookup tables and enables the menus.
    if (CreateKakeiboInit()) {
        OpenKakeiboDB(gDBfileName);
    }
}

bool CreateKakeiboInit()
{
    QString path = bareFile(QString::fromLatin1(kDefaultLedgerFileName));
    if (!QFileInfo::exists(path)) {
        const auto chosen = Ui::instance().openFile(kOpenTitle);
        if (!chosen) {
            Ui::instance().message(kNotOpened);
            return false;
        }
        path = *chosen;
    }
    // Only the file name part of the path is kept and saved.
    gDBfileName = QFileInfo(path).fileName();
    if (!connectLedger(path)) {
        return false;
    }
    // The name is saved only after a successful connect, so a file that could not be connected is
    // not remembered.
    SaveKakeiboIni();
    return true;
}

void SaveKakeiboIni()
{
    const QString path = bareFile(QString::fromLatin1(kSettingsFileName));
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so an existing settings file is
    // left as it is.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return;
    }
    const QByteArray bytes = encodeSettingsFile(gDBfileName);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // A half-written file would be read back as a wrong name at every later start.
        file.remove();
    }
}

void OpenKakeiboDB(const QString &name)
{
    // A connection that connects is closed before it is dropped.
    if (KakeiboDB && KakeiboDB->connect()) {
        KakeiboDB->close();
    }
    KakeiboDB.reset();

    QString path = bareFile(gDBfileName);
    // Any of these cases asks the user: an empty name, an empty remembered name, or a remembered
    // file that does not exist.
    if (name.isEmpty() || gDBfileName.isEmpty() || !QFileInfo::exists(path)) {
        const auto chosen = Ui::instance().openFile(kOpenTitle);
        if (!chosen) {
            Ui::instance().message(kNotOpened);
            return;
        }
        path = *chosen;
    }
    if (!connectLedger(path)) {
        return;
    }
    loadLookupTables(QString::fromUtf8("from Method OpenKakeiboDB: "));
    enableMainWindowBookkeeping();
    showLedgerMenuItems();
}

void loadLookupTables(const QString &messagePrefix)
{
    gDicSisyutu.clear();
    gDicSyuunyuu.clear();
    gDicHimokuCategory.clear();
    // Within each kind and Hno, rows with a larger Ucount come first, and ties are ordered by Id.
    if (auto rows = KakeiboDB->select(
            QStringLiteral("SELECT * FROM Himoku ORDER BY SyubetuNo ASC ,Hno ASC,Ucount DESC,Id ASC"))) {
        const CategoryItemReader reader(*rows);
        for (; !rows->atEnd(); rows->moveNext()) {
            const CategoryRow item = reader.read(*rows);
            // Rows whose SyubetuNo is neither 1 nor 2 go into no table. A category named X is
            // stored as ">>X".
            LookupTable<QString> *target = item.kind == 1   ? &gDicSisyutu
                                           : item.kind == 2 ? &gDicSyuunyuu
                                                            : nullptr;
            if (target) {
                target->set(item.id, item.isCategory() ? QStringLiteral(">>") + item.name : item.name);
                if (!item.isCategory()) {
                    // Only sub-items get an entry here, mapping their Id to their Hno.
                    gDicHimokuCategory.set(item.id, item.hno);
                }
            }
        }
    } else {
        Ui::instance().message(messagePrefix + KakeiboDB->errorMessage());
    }

    gDicSisan.clear();
    if (auto rows = KakeiboDB->select(QStringLiteral("SELECT * FROM Sisan"))) {
        const AccountReader reader(*rows);
        for (; !rows->atEnd(); rows->moveNext()) {
            const AccountRow account = reader.read(*rows);
            gDicSisan.set(account.id, account.name);
        }
    } else {
        Ui::instance().message(messagePrefix + KakeiboDB->errorMessage());
    }
}

bool CheckKakeiboDBConnected()
{
    // Having no connection returns false without a message; a connection whose connect fails shows
    // the database's message.
    if (!KakeiboDB) {
        return false;
    }
    if (KakeiboDB->connect()) {
        return true;
    }
    Ui::instance().message(KakeiboDB->errorMessage());
    return false;
}
