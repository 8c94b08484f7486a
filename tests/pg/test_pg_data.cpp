// The server as a data source, against a real server: connection strings never show their
// password, TLS is preferred by default, the three tables go there and back unchanged, the
// reading role reads and nothing more, a broken schema is refused with a reason, and a
// running copy hears of an import and keeps its data when the server goes away.
#include "PgServer.h"
#include "TempDir.h"
#include "common/SampleDatabase.h"
#include "common/ServerTool.h"
#include "data/base/Error.h"
#include "data/engine/Database.h"
#include "data/engine/Index.h"
#include "data/engine/Table.h"
#include "data/server/PgConnection.h"
#include "data/server/ServerCache.h"
#include "data/server/ServerTables.h"
#include "model/Configuration.h"
#include "model/Names.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zel::data;
using namespace zel::model;
using zel::test::PgServer;
using zel::test::sharedServer;
using zel::test::TempDir;

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "test_pg_data";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

PgServer& server()
{
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    PgServer& s = sharedServer();
    if (!s.error().isEmpty())
        ADD_FAILURE() << qPrintable(s.error());
    return s;
}

QStringList passwords()
{
    return {QString::fromLatin1(schema::tablePassword())};
}

// Every record of a table as text, in order; an empty commercial name reads as
// the placeholder that re-indexing or an import puts there.
std::vector<QStringList> rowsOf(const Table& table)
{
    const Index& primary = table.index(*table.indexByName(QString()));
    const bool synonyms = table.displayName().compare(tables::synonyms, Qt::CaseInsensitive) == 0;
    const int nameField = table.fieldIndex(fields::name);
    std::vector<QStringList> rows;
    for (int pos = 0; pos < primary.size(); ++pos) {
        const int r = primary.recordAt(pos);
        QStringList row;
        for (int f = 0; f < table.fieldCount(); ++f) {
            QString v = table.value(r, f).toString();
            if (synonyms && f == nameField && v.isEmpty())
                v = QStringLiteral("~");
            row << v;
        }
        rows.push_back(row);
    }
    // The placeholder sorts elsewhere than the empty name it stands for.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::map<QString, std::vector<QStringList>> directoryRows(const QString& dir)
{
    std::map<QString, std::vector<QStringList>> all;
    for (const TableDef* def : schema::allTables())
        all[def->fileName] = rowsOf(*Table::open(Database::findFileIn(dir, def->fileName), def,
                                                 Table::Access::Shared, passwords()));
    return all;
}

std::map<QString, std::vector<QStringList>> serverRows(const QString& connection)
{
    PgConnection c(connection);
    std::map<QString, std::vector<QStringList>> all;
    for (const auto& [name, table] : server::openTables(zel::model::schema::serverCatalog(), c))
        all[name] = rowsOf(*table);
    return all;
}

using AllRows = std::map<QString, std::vector<QStringList>>;

// Names the first record that differs, rather than printing every table.
void expectSameRows(const AllRows& actual, const AllRows& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, rows] : expected) {
        const std::vector<QStringList>& got = actual.at(name);
        EXPECT_EQ(got.size(), rows.size()) << qPrintable(name);
        for (size_t r = 0; r < std::min(got.size(), rows.size()); ++r)
            if (got[r] != rows[r]) {
                ADD_FAILURE() << qPrintable(name) << " record " << r << ": "
                              << qPrintable(got[r].join(QLatin1Char('|'))) << " instead of "
                              << qPrintable(rows[r].join(QLatin1Char('|')));
                break;
            }
    }
}

DatabaseContent sampleContent()
{
    return readSampleSources(QStringLiteral(ZEL_SOURCE_DIR "/sample"));
}

void quietly(const std::function<void(QTextStream&)>& work)
{
    QString ignored;
    QTextStream out(&ignored);
    work(out);
}

// --- Connection strings --------------------------------------------------------------------

struct ConnectionCase
{
    const char* label;
    const char* conninfo;
    bool hasPassword;
    const char* kept; // a setting the shown form still names; empty for an unreadable string
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const ConnectionCase& row, std::ostream* os)
{
    *os << row.label;
}

class ConnectionString : public ::testing::TestWithParam<ConnectionCase>
{
};

TEST_P(ConnectionString, NeverShowsThePassword)
{
    const ConnectionCase c = GetParam();
    const QString conninfo = QString::fromUtf8(c.conninfo);
    const QString shown = PgConnection::redacted(conninfo);
    EXPECT_FALSE(shown.contains(QStringLiteral("s3cret"))) << qPrintable(shown);
    EXPECT_EQ(PgConnection::hasPassword(conninfo), c.hasPassword);
    if (*c.kept)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.kept))) << qPrintable(shown);
    else
        EXPECT_FALSE(PgConnection::isValid(conninfo));
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ConnectionString,
    ::testing::Values(
        ConnectionCase{"KeyValue", "host=/tmp/x dbname=zel user=u password=s3cret", true,
                       "dbname=zel"},
        ConnectionCase{"QuotedWithBlanks", "host=h password='a b s3cret' dbname=z", true, "host=h"},
        ConnectionCase{"UriUserInfo", "postgresql://u:s3cret@localhost:5433/zel", true,
                       "port=5433"},
        ConnectionCase{"UriQuery", "postgresql://u@h/zel?password=s3cret&sslmode=require", true,
                       "sslmode=require"},
        ConnectionCase{"NoPassword", "host=/tmp/x dbname=zel user=zel_reader", false,
                       "user=zel_reader"},
        ConnectionCase{"Unterminated", "host='/tmp/x password=s3cret", false, ""},
        ConnectionCase{"UnknownSetting", "hots=x password=s3cret", false, ""}),
    [](const auto& row) { return std::string(row.param.label); });

// The connection attempt's own error must not carry the password either.
TEST(ServerConnection, FailureNamesNoPassword)
{
    try {
        PgConnection c(QStringLiteral("host=/nonexistent-zel-dir dbname=zel password=s3cret"));
        FAIL() << "connected to nothing";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cret"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cannot connect")));
    }
}

struct SslCase
{
    const char* label;
    const char* extra;
    const char* mode;
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const SslCase& row, std::ostream* os)
{
    *os << row.label;
}

class SslMode : public ::testing::TestWithParam<SslCase>
{
};

TEST_P(SslMode, PreferUnlessTheStringSaysOtherwise)
{
    PgServer& s = server();
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    qunsetenv("PGSSLMODE");
    PgConnection c(s.connection(QStringLiteral("postgres")) + QString::fromUtf8(GetParam().extra));
    EXPECT_EQ(c.setting("sslmode"), QString::fromUtf8(GetParam().mode));
    EXPECT_FALSE(c.sslInUse()); // the test server offers no TLS; prefer falls back to plain
}

INSTANTIATE_TEST_SUITE_P(Modes, SslMode,
                         ::testing::Values(SslCase{"Default", "", "prefer"},
                                           SslCase{"Disable", " sslmode=disable", "disable"},
                                           SslCase{"Allow", " sslmode=allow", "allow"}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- The tables there and back ------------------------------------------------------------

struct SourceCase
{
    const char* label;
    int materials; // 0: the sample database
    int names;
    int suppliers;
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const SourceCase& row, std::ostream* os)
{
    *os << row.label;
}

class RoundTrip : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(RoundTrip, ImportExportImportKeepsEveryRecord)
{
    PgServer& s = server();
    const SourceCase c = GetParam();
    TempDir tmp;
    const QString original = tmp.file(QStringLiteral("original"));
    writeDatabase(original, c.materials ? makeScaleContent(c.materials, c.names, c.suppliers)
                                        : sampleContent());
    const QString first = QStringLiteral("rt_%1_a").arg(QString::fromUtf8(c.label).toLower());
    const QString second = QStringLiteral("rt_%1_b").arg(QString::fromUtf8(c.label).toLower());
    ASSERT_EQ(s.createLoaded(first, original), QString());
    const auto expected = directoryRows(original);
    expectSameRows(serverRows(s.connection(first)), expected);

    const QString exported = tmp.file(QStringLiteral("exported"));
    quietly([&](QTextStream& out) { serverExport(s.connection(first), exported, out); });
    expectSameRows(directoryRows(exported), expected);
    // The exported tables are encrypted with the table password, like every data directory.
    for (const TableDef* def : schema::allTables())
        EXPECT_THROW(Table::open(Database::findFileIn(exported, def->fileName), def,
                                 Table::Access::Shared, {}),
                     DatabaseError);

    ASSERT_EQ(s.createLoaded(second, exported), QString());
    expectSameRows(serverRows(s.connection(second)), expected);
}

INSTANTIATE_TEST_SUITE_P(Databases, RoundTrip,
                         ::testing::Values(SourceCase{"Sample", 0, 0, 0},
                                           SourceCase{"Scale", 1500, 7500, 90},
                                           // Past "S999": supplier numbers of another form.
                                           SourceCase{"ManySuppliers", 400, 2400, 1300}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(ServerImport, EmptyCommercialNamesArriveAsThePlaceholder)
{
    PgServer& s = server();
    TempDir tmp;
    DatabaseContent content = sampleContent();
    const size_t before = content.synonyms.size();
    for (int i = 0; i < 3; ++i)
        content.synonyms.push_back({content.materials[static_cast<size_t>(i)].cas, QString(),
                                    content.suppliers.front().supnr, QString()});
    // Only the commercial name gets it: other empty texts, beside it or in other tables, stay.
    content.materials.front().name2.clear();
    content.suppliers.front().phone.clear();
    writeDatabase(tmp.path(), content);
    ASSERT_EQ(s.createLoaded(QStringLiteral("placeholder"), tmp.path()), QString());
    PgConnection c(s.connection(QStringLiteral("placeholder")));
    const auto count = [&c](const char* where) {
        return c.query(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(where)))
            .front()
            .value(0)
            .toULongLong();
    };
    EXPECT_EQ(count("synonyms WHERE name = ''"), 0u);
    EXPECT_EQ(count("synonyms"), before + 3);
    EXPECT_GE(count("synonyms WHERE name = '~' AND price = ''"), 3u);
    EXPECT_EQ(count("synonyms WHERE price = '~'") + count("material WHERE name2 = '~'") +
                  count("supplier WHERE phone = '~'"),
              0u);
}

TEST(ServerImport, AFailedImportLeavesTheOldData)
{
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.file(QStringLiteral("good")), sampleContent());
    ASSERT_EQ(s.createLoaded(QStringLiteral("failed_import"), tmp.file(QStringLiteral("good"))),
              QString());
    const auto before = serverRows(s.connection(QStringLiteral("failed_import")));
    // A directory whose supplier table is missing stops before the server is touched; rows
    // the server refuses (here by a rule of its own) stop inside the transaction, after the
    // old rows were deleted in it.
    writeDatabase(tmp.file(QStringLiteral("partial")), sampleContent());
    QFile::remove(Database::findFileIn(tmp.file(QStringLiteral("partial")), tables::supplier));
    PgConnection(s.connection(QStringLiteral("failed_import")))
        .exec(QStringLiteral("ALTER TABLE supplier ADD CONSTRAINT refused CHECK (supnr <> "
                             "'S001') NOT VALID"));
    for (const QString& dir :
         {tmp.file(QStringLiteral("partial")), tmp.file(QStringLiteral("good"))})
        EXPECT_THROW(quietly([&](QTextStream& out) {
                         serverImport(dir, s.connection(QStringLiteral("failed_import")), out);
                     }),
                     DatabaseError)
            << qPrintable(dir);
    EXPECT_EQ(serverRows(s.connection(QStringLiteral("failed_import"))), before);
}

// --- The reading role ----------------------------------------------------------------------

class ReaderRole : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ReaderRole, CannotChangeAnything)
{
    PgServer& s = server();
    static const bool loaded = [&] {
        TempDir tmp;
        writeDatabase(tmp.path(), sampleContent());
        return s.createLoaded(QStringLiteral("readonly"), tmp.path()).isEmpty();
    }();
    ASSERT_TRUE(loaded);
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    PgConnection reader(s.connection(QStringLiteral("readonly"), QStringLiteral("zel_reader")));
    const auto counts = [&] {
        return reader.query(QStringLiteral("SELECT (SELECT count(*) FROM material), (SELECT "
                                           "count(*) FROM synonyms), (SELECT count(*) FROM "
                                           "supplier), (SELECT min(name) FROM material)"));
    };
    const auto before = counts();
    EXPECT_THROW(reader.exec(QString::fromUtf8(GetParam())), DatabaseError);
    // Even with the read-only default switched off, the privileges stop it.
    reader.exec(QStringLiteral("SET default_transaction_read_only = off"));
    EXPECT_THROW(reader.exec(QString::fromUtf8(GetParam())), DatabaseError);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(server::mayMaintain(zel::model::schema::serverCatalog(), reader));
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Statements, ReaderRole,
                         ::testing::Values("UPDATE material SET name = 'x'", "DELETE FROM synonyms",
                                           "INSERT INTO supplier (supnr) VALUES ('9999')",
                                           "TRUNCATE material", "DROP TABLE supplier",
                                           "ALTER TABLE material ADD COLUMN x integer",
                                           "CREATE TABLE material2 (i integer)",
                                           "DROP INDEX material_casorder",
                                           "COPY synonyms FROM STDIN",
                                           "UPDATE zel_revision SET revision = "
                                           "gen_random_uuid()"));

// --- A schema that is not ours ------------------------------------------------------------

struct BrokenCase
{
    const char* label;
    const char* statement;
    const char* reason;
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const BrokenCase& row, std::ostream* os)
{
    *os << row.label;
}

class BrokenSchema : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenSchema, IsRefusedWithItsReason)
{
    PgServer& s = server();
    const BrokenCase c = GetParam();
    const QString db = QStringLiteral("broken_%1").arg(QString::fromUtf8(c.label).toLower());
    TempDir tmp;
    writeDatabase(tmp.path(), sampleContent());
    ASSERT_EQ(s.createLoaded(db, tmp.path()), QString());
    PgConnection admin(s.connection(db));
    admin.exec(QString::fromUtf8(c.statement));
    try {
        server::loadTables(zel::model::schema::serverCatalog(), admin);
        FAIL() << "loaded a broken schema";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << qPrintable(e.message());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, BrokenSchema,
    ::testing::Values(
        BrokenCase{"MissingTable", "DROP TABLE synonyms", "no table synonyms"},
        BrokenCase{"RenamedTable", "ALTER TABLE supplier RENAME TO suppliers", "no table supplier"},
        BrokenCase{"MissingField", "ALTER TABLE material DROP COLUMN odour", "no field odour"},
        BrokenCase{"TextId", "ALTER TABLE material ALTER COLUMN id TYPE text", "material.id"},
        BrokenCase{"NumberName",
                   "ALTER TABLE supplier DROP COLUMN supname, ADD COLUMN supname "
                   "integer",
                   "supplier.supname"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(ServerSchema, MissingMemoFieldStillLoads)
{
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.path(), sampleContent());
    ASSERT_EQ(s.createLoaded(QStringLiteral("nomemo"), tmp.path()), QString());
    PgConnection admin(s.connection(QStringLiteral("nomemo")));
    admin.exec(QStringLiteral("ALTER TABLE material DROP COLUMN notes"));
    const auto stores = server::loadTables(zel::model::schema::serverCatalog(), admin);
    EXPECT_EQ(stores.at(tables::material).recordCount(),
              static_cast<int>(sampleContent().materials.size()));
}

// --- The server's collation and indexes ----------------------------------------------------

struct CollationCase
{
    const char* a;
    const char* b;
    int order; // sign of a compared with b
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const CollationCase& row, std::ostream* os)
{
    *os << row.a;
}

class ServerCollation : public ::testing::TestWithParam<CollationCase>
{
};

TEST_P(ServerCollation, IgnoresCaseAndKeepsAccentsBesideTheirLetter)
{
    PgServer& s = server();
    PgConnection c(s.connection(QStringLiteral("postgres")));
    c.exec(server::collationStatement());
    const CollationCase p = GetParam();
    const auto rows = c.query(QStringLiteral("SELECT CASE WHEN $1 COLLATE %1 < $2 THEN -1 WHEN $1 "
                                             "COLLATE %1 = $2 THEN 0 ELSE 1 END")
                                  .arg(server::collationName()),
                              {QString::fromUtf8(p.a), QString::fromUtf8(p.b)});
    EXPECT_EQ(rows.front().value(0).toInt(), p.order) << p.a << " / " << p.b;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ServerCollation,
    ::testing::Values(CollationCase{"abc", "ABC", 0}, CollationCase{"aldehyde", "Zeta", -1},
                      CollationCase{"Éther", "ether", 1}, CollationCase{"éther", "f", -1},
                      CollationCase{"Ölbaum", "Ozon", -1},
                      CollationCase{"Linalool", "linalyl acetate", -1}, CollationCase{"", "0", -1}),
    [](const auto& row) { return "Pair" + std::to_string(row.index); });

TEST(ServerIndexes, AreMadeAgainByTheOwnerOnly)
{
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.path(), sampleContent());
    ASSERT_EQ(s.createLoaded(QStringLiteral("indexes"), tmp.path()), QString());
    PgConnection admin(s.connection(QStringLiteral("indexes")));
    EXPECT_TRUE(server::mayMaintain(zel::model::schema::serverCatalog(), admin));
    EXPECT_EQ(server::ensureIndexes(zel::model::schema::serverCatalog(), admin), 0);
    admin.exec(QStringLiteral("DROP INDEX synonyms_name, material_idindex"));
    EXPECT_EQ(server::ensureIndexes(zel::model::schema::serverCatalog(), admin), 2);
    const auto defs = admin.query(
        QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'synonyms_name'"));
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_TRUE(defs.front().value(0).contains(server::collationName()));
}

// --- A running copy ------------------------------------------------------------------------

bool waitFor(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

TEST(RunningCopy, HearsOfAnImportAndReloadsIt)
{
    application();
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.file(QStringLiteral("a")), sampleContent());
    writeDatabase(tmp.file(QStringLiteral("b")), makeScaleContent(300, 900, 20));
    ASSERT_EQ(s.createLoaded(QStringLiteral("running"), tmp.file(QStringLiteral("a"))), QString());
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    Database db;
    zel::model::useServer(db,
                          s.connection(QStringLiteral("running"), QStringLiteral("zel_reader")));
    int notices = 0;
    QObject::connect(&db, &Database::sourceChanged, [&] { ++notices; });
    const std::shared_ptr<Table> before = db.table(tables::material);
    EXPECT_EQ(before->recordCount(), static_cast<int>(sampleContent().materials.size()));
    EXPECT_FALSE(waitFor([&] { return notices > 0; }, 300));

    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    quietly([&](QTextStream& out) {
        serverImport(tmp.file(QStringLiteral("b")), s.connection(QStringLiteral("running")), out);
    });
    EXPECT_TRUE(waitFor([&] { return notices > 0; }));
    EXPECT_EQ(db.table(tables::material)->recordCount(), before->recordCount());
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    db.reload();
    EXPECT_EQ(db.table(tables::material)->recordCount(), 300);
    EXPECT_EQ(db.table(tables::synonyms)->recordCount(), 900);

    // The server refuses new connections and drops this one: what was loaded stays, and a
    // reload says why it cannot read.
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    PgConnection admin(s.connection(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("ALTER DATABASE running ALLOW_CONNECTIONS false"));
    admin.query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                               "datname = 'running'"));
    waitFor([] { return false; }, 300);
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    try {
        db.reload();
        ADD_FAILURE() << "reloaded from a database that refuses connections";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("running"))) << qPrintable(e.message());
    }
    EXPECT_EQ(db.table(tables::material)->recordCount(), 300);
    admin.exec(QStringLiteral("ALTER DATABASE running ALLOW_CONNECTIONS true"));
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
}

// Ten copies browse one database, each on its own connection; an import reaches every one,
// and each reload shows the new data.
TEST(RunningCopy, TenCopiesEachHearOneImport)
{
    application();
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.file(QStringLiteral("a")), makeScaleContent(200, 600, 10));
    writeDatabase(tmp.file(QStringLiteral("b")), makeScaleContent(260, 800, 12));
    ASSERT_EQ(s.createLoaded(QStringLiteral("ten_copies"), tmp.file(QStringLiteral("a"))),
              QString());
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    std::vector<std::unique_ptr<Database>> copies;
    std::vector<int> notices(10, 0);
    for (size_t i = 0; i < notices.size(); ++i) {
        copies.push_back(std::make_unique<Database>());
        zel::model::useServer(*copies.back(), s.connection(QStringLiteral("ten_copies"),
                                                           QStringLiteral("zel_reader")));
        QObject::connect(copies.back().get(), &Database::sourceChanged,
                         [&notices, i] { ++notices[i]; });
        ASSERT_EQ(copies.back()->table(tables::material)->recordCount(), 200);
    }
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    quietly([&](QTextStream& out) {
        serverImport(tmp.file(QStringLiteral("b")), s.connection(QStringLiteral("ten_copies")),
                     out);
    });
    EXPECT_TRUE(waitFor(
        [&] { return std::all_of(notices.begin(), notices.end(), [](int n) { return n > 0; }); }));
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    for (const std::unique_ptr<Database>& copy : copies) {
        EXPECT_EQ(copy->table(tables::material)->recordCount(), 200);
        copy->reload();
        EXPECT_EQ(copy->table(tables::material)->recordCount(), 260);
        EXPECT_EQ(copy->table(tables::supplier)->recordCount(), 12);
    }
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
}

// --- The local copy of the server's data ---------------------------------------------------

// The local copies go to a directory of the test's own while it lives.
class CacheHome
{
public:
    CacheHome() : m_saved(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path()));
    }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", m_saved); }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;
    QString path() const { return m_dir.path(); }
    QStringList copies() const
    {
        QStringList found;
        QDirIterator it(m_dir.path(), {QStringLiteral("*.zelcache")},
                        QDir::AllEntries | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private:
    TempDir m_dir;
    QByteArray m_saved;
};

// Every value by record number (a null apart from an empty text) and every index's order.
struct Loaded
{
    std::map<QString, std::vector<QVariantList>> values;
    std::map<QString, std::vector<std::vector<int>>> orders;
    bool operator==(const Loaded&) const = default;
};

Loaded loadedFrom(Database& db)
{
    Loaded all;
    for (const TableDef* def : schema::allTables()) {
        const std::shared_ptr<Table> table = db.table(def->fileName);
        auto& values = all.values[def->fileName];
        for (int r = 0; r < table->recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < table->fieldCount(); ++f)
                row << table->value(r, f);
            values.push_back(row);
        }
        for (const IndexDef& index : table->indexDefs()) {
            const Index& built = table->index(index);
            std::vector<int> order;
            for (int i = 0; i < built.size(); ++i)
                order.push_back(built.recordAt(i));
            all.orders[def->fileName].push_back(order);
        }
    }
    return all;
}

// A database as a reading copy of the program sees it, loaded, its local copy written.
std::unique_ptr<Database> readingCopy(const QString& connection)
{
    qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
    auto db = std::make_unique<Database>();
    zel::model::useServer(*db, connection);
    db->table(tables::material);
    db->waitUntilKept();
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    return db;
}

// The server's rows as read straight from it, in the form rowsOf gives.
AllRows rowsOf(Database& db)
{
    AllRows all;
    for (const TableDef* def : schema::allTables())
        all[def->fileName] = rowsOf(*db.table(def->fileName));
    return all;
}

class LocalCopySource : public ::testing::TestWithParam<int>
{
};

// 0: the sample database with names in other alphabets put in on the server; else a scale
// database of that many materials.
TEST_P(LocalCopySource, HoldsEveryValueAndOrderTheServerGave)
{
    application();
    CacheHome home;
    PgServer& s = server();
    TempDir tmp;
    const int materials = GetParam();
    writeDatabase(tmp.path(),
                  materials ? makeScaleContent(materials, materials * 5, 30) : sampleContent());
    const QString db = QStringLiteral("copy_%1").arg(materials);
    ASSERT_EQ(s.createLoaded(db, tmp.path()), QString());
    if (!materials)
        PgConnection(s.connection(db))
            .exec(QStringLiteral(
                "UPDATE material SET name = 'Ξύλο κέδρου' WHERE id = 3; UPDATE material SET "
                "name = 'Кедровое масло', notes = '' WHERE id = 7; UPDATE synonyms SET name = "
                "'白檀 𠀋' WHERE ctid = (SELECT min(ctid) FROM synonyms)"));
    const QString connection = s.connection(db, QStringLiteral("zel_reader"));

    const auto first = readingCopy(connection);
    EXPECT_FALSE(first->loadedFromLocalCopy());
    const QStringList copies = home.copies();
    ASSERT_EQ(copies.size(), 1);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(copies.front()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(copies.front()).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const auto second = readingCopy(connection);
    EXPECT_TRUE(second->loadedFromLocalCopy());
    EXPECT_TRUE(loadedFrom(*second) == loadedFrom(*first));
    EXPECT_EQ(home.copies(), copies);
    if (!materials) {
        const auto names = second->table(tables::material);
        const int field = names->fieldIndex(fields::name);
        EXPECT_EQ(
            names->text(names->index(*names->indexByName(QString())).recordAt(2), field).toString(),
            QStringLiteral("Ξύλο κέδρου"));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, LocalCopySource, ::testing::Values(0, 1500));

struct ChangeCase
{
    const char* label;
    const char* statement; // as the owner; empty: an import of other data
};

void PrintTo(const ChangeCase& row, std::ostream* os)
{
    *os << row.label;
}

class LocalCopyChange : public ::testing::TestWithParam<ChangeCase>
{
};

// Whatever changes rows, and however, the next load reads the server again and shows the
// change; the load after that stands on the new copy.
TEST_P(LocalCopyChange, SendsTheNextLoadToTheServer)
{
    application();
    CacheHome home;
    PgServer& s = server();
    const ChangeCase c = GetParam();
    TempDir tmp;
    writeDatabase(tmp.file(QStringLiteral("a")), sampleContent());
    const QString db = QStringLiteral("change_%1").arg(QString::fromUtf8(c.label).toLower());
    ASSERT_EQ(s.createLoaded(db, tmp.file(QStringLiteral("a"))), QString());
    const QString connection = s.connection(db, QStringLiteral("zel_reader"));
    const auto before = readingCopy(connection);
    EXPECT_TRUE(readingCopy(connection)->loadedFromLocalCopy());

    if (*c.statement) {
        PgConnection(s.connection(db)).exec(QString::fromUtf8(c.statement));
    } else {
        writeDatabase(tmp.file(QStringLiteral("b")), makeScaleContent(90, 200, 7));
        quietly([&](QTextStream& out) {
            serverImport(tmp.file(QStringLiteral("b")), s.connection(db), out);
        });
    }
    const auto after = readingCopy(connection);
    EXPECT_FALSE(after->loadedFromLocalCopy());
    EXPECT_EQ(rowsOf(*after), serverRows(s.connection(db)));
    const auto again = readingCopy(connection);
    EXPECT_TRUE(again->loadedFromLocalCopy());
    EXPECT_EQ(rowsOf(*again), serverRows(s.connection(db)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LocalCopyChange,
    ::testing::Values(
        ChangeCase{"Update", "UPDATE material SET odour = odour || ' (revised)' WHERE id = 4"},
        ChangeCase{"Delete", "DELETE FROM synonyms WHERE ctid = (SELECT min(ctid) FROM synonyms)"},
        ChangeCase{"Insert", "INSERT INTO supplier (supnr, supname) VALUES ('Z999', 'Newcomer')"},
        ChangeCase{"Truncate", "TRUNCATE synonyms"},
        ChangeCase{"NothingChanged", "UPDATE supplier SET supname = supname WHERE false"},
        ChangeCase{"RolledBackThenCommitted",
                   "BEGIN; DELETE FROM material; ROLLBACK; UPDATE material SET name = 'x' || "
                   "name WHERE id = 2"},
        ChangeCase{"TableMadeAgain",
                   "ALTER TABLE supplier RENAME TO supplier_old; CREATE TABLE supplier (LIKE "
                   "supplier_old INCLUDING ALL); INSERT INTO supplier SELECT * FROM "
                   "supplier_old LIMIT 3; CREATE TRIGGER zel_revision AFTER INSERT OR UPDATE OR "
                   "DELETE OR TRUNCATE ON supplier FOR EACH STATEMENT EXECUTE FUNCTION "
                   "zel_new_revision(); GRANT SELECT ON supplier TO zel_reader; "
                   "UPDATE zel_revision SET revision = (SELECT revision FROM zel_revision)"},
        ChangeCase{"Import", ""}),
    [](const auto& row) { return std::string(row.param.label); });

struct DamageCase
{
    const char* label;
    std::function<void(const QString&)> damage;
    bool writtenAgain; // whether a good copy can take the damaged one's place
};

void PrintTo(const DamageCase& row, std::ostream* os)
{
    *os << row.label;
}

class DamagedCopy : public ::testing::TestWithParam<DamageCase>
{
};

void resize(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(size));
}

void flipByte(const QString& path, qint64 at)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pos = at >= 0 ? at : f.size() + at;
    f.seek(pos);
    char b = 0;
    f.getChar(&b);
    f.seek(pos);
    f.putChar(static_cast<char>(b ^ 0x20));
}

// A damaged copy is not used: the load reads the server, and a good copy is written again.
TEST_P(DamagedCopy, IsLeftAndTheServerRead)
{
    application();
    CacheHome home;
    PgServer& s = server();
    static const bool loaded = [&] {
        TempDir tmp;
        writeDatabase(tmp.path(), sampleContent());
        return s.createLoaded(QStringLiteral("damaged"), tmp.path()).isEmpty();
    }();
    ASSERT_TRUE(loaded);
    const QString connection =
        s.connection(QStringLiteral("damaged"), QStringLiteral("zel_reader"));
    const AllRows expected = serverRows(s.connection(QStringLiteral("damaged")));
    readingCopy(connection);
    ASSERT_EQ(home.copies().size(), 1);
    const QString copy = home.copies().front();
    GetParam().damage(copy);

    const auto after = readingCopy(connection);
    EXPECT_FALSE(after->loadedFromLocalCopy());
    EXPECT_EQ(rowsOf(*after), expected);
    const auto again = readingCopy(connection);
    EXPECT_EQ(again->loadedFromLocalCopy(), GetParam().writtenAgain);
    EXPECT_EQ(rowsOf(*again), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCopy,
    ::testing::Values(
        DamageCase{"Empty", [](const QString& p) { resize(p, 0); }, true},
        DamageCase{"HeaderOnly", [](const QString& p) { resize(p, 32); }, true},
        DamageCase{"CutInHalf", [](const QString& p) { resize(p, QFileInfo(p).size() / 2); }, true},
        DamageCase{"LastByteMissing", [](const QString& p) { resize(p, QFileInfo(p).size() - 1); },
                   true},
        DamageCase{"ByteAdded", [](const QString& p) { resize(p, QFileInfo(p).size() + 1); }, true},
        DamageCase{"MagicChanged", [](const QString& p) { flipByte(p, 0); }, true},
        DamageCase{"ChecksumChanged", [](const QString& p) { flipByte(p, 24); }, true},
        DamageCase{"ByteInTheMiddle",
                   [](const QString& p) { flipByte(p, QFileInfo(p).size() / 2); }, true},
        DamageCase{"LastByte", [](const QString& p) { flipByte(p, -1); }, true},
        DamageCase{"AFolderInItsPlace",
                   [](const QString& p) {
                       QFile::remove(p);
                       QDir().mkpath(p + QStringLiteral("/inside"));
                   },
                   false},
        DamageCase{"APipeInItsPlace",
                   [](const QString& p) {
                       QFile::remove(p);
                       ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
                   },
                   true}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LocalCopy, NoPlaceToKeepItStillLoads)
{
    application();
    CacheHome home;
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.path(), sampleContent());
    ASSERT_EQ(s.createLoaded(QStringLiteral("nowhere"), tmp.path()), QString());
    const QString connection =
        s.connection(QStringLiteral("nowhere"), QStringLiteral("zel_reader"));
    // The cache's place is taken by a file.
    QFile blocker(home.path() + QStringLiteral("/zel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (int i = 0; i < 2; ++i) {
        const auto db = readingCopy(connection);
        EXPECT_FALSE(db->loadedFromLocalCopy());
        EXPECT_EQ(rowsOf(*db), serverRows(s.connection(QStringLiteral("nowhere"))));
    }
    EXPECT_TRUE(home.copies().isEmpty());
}

TEST(LocalCopy, ReloadTakesItOnlyWhileTheRevisionHolds)
{
    application();
    CacheHome home;
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.file(QStringLiteral("a")), sampleContent());
    writeDatabase(tmp.file(QStringLiteral("b")), makeScaleContent(120, 300, 9));
    ASSERT_EQ(s.createLoaded(QStringLiteral("reloads"), tmp.file(QStringLiteral("a"))), QString());
    const auto db =
        readingCopy(s.connection(QStringLiteral("reloads"), QStringLiteral("zel_reader")));
    const auto reload = [&] {
        qputenv("PGPASSWORD", PgServer::readerPassword().toUtf8());
        db->reload();
        db->waitUntilKept();
        qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
        return db->loadedFromLocalCopy();
    };
    EXPECT_TRUE(reload());
    quietly([&](QTextStream& out) {
        serverImport(tmp.file(QStringLiteral("b")), s.connection(QStringLiteral("reloads")), out);
    });
    EXPECT_FALSE(reload());
    EXPECT_EQ(db->table(tables::material)->recordCount(), 120);
    EXPECT_TRUE(reload());
    EXPECT_EQ(rowsOf(*db), serverRows(s.connection(QStringLiteral("reloads"))));
}

// A schema made before the data had a revision: nothing is kept until its owner's start
// makes the revision.
TEST(LocalCopy, ServerWithoutRevisionIsAlwaysRead)
{
    application();
    CacheHome home;
    PgServer& s = server();
    TempDir tmp;
    writeDatabase(tmp.path(), sampleContent());
    ASSERT_EQ(s.createLoaded(QStringLiteral("norevision"), tmp.path()), QString());
    PgConnection admin(s.connection(QStringLiteral("norevision")));
    admin.exec(QStringLiteral("DROP FUNCTION zel_new_revision() CASCADE; DROP TABLE zel_revision"));
    const QString connection =
        s.connection(QStringLiteral("norevision"), QStringLiteral("zel_reader"));
    EXPECT_EQ(server::revision(zel::model::schema::serverCatalog(), admin), QString());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(readingCopy(connection)->loadedFromLocalCopy());
    EXPECT_TRUE(home.copies().isEmpty());

    EXPECT_GT(server::ensureIndexes(zel::model::schema::serverCatalog(), admin), 0);
    EXPECT_NE(server::revision(zel::model::schema::serverCatalog(), admin), QString());
    EXPECT_EQ(server::ensureIndexes(zel::model::schema::serverCatalog(), admin), 0);
    // The reading role was made before the revision: it may not read it, and so reads the
    // tables every time, until its grants are given again.
    EXPECT_FALSE(readingCopy(connection)->loadedFromLocalCopy());
    server::createReaderRole(zel::model::schema::serverCatalog(), admin,
                             QStringLiteral("zel_reader"), QString());
    readingCopy(connection);
    EXPECT_TRUE(readingCopy(connection)->loadedFromLocalCopy());

    // A trigger switched off: changes would go unseen, so nothing kept is used, and the
    // copies go, so that a change made meanwhile is not hidden once the trigger is back.
    admin.exec(QStringLiteral("ALTER TABLE synonyms DISABLE TRIGGER zel_revision"));
    EXPECT_EQ(server::revision(zel::model::schema::serverCatalog(), admin), QString());
    EXPECT_FALSE(readingCopy(connection)->loadedFromLocalCopy());
    EXPECT_TRUE(home.copies().isEmpty());
    admin.exec(QStringLiteral("DELETE FROM synonyms WHERE ctid = (SELECT min(ctid) FROM "
                              "synonyms); ALTER TABLE synonyms ENABLE TRIGGER zel_revision"));
    const auto back = readingCopy(connection);
    EXPECT_FALSE(back->loadedFromLocalCopy());
    EXPECT_EQ(rowsOf(*back), serverRows(s.connection(QStringLiteral("norevision"))));
}

} // namespace
