/*
 * Runs a real server program as a child process for tests. The program runs from a temporary
 * folder that holds a hard link to it (or a copy), a copy of the template database and an ini
 * file. The constructor prepares that folder and writes the ini file. start() and startUntil()
 * launch the process and poll its standard error, which is gathered into m_stderr, until a given
 * text shows up. stop(), waitForExit() and runToEnd() wait for the end and turn it into an exit
 * code. Ports come from binding loopback port 0, and they are chosen again when the server reports
 * its address in use; a wait that times out dumps the process's threads from /proc and, where
 * installed, gdb.
 */
#include "tests/server/support/ServerProcess.h"

#include "platform/db/ClientPolicy.h"
#include "platform/db/SharedWalIndex.h"

#include "foundation/utils/IniFile.h"
#include "platform/remote/RemoteSocket.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/DatabaseTemplate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include <filesystem>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>

namespace {

// How long a start or an end may take before the test gives up: only a hang takes that long,
// however busy the machine. A start that widens a table of 28 MB took over a minute on two
// processors that ran other test programs beside it.
constexpr int WaitMs = 180000;
// ProgramName is also the base name of the ini file and the log file, so iniPath() and logText()
// find them beside the program.
const QString ProgramName = QStringLiteral("DravenorSvr");

// Linking keeps a test from copying the program; another file system needs the copy.
// DRAVENOR_SERVER_BINARY in the environment names another build's program, so that a bench can
// set two builds of the server side by side.
void PlaceProgram(const QString &target)
{
    const std::filesystem::path source(ServerProcess::programSource().toStdString());
    const std::filesystem::path destination(target.toStdString());
    std::error_code error;
    // The error_code overload reports failure without throwing, for example across file systems or
    // when the destination exists; copy_file is the throwing overload, so a failed copy ends the
    // constructor with an exception.
    std::filesystem::create_hard_link(source, destination, error);
    if (error)
        std::filesystem::copy_file(source, destination);
}

// One line of a thread of the process: its id, name, state and where in the kernel it waits.
QString ThreadLine(const QString &task)
{
    const auto read = [&](const char *file) {
        QFile proc(task + QLatin1Char('/') + QLatin1String(file));
        return proc.open(QIODevice::ReadOnly) ? QString::fromLatin1(proc.readAll()).trimmed() : QString();
    };
    const QString stat = read("stat");
    // The kernel puts the thread's name in parentheses, and the name may itself hold ')', so the
    // last one marks its end. For "812 (DravenorSvr) S 1 ...", left() gives "812 (DravenorSvr)"
    // and mid() gives the state "S". An unreadable stat gives -1 here, so both parts come out
    // empty.
    const qsizetype nameEnd = stat.lastIndexOf(QLatin1Char(')'));
    return QStringLiteral("%1 %2 waits in %3").arg(stat.left(nameEnd + 1), stat.mid(nameEnd + 2, 1), read("wchan"));
}

} // namespace

QString ServerProcess::programSource()
{
    // The compiled-in path is used only when the variable is unset.
    return qEnvironmentVariable("DRAVENOR_SERVER_BINARY", QStringLiteral(DRAVENOR_SERVER_BINARY));
}

// Binding port 0 makes the system pick an unused port; nothing reserves it afterwards, so another
// process may take it before the caller binds it.
quint16 FreeLoopbackPort()
{
    return RemoteSocket::localPort(RemoteSocket::listenOn(QStringLiteral("127.0.0.1"), 0));
}

ServerProcess::ServerProcess(Session session)
{
    if (!m_folder.isValid())
        throw std::runtime_error("cannot create a folder for the server");
    // Must be set before the first setIni() below, since iniPath() is built from it.
    m_programFolder = m_folder.path();
    PlaceProgram(m_folder.filePath(ProgramName));
    m_process.setProgram(m_folder.filePath(ProgramName));
    m_process.setWorkingDirectory(m_folder.path());
    // A test program that is killed (a timeout) takes its server with it.
    m_process.setChildProcessModifier([session] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (session == Session::OfItsOwn)
            ::setsid();
    });
    hashPasswordsQuickly(true);

    // The ini file may name the database path only once the copy is in place; choosePorts() writes
    // the Port section's TCP and HTTP keys.
    DatabaseTemplate::CopyTo(databasePath());
    choosePorts();
    setIni(QStringLiteral("Port"), QStringLiteral("Address"), QStringLiteral("127.0.0.1"));
    setIni(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
    setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), databasePath());
    setIni(QStringLiteral("Limits"), QStringLiteral("WriteTurnTimeout"), QString::number(WriteTurnMilliseconds));
}

ServerProcess::~ServerProcess()
{
    // stop() sends SIGTERM and waits, killing the process if it does not end in time.
    if (m_process.state() != QProcess::NotRunning)
        stop();
    // A server that was killed leaves its log's index in the system's shared memory.
    for (const QFileInfo &database : QDir(folder()).entryInfoList({QStringLiteral("*.db")}, QDir::Files))
        QFile::remove(QString::fromStdString(db::walIndexFileOf(QFile::encodeName(database.filePath()).toStdString())));
}

void ServerProcess::runFrom(const QString &folder)
{
    // The old path is taken before m_programFolder changes, since iniPath() derives from it.
    // QFile::rename does not overwrite an existing file, so an ini file already in the new folder
    // makes this throw.
    const QString ini = iniPath();
    m_programFolder = folder;
    if (!QFile::rename(ini, iniPath()))
        throw std::runtime_error("cannot move the server's ini file");
    m_process.setProgram(QDir(folder).filePath(ProgramName));
    m_process.setWorkingDirectory(folder);
}

QString ServerProcess::iniPath() const
{
    return QDir(m_programFolder).filePath(ProgramName + QStringLiteral(".ini"));
}

QString ServerProcess::databasePath() const
{
    return m_folder.filePath(QStringLiteral("Lab.db"));
}

qint64 ServerProcess::statusBytes(const QByteArray &field) const
{
    // processId() is 0 when nothing runs; /proc/0/status does not exist, so the answer is then -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool ServerProcess::resetPeakMemory() const
{
    QFile peak(QStringLiteral("/proc/%1/clear_refs").arg(processId()));
    // Writing "5" to clear_refs is the kernel's request to reset the peak resident size; the write
    // must take exactly one byte.
    return peak.open(QIODevice::WriteOnly) && peak.write("5") == 1;
}

QString ServerProcess::logText() const
{
    QFile file(QDir(m_programFolder).filePath(ProgramName + QStringLiteral(".LOG")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

void ServerProcess::letStatementsRunLong() const
{
    setIni(QStringLiteral("Limits"), QStringLiteral("StatementTimeout"), QStringLiteral("600000"));
}

void ServerProcess::useTheUsualWriteTurn() const
{
    setIni(QStringLiteral("Limits"), QStringLiteral("WriteTurnTimeout"),
           QString::number(db::clientpolicy::TurnMilliseconds));
}

void ServerProcess::setIni(const QString &section, const QString &key, const QString &value) const
{
    // Each call opens and rewrites the file, so values set by earlier calls stay.
    IniFile(iniPath()).write(section, key, value);
}

void ServerProcess::hashPasswordsQuickly(bool quick)
{
    // Starts from the current settings, so variables set by setEnvironment() survive this change
    // and the other way round.
    QProcessEnvironment environment = programEnvironment();
    if (quick)
        environment.insert(QString::fromLatin1(QuickPasswordHashesVariable), QStringLiteral("1"));
    else
        environment.remove(QString::fromLatin1(QuickPasswordHashesVariable));
    m_process.setProcessEnvironment(environment);
}

void ServerProcess::setEnvironment(const QString &name, const QString &value)
{
    QProcessEnvironment environment = programEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

QProcessEnvironment ServerProcess::programEnvironment() const
{
    const QProcessEnvironment set = m_process.processEnvironment();
    // QProcess reports an empty environment until one is set, meaning the child inherits the
    // parent's, so the system environment is the base.
    return set.isEmpty() ? QProcessEnvironment::systemEnvironment() : set;
}

QString ServerProcess::errorOutput()
{
    // QProcess hands out each byte of output only once, so m_stderr keeps everything read so far;
    // before the first start the process is not open and only earlier text is returned.
    if (m_process.isOpen())
        m_stderr += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_stderr);
}

void ServerProcess::choosePorts()
{
    // Both ports are taken while the second is chosen, so they differ.
    const auto tcp = RemoteSocket::listenOn(QStringLiteral("127.0.0.1"), 0);
    // Both listeners are alive together, so the system cannot give the same port twice.
    const auto http = RemoteSocket::listenOn(QStringLiteral("127.0.0.1"), 0);
    m_tcpPort = RemoteSocket::localPort(tcp);
    m_httpPort = RemoteSocket::localPort(http);
    setIni(QStringLiteral("Port"), QStringLiteral("TCP"), QString::number(m_tcpPort));
    setIni(QStringLiteral("Port"), QStringLiteral("HTTP"), QString::number(m_httpPort));
}

bool ServerProcess::start()
{
    return startUntil(QStringLiteral(" serves TCP port "));
}

bool ServerProcess::startUntil(const QString &text)
{
    // Tests run side by side: another server may take a chosen port before this one binds it.
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        // Drains any leftover output first, so earlierBytes marks where this attempt's output
        // begins.
        errorOutput();
        const qsizetype earlierBytes = m_stderr.size();
        if (startOnceUntil(text))
            return true;
        // Only this attempt's bytes are searched, so an earlier failure's message cannot trigger a
        // retry.
        const bool portTaken = m_stderr.mid(earlierBytes).contains("Address already in use");
        if (attempt == Attempts || !portTaken)
            return false;
        // The failed attempt's output is dropped, so the next attempt's search starts from the
        // same place.
        m_stderr.truncate(earlierBytes);
        choosePorts();
    }
}

bool ServerProcess::startOnceUntil(const QString &text)
{
    // Only this run's output counts: an earlier run's text must not pass for this one's.
    const qsizetype earlierOutput = QString::fromLocal8Bit(m_stderr).size();
    // Clears arguments that runToEnd() may have set for an earlier run.
    m_process.setArguments({});
    m_process.start();
    if (!m_process.waitForStarted(WaitMs))
        return false;
    return waitForOutput(text, earlierOutput);
}

bool ServerProcess::waitForOutput(const QString &text, qsizetype from)
{
    const QDeadlineTimer deadline(WaitMs);
    while (!deadline.hasExpired()) {
        // Each pass drains standard error and searches it. A process that has ended gets one last
        // search after the final read, and otherwise the loop blocks at most 100 ms for new data.
        if (errorOutput().indexOf(text, from) >= 0)
            return true;
        if (m_process.state() == QProcess::NotRunning)
            return errorOutput().indexOf(text, from) >= 0;
        m_process.waitForReadyRead(100);
    }
    // The process is left running; callers decide whether to stop it.
    reportThreads("it never wrote \"" + text.toStdString() + '"');
    return false;
}

bool ServerProcess::waitForEnd()
{
    // A program seen to end already is not waited for again (that answers false).
    if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(WaitMs))
        return true;
    // kill() sends SIGKILL, and the second wait makes sure the state is NotRunning before
    // returning, so a later start does not find it still running.
    reportThreads("it did not end");
    m_process.kill();
    m_process.waitForFinished(WaitMs);
    return false;
}

void ServerProcess::reportThreads(const std::string &why) const
{
    // The task folder has one entry per thread id.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(processId());
    QString report;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        report += ThreadLine(tasks + QLatin1Char('/') + task) + QLatin1Char('\n');
    const QString debugger = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (!debugger.isEmpty()) {
        QProcess stacks;
        stacks.setProcessChannelMode(QProcess::MergedChannels);
        // gdb attaches to the process, runs the one command in batch mode and exits; merged
        // channels put its errors into the report too.
        stacks.start(debugger, {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(processId()),
                                QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
        if (stacks.waitForFinished(WaitMs))
            report += QString::fromLocal8Bit(stacks.readAll());
    }
    std::fprintf(stderr, "The server was given up on, %s. Its threads:\n%s\n", why.c_str(), qPrintable(report));
}

int ServerProcess::runToEnd(const QStringList &arguments, const QByteArray &input)
{
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(WaitMs))
        return -1;
    // Closing the write channel after the input lets the program see the end of its standard
    // input.
    m_process.write(input);
    m_process.closeWriteChannel();
    return waitForExit();
}

int ServerProcess::waitForExit()
{
    const bool ended = waitForEnd();
    errorOutput();
    // A crash or a kill gives -1, since QProcess's exit code means nothing then.
    return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int ServerProcess::stop(int signal)
{
    // Answers the code of the last run without sending anything.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitCode();
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    return waitForExit();
}

RemoteEndpoint ServerProcess::endpoint(RemoteTransport transport) const
{
    // Every transport other than Tcp gets the HTTP port.
    return {transport, QStringLiteral("127.0.0.1"), transport == RemoteTransport::Tcp ? m_tcpPort : m_httpPort, {}};
}

std::unique_ptr<RemoteConnection> ServerProcess::connect(RemoteTransport transport) const
{
    auto connection = std::make_unique<RemoteConnection>();
    connection->open(endpoint(transport));
    return connection;
}
