#include "HostConsole.h"

#include "toolkit/SessionFrame.h"
#include "Transcript.h"

#include <QSocketNotifier>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kvx {
namespace {

constexpr int InputFd = STDIN_FILENO;
constexpr int OutputFd = STDOUT_FILENO;
// A command as long as a frame holds, and a carriage return; the rest of a longer line is
// skipped as it comes instead of being kept whole.
constexpr qsizetype LineLimit = qsizetype(MaxFrameBody) + 1;
// A screen expands a tab into blanks, which would run the fields of an entry together.
constexpr QStringView FieldSeparator = u" | ";

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Gives `fd` to /dev/null when it is closed; whether it was open.
bool holdOpen(int fd)
{
    if (isOpen(fd))
        return true;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return false;
}

bool isBlank(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar ch) { return ch == u' '; });
}

} // namespace

HostConsole::HostConsole(const QString& officeId, QObject* parent) : QObject(parent), m_host(officeId) {}

HostConsole::~HostConsole() = default;

QString HostConsole::banner(const QString& officeId)
{
    return QStringLiteral("KVX-HOST CONSOLE - OFFICE ") + officeId;
}

bool HostConsole::setLogFile(const QString& path) { return m_host.openLog(path, m_error); }

QString HostConsole::closedStreams()
{
    const bool input = holdOpen(InputFd);
    const bool output = holdOpen(OutputFd);
    holdOpen(STDERR_FILENO);
    if (input && output)
        return {};
    return QStringLiteral("the console reads commands from standard input and answers on standard output, but %1 "
                          "closed.")
        .arg(!input && !output ? QStringLiteral("both are")
             : !input          ? QStringLiteral("standard input is")
                               : QStringLiteral("standard output is"));
}

bool HostConsole::start()
{
    // A reader that went away shows as a failed write, told and ended on, not as a signal
    // that kills the console silently.
    std::signal(SIGPIPE, SIG_IGN);
    if (!print(banner(m_host.officeId()) + QStringLiteral("\n\n") + CommandPrompt)) {
        m_error = QStringLiteral("cannot write to standard output: %1").arg(systemError(errno));
        return false;
    }
    // Each activation reads once: input the notifier reported does not block, and standard
    // input is left blocking, since its file may be shared with the shell that started us.
    m_input = new QSocketNotifier(InputFd, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &HostConsole::readInput);
    return true;
}

void HostConsole::finish()
{
    if (m_input)
        m_input->setEnabled(false);
    print(QStringLiteral("\n"));   // the shell's prompt starts on a line of its own
    m_outputClosed = true;
}

void HostConsole::readInput()
{
    char buffer[16 * 1024];
    const ssize_t count = ::read(InputFd, buffer, sizeof buffer);
    if (count > 0)
        return take(QByteArrayView(buffer, count));
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // A terminal that hangs up reads as EIO: as much the end of the input as EOF is.
    if (count < 0 && errno != EIO) {
        tell(QStringLiteral("cannot read standard input: %1").arg(systemError(errno)));
        return stop(1);
    }
    endOfInput();
}

void HostConsole::take(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !m_ended) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        if (!m_overlong)
            m_line += part;
        if (m_line.size() > LineLimit) {
            m_overlong = true;
            m_line.clear();
        }
        if (end < 0)
            return;
        bytes = bytes.sliced(end + 1);
        if (std::exchange(m_overlong, false))
            refuse(QStringLiteral("The command is longer than %1 bytes").arg(MaxFrameBody));
        else
            runLine(std::exchange(m_line, {}));
    }
}

// A last line without its line feed is run all the same: nothing typed is lost.
void HostConsole::endOfInput()
{
    if (m_overlong)
        refuse(QStringLiteral("The command is longer than %1 bytes").arg(MaxFrameBody));
    else if (!m_line.isEmpty())
        runLine(std::exchange(m_line, {}));
    stop(0);
}

void HostConsole::runLine(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString command = utf8.decode(line);
    if (utf8.hasError())
        return refuse(QStringLiteral("The command is not valid UTF-8"));
    if (isBlank(command)) {
        print(CommandPrompt);
        return;
    }
    if (const std::optional<QString> refusal = commandRefusal(command))
        return refuse(*refusal);

    QString logProblem;
    const HostReply reply = m_host.answer(command, logProblem);
    if (!logProblem.isEmpty())
        tell(logProblem);
    QString text;
    for (const QString& answerLine : reply.answer.split(u'\n'))
        text += answerLineShown(answerLine, FieldSeparator) + u'\n';
    print(text + u'\n' + CommandPrompt);
}

void HostConsole::refuse(const QString& reason)
{
    print(noticeLines(reason + QStringLiteral("; nothing was run.")).join(u'\n') + u'\n' + CommandPrompt);
}

void HostConsole::stop(int exitCode)
{
    if (m_ended)
        return;
    m_ended = true;
    m_input->setEnabled(false);
    Q_EMIT ended(exitCode);
}

bool HostConsole::print(const QString& text)
{
    if (m_outputClosed)
        return false;
    const QByteArray bytes = text.toUtf8();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(OutputFd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            if (m_input)   // once started; a banner that cannot be written is start()'s to tell
                outputFailed(error);
            errno = error;
            return false;
        }
        written += count;
    }
    return true;
}

void HostConsole::outputFailed(int error)
{
    m_outputClosed = true;
    // A terminal that hung up writes as EIO: it went away, as SIGHUP says, and nobody is
    // left to tell. Any other reader that went away (EPIPE) is told and ends it with 1.
    if (error == EIO)
        return stop(0);
    tell(QStringLiteral("cannot write to standard output: %1").arg(systemError(error)));
    stop(1);
}

void HostConsole::tell(const QString& text) const
{
    const QByteArray line = (QStringLiteral("kvx-host: ") + text + u'\n').toUtf8();
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
}

} // namespace kvx
