// The zel program as a separate process over a server: the same output as from the data
// directory, headless and in both reports, and every way the server can fail at start-up
// ending in the one message, without the password ever shown.
#include "PgServer.h"
#include "TempDir.h"
#include "common/SampleDatabase.h"
#include "data/server/PgConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace zel::data;
using namespace zel::model;
using zel::test::PgServer;
using zel::test::sharedServer;
using zel::test::TempDir;

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out, err;
};

// A copy of the built program beside a zel.ini of the test's own.
class InstalledZel
{
public:
    InstalledZel()
    {
        QDir().mkpath(m_root.file(QStringLiteral("prog")));
        QFile::copy(zel::test::builtProgram(QStringLiteral("src/app/zel")), program());
    }
    QString program() const { return m_root.file(QStringLiteral("prog/zel")); }
    void writeIni(const QString& text) const
    {
        QFile f(m_root.file(QStringLiteral("prog/zel.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    void useServer(const QString& connection) const
    {
        writeIni(QStringLiteral("[Database]\nDriver=PostgreSQL\nConnection=%1\n").arg(connection));
    }
    void useDirectory(const QString& dir) const
    {
        writeIni(QStringLiteral("[Database]\nPath=%1\n").arg(dir));
    }
    void start(QProcess& p, const QStringList& args, const QString& password) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PGPASSWORD"), password);
        env.remove(QStringLiteral("PGSSLMODE"));
        p.setProcessEnvironment(env);
        p.start(program(), args);
    }
    Outcome run(const QStringList& args, const QString& password = PgServer::readerPassword()) const
    {
        QProcess p;
        start(p, args, password);
        return finish(p);
    }
    static Outcome finish(QProcess& p)
    {
        Outcome o;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.out = QString::fromUtf8(p.readAllStandardOutput());
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }

private:
    TempDir m_root;
};

PgServer& server()
{
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    PgServer& s = sharedServer();
    if (!s.error().isEmpty())
        ADD_FAILURE() << qPrintable(s.error());
    return s;
}

// The summary without its first line, which names where the data came from.
QString withoutSource(const QString& summary)
{
    QStringList lines = summary.split(QLatin1Char('\n'));
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

// A saved report file apart from the time it was made.
QByteArray reportBody(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid(24) : QByteArray();
}

struct SourceCase
{
    const char* label;
    int materials; // 0: the sample database
    const char* cas;
    const char* supplier;
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const SourceCase& row, std::ostream* os)
{
    *os << row.label;
}

class SameOutput : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(SameOutput, FromTheServerAsFromTheDirectory)
{
    PgServer& s = server();
    const SourceCase c = GetParam();
    TempDir tmp;
    const DatabaseContent content =
        c.materials ? makeScaleContent(c.materials, c.materials * 5, 60)
                    : readSampleSources(QStringLiteral(ZEL_SOURCE_DIR "/sample"));
    writeDatabase(tmp.path(), content);
    const QString db = QStringLiteral("same_%1").arg(QString::fromUtf8(c.label).toLower());
    ASSERT_EQ(s.createLoaded(db, tmp.path()), QString());
    InstalledZel zel;
    zel.useDirectory(tmp.path());
    zel.run({QStringLiteral("--headless")}); // builds the index files once
    const Outcome fromDirectory = zel.run({QStringLiteral("--headless")});
    const QString material = *c.cas ? QString::fromUtf8(c.cas) : content.materials[7].cas;
    const QString supplier = QString::fromUtf8(c.supplier);
    zel.run({QStringLiteral("--material-report"), material, tmp.file(QStringLiteral("m1.frp"))});
    zel.run({QStringLiteral("--supplier-report"), supplier, tmp.file(QStringLiteral("s1.frp"))});

    zel.useServer(s.connection(db, QStringLiteral("zel_reader")));
    const Outcome fromServer = zel.run({QStringLiteral("--headless")});
    EXPECT_EQ(fromServer.exitCode, 0) << qPrintable(fromServer.err);
    EXPECT_TRUE(fromServer.out.startsWith(QStringLiteral("Database: PostgreSQL server")));
    EXPECT_EQ(withoutSource(fromServer.out), withoutSource(fromDirectory.out));
    // Again, now from the local copy of the server's data that the first start left.
    const Outcome fromCopy = zel.run({QStringLiteral("--headless")});
    EXPECT_EQ(fromCopy.exitCode, 0) << qPrintable(fromCopy.err);
    EXPECT_FALSE(fromServer.out.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("local")));
    EXPECT_TRUE(fromCopy.out.section(QLatin1Char('\n'), 0, 0)
                    .endsWith(QStringLiteral("(read from the local copy)")));
    EXPECT_EQ(withoutSource(fromCopy.out), withoutSource(fromDirectory.out));
    EXPECT_EQ(
        zel.run({QStringLiteral("--material-report"), material, tmp.file(QStringLiteral("m2.frp"))})
            .exitCode,
        0);
    EXPECT_EQ(
        zel.run({QStringLiteral("--supplier-report"), supplier, tmp.file(QStringLiteral("s2.frp"))})
            .exitCode,
        0);
    const QByteArray m1 = reportBody(tmp.file(QStringLiteral("m1.frp")));
    const QByteArray s1 = reportBody(tmp.file(QStringLiteral("s1.frp")));
    EXPECT_FALSE(m1.isEmpty());
    EXPECT_FALSE(s1.isEmpty());
    EXPECT_TRUE(m1 == reportBody(tmp.file(QStringLiteral("m2.frp"))));
    EXPECT_TRUE(s1 == reportBody(tmp.file(QStringLiteral("s2.frp"))));
}

INSTANTIATE_TEST_SUITE_P(Databases, SameOutput,
                         ::testing::Values(SourceCase{"Sample", 0, "78-70-6", "S003"},
                                           SourceCase{"Scale", 2000, "", "S001"}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- Start-up failures ----------------------------------------------------------------------

struct FailureCase
{
    const char* label;
    const char* connection; // %S: the socket directory, %D: a loaded database
    const char* password;
    const char* message;
};

// Names the row in test names, which must not change from one run to the next.
void PrintTo(const FailureCase& row, std::ostream* os)
{
    *os << row.label;
}

class StartFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(StartFailure, EndsInTheMessageWithoutThePassword)
{
    PgServer& s = server();
    static const bool loaded = [&] {
        TempDir tmp;
        writeDatabase(tmp.path(), readSampleSources(QStringLiteral(ZEL_SOURCE_DIR "/sample")));
        return s.createLoaded(QStringLiteral("startup"), tmp.path()).isEmpty() &&
               s.createDatabase(QStringLiteral("empty_db")).isEmpty();
    }();
    ASSERT_TRUE(loaded);
    const FailureCase c = GetParam();
    InstalledZel zel;
    zel.useServer(
        QString::fromUtf8(c.connection).replace(QStringLiteral("%S"), s.socketDirectory()));
    const QString password = QString::fromUtf8(c.password);
    const Outcome o = zel.run({QStringLiteral("--headless")}, password);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.message))) << qPrintable(o.err);
    EXPECT_FALSE(o.err.contains(QStringLiteral("s3cret")) ||
                 o.out.contains(QStringLiteral("s3cret")))
        << qPrintable(o.err);
    EXPECT_TRUE(o.out.isEmpty()) << qPrintable(o.out);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StartFailure,
    ::testing::Values(
        FailureCase{"NoServer", "host=/nonexistent-zel dbname=startup user=zel_reader",
                    "reader-secret", "Database not found or corrupted"},
        FailureCase{"WrongPassword", "host=%S dbname=startup user=zel_reader", "wrong-s3cret",
                    "Database not found or corrupted"},
        FailureCase{"NoSuchDatabase", "host=%S dbname=nothing_here user=zel_reader",
                    "reader-secret", "Database not found or corrupted"},
        FailureCase{"NoTables", "host=%S dbname=empty_db user=zeladmin", "admin-secret",
                    "Database not found or corrupted"},
        FailureCase{"PasswordInIni", "host=%S dbname=startup user=zel_reader password=s3cret",
                    "reader-secret", "Internal error - cannot start program"},
        FailureCase{"PasswordInUri", "postgresql://zel_reader:s3cret@localhost/startup",
                    "reader-secret", "Internal error - cannot start program"},
        FailureCase{"NoConnection", "", "", "Internal error - cannot start program"},
        FailureCase{"BrokenConnection", "host='%S dbname=startup", "",
                    "Internal error - cannot start program"}),
    [](const auto& row) { return std::string(row.param.label); });

// The server goes away while the program reads its tables: it waits on the last table, held
// by another transaction, when the server is shut down outright, or when its backend stops
// answering (frozen, as a network that drops every packet leaves it). Either way the start
// ends in its message, the second within the timeout zel.ini sets.
class ServerGone : public ::testing::TestWithParam<bool>
{
};

TEST_P(ServerGone, DuringTheLoadEndsTheStart)
{
    const bool frozen = GetParam();
    PgServer own;
    ASSERT_EQ(own.error(), QString());
    TempDir tmp;
    writeDatabase(tmp.path(), makeScaleContent(500, 2500, 40));
    ASSERT_EQ(own.createLoaded(QStringLiteral("gone"), tmp.path()), QString());
    qputenv("PGPASSWORD", PgServer::adminPassword().toUtf8());
    PgConnection holder(own.connection(QStringLiteral("gone")));
    holder.exec(QStringLiteral("BEGIN"));
    holder.exec(QStringLiteral("LOCK TABLE supplier IN ACCESS EXCLUSIVE MODE"));

    InstalledZel zel;
    zel.writeIni(QStringLiteral("[Database]\nDriver=PostgreSQL\nConnection=%1\nTimeout=2\n")
                     .arg(own.connection(QStringLiteral("gone"), QStringLiteral("zel_reader"))));
    QProcess p;
    zel.start(p, {QStringLiteral("--headless")}, PgServer::readerPassword());
    PgConnection watcher(own.connection(QStringLiteral("gone")));
    QElapsedTimer timer;
    timer.start();
    qint64 backend = 0;
    while (backend == 0 && timer.elapsed() < 30000) {
        const auto rows = watcher.query(
            QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'zel' AND "
                           "wait_event_type = 'Lock'"));
        backend = rows.empty() ? 0 : rows.front().value(0).toLongLong();
        QThread::msleep(20);
    }
    ASSERT_NE(backend, 0);
    timer.restart();
    if (frozen)
        zel::test::signalProcess(backend, SIGSTOP);
    else
        EXPECT_TRUE(own.stop(true));
    const Outcome o = InstalledZel::finish(p);
    const qint64 waited = timer.elapsed();
    if (frozen) {
        zel::test::signalProcess(backend, SIGCONT);
        EXPECT_LT(waited, 12000) << "the start waited past its timeout";
        EXPECT_TRUE(o.err.contains(QStringLiteral("has not answered for 2 seconds")))
            << qPrintable(o.err);
    }
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(QStringLiteral("Database not found or corrupted")))
        << qPrintable(o.err);
}

INSTANTIATE_TEST_SUITE_P(StartFailure, ServerGone, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Frozen" : "ShutDown"; });

// README's steps for a server, taken from README itself and run as written on a fresh
// cluster (its superuser standing in for "postgres", its socket for the server's host name),
// end in a server that zel reads through the reading role.
TEST(ReadmeSteps, GiveAServerZelReads)
{
    PgServer fresh;
    ASSERT_TRUE(fresh.error().isEmpty()) << qPrintable(fresh.error());
    QFile readme(QStringLiteral(ZEL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("### The same data on a database server"));
    const QString section =
        text.mid(from, text.indexOf(QStringLiteral("`pg-init` creates"), from) - from);
    const QString host = QStringLiteral("host=") + fresh.socketDirectory();
    QStringList commands;
    for (const QString& line : section.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("    sudo -u postgres ")) ||
            line.startsWith(QStringLiteral("    zeltool ")))
            commands << line.mid(4)
                            .remove(QStringLiteral("sudo -u postgres "))
                            .replace(QStringLiteral("host=db.example.com"), host);
    ASSERT_EQ(commands.size(), 4) << "README's server steps changed: " << qPrintable(section);

    TempDir data;
    writeDatabase(data.path(), readSampleSources(QStringLiteral(ZEL_SOURCE_DIR "/sample")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               QFileInfo(zel::test::builtProgram(QStringLiteral("tools/zeltool"))).path() +
                   QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    // The superuser's connection, for what README runs as "postgres".
    env.insert(QStringLiteral("PGHOST"), fresh.socketDirectory());
    env.insert(QStringLiteral("PGUSER"), PgServer::adminUser());
    env.insert(QStringLiteral("PGDATABASE"), QStringLiteral("postgres"));
    env.insert(QStringLiteral("ZEL_READER_PASSWORD"), PgServer::readerPassword());
    for (const QString& command : commands) {
        // zel_admin's password is the one README's CREATE ROLE gives it.
        const bool asSuperuser = !command.startsWith(QStringLiteral("zeltool"));
        env.insert(QStringLiteral("PGPASSWORD"),
                   asSuperuser ? PgServer::adminPassword()
                               : QRegularExpression(QStringLiteral("PASSWORD '([^']*)'"))
                                     .match(section)
                                     .captured(1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QString(command).replace(QStringLiteral("/path/to/data"), data.path())});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << qPrintable(command) << "\n"
                                   << p.readAllStandardError().toStdString();
    }

    const QString connection = QRegularExpression(QStringLiteral("Connection=(.*)"))
                                   .match(text.mid(text.indexOf(QStringLiteral("Driver="), from)))
                                   .captured(1)
                                   .replace(QStringLiteral("host=db.example.com"), host);
    InstalledZel zel;
    zel.useServer(connection);
    const Outcome o = zel.run({QStringLiteral("--headless")});
    EXPECT_EQ(o.exitCode, 0) << qPrintable(o.err);
    EXPECT_TRUE(o.out.contains(QStringLiteral("Materials: "))) << qPrintable(o.out);
    EXPECT_FALSE(o.out.contains(QStringLiteral("Materials: 0\n"))) << qPrintable(o.out);
}

} // namespace
