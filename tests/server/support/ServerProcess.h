#pragma once

#include "platform/remote/RemoteConnection.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

#include <memory>
#include <ostream>
#include <string>

// A real DravenorSvr in a folder of its own: the program file linked (or copied) there so that
// it finds its ini file beside itself, a fresh database as the set-up makes it (a copy of
// DatabaseTemplate.h's: the user "Admin" with AdminPassword in the group "Administrators
// الإدارة"), and an ini file that names the database and two free loopback ports. It hashes new
// passwords at the lowest cost unless a test asks for the real one (PasswordHash.h).
class ServerProcess
{
public:
    static inline const QString AdminPassword = QStringLiteral("Admin's pass");
    // The write turn's bound of a test's server. Tests save their fixtures through it; on a loaded
    // machine, or under the sanitizer, a save can pass the turn's usual 200 ms without any fault.
    static constexpr int WriteTurnMilliseconds = 5000;

    // The session the program runs in. A test's server runs in the test's: a kernel that
    // schedules each session as one group can leave a session of its own without a processor
    // for minutes beside busy processes (a 6.18 kernel gave a stopping server's runnable threads
    // no processor time for three minutes beside three spinning processes per processor). A
    // bench that compares the server with PostgreSQL gives it one of its own, as pg_ctl gives
    // its peer and as the system gives a server it starts on the laboratory's machine.
    enum class Session { TheCallers, OfItsOwn };

    // Prepares the folder with the program, the database and a complete ini file.
    explicit ServerProcess(Session session = Session::TheCallers);
    ~ServerProcess();

    QString folder() const { return m_folder.path(); }
    // The folder of the program file, its ini file and its log: folder() unless runFrom() named another.
    QString programFolder() const { return m_programFolder; }
    // From the next start, runs the program file that the caller placed in the folder (a small
    // disk's, SmallDisk::showFile), with the ini file moved beside it.
    void runFrom(const QString &folder);
    // The program file that every server's folder links or copies.
    static QString programSource();
    QString iniPath() const;
    QString databasePath() const;
    QString logText() const;

    // Whether the program's next start hashes new passwords at the lowest cost (the default) or
    // at the cost every real server uses.
    void hashPasswordsQuickly(bool quick);

    // Sets a variable of the environment that the program starts with (TMPDIR, ...).
    void setEnvironment(const QString &name, const QString &value);

    // Sets one ini value in the program's own ini format.
    void setIni(const QString &section, const QString &key, const QString &value) const;
    // Gives each statement ten minutes: for a test whose subject is not a statement's bound of time,
    // since a busy machine or the sanitizers take longer than its 5 s to build large answers.
    void letStatementsRunLong() const;
    // Holds calls to the write turn's usual bound instead of WriteTurnMilliseconds: for a test
    // whose subject is that bound.
    void useTheUsualWriteTurn() const;

    // Starts the program and waits (at most three minutes) until it serves; when a chosen port was taken
    // meanwhile, it chooses others and starts again. Answers false when it ended or never became
    // ready; exitCode() then tells how it ended.
    bool start();
    // Starts without arguments and waits (at most three minutes) until the program writes the text to
    // standard error, choosing other ports as start() does; answers false when it ended first or
    // never wrote it.
    bool startUntil(const QString &text);
    // Starts with the arguments and the standard input and waits (at most three minutes) for the program
    // to end by itself; answers its exit code, or -1 when it had to be killed.
    int runToEnd(const QStringList &arguments = {}, const QByteArray &input = {});
    // Sends the signal and waits (at most three minutes) for the end; answers the exit code, -1 when killed.
    int stop(int signal = SIGTERM);
    // Waits (at most three minutes) for the program to end by itself; answers the exit code, -1 when it
    // had to be killed.
    int waitForExit();
    // Waits (at most three minutes) until the running program has written the text to standard error;
    // false when it ended first or never wrote it.
    bool waitUntil(const QString &text) { return waitForOutput(text, 0); }
    int exitCode() const { return m_process.exitCode(); }
    // Everything the program wrote to standard error so far.
    QString errorOutput();

    // The running program's process id, for signals such as SIGSTOP.
    qint64 processId() const { return m_process.processId(); }
    // A figure of the running program's /proc status in bytes ("VmRSS:", "VmHWM:"); -1 when it
    // cannot be read.
    qint64 statusBytes(const QByteArray &field) const;
    // Counts the peak of its resident memory (VmHWM) anew from now; false when the system
    // does not let it.
    bool resetPeakMemory() const;

    quint16 tcpPort() const { return m_tcpPort; }
    quint16 httpPort() const { return m_httpPort; }
    RemoteEndpoint endpoint(RemoteTransport transport) const;
    // A new connection to the running program.
    std::unique_ptr<RemoteConnection> connect(RemoteTransport transport) const;

private:
    QProcessEnvironment programEnvironment() const;
    void choosePorts();
    bool startOnceUntil(const QString &text);
    bool waitForEnd();
    // Writes to standard error what each of the running program's threads is doing (its stack
    // where the machine has gdb), for a test that gives up waiting on it.
    void reportThreads(const std::string &why) const;
    // Waits for the text in the output from the position on.
    bool waitForOutput(const QString &text, qsizetype from);

    QTemporaryDir m_folder;
    QString m_programFolder;
    QProcess m_process;
    QByteArray m_stderr;
    quint16 m_tcpPort = 0;
    quint16 m_httpPort = 0;
};

inline void PrintTo(RemoteTransport transport, std::ostream *os)
{
    *os << (transport == RemoteTransport::Tcp ? "TCP" : "HTTP");
}

// A loopback port on which nothing listened a moment ago.
quint16 FreeLoopbackPort();
