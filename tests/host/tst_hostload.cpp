#include "AirportDirectory.h"
#include "toolkit/ErrorReporter.h"
#include "HostFixture.h"
#include "HostLogic.h"
#include "toolkit/HostSession.h"
#include "RawClient.h"
#include "toolkit/SessionPaths.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace kvx;

namespace {

constexpr int ClientCount = 50;
constexpr int RequestsPerClient = 200;
constexpr int Burst = 20;
static_assert(RequestsPerClient % Burst == 0);
// Guards against a hang, far above what the run needs even under the sanitizers on a
// busy machine: the wait for one answer, and for the whole run.
const int WaitMs = kvx::test::scaled(60000);
const int GuardMs = kvx::test::scaled(200000);
const QString Office = QStringLiteral("OSLKV0100");

// The first airports of the directory, one origin per client.
const QStringList& origins()
{
    static const QStringList codes = [] {
        QStringList found;
        for (int n = 0; found.size() < ClientCount && n < 26 * 26 * 26; ++n) {
            const QString code = QString(QChar(u'A' + n / 676)) + QChar(u'A' + n / 26 % 26) + QChar(u'A' + n % 26);
            if (AirportDirectory::builtIn().find(code))
                found.append(code);
        }
        return found;
    }();
    return codes;
}

// Each client flies from an origin of its own and each of its requests on a date of its
// own, so an answer that went to the wrong client or request cannot match.
QString command(int client, int request)
{
    static const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG"};
    const QString origin = origins().value(client);
    const QString date = QStringLiteral("%1%2").arg(request % 28 + 1, 2, 10, QLatin1Char('0')).arg(Months[request / 28]);
    return QStringLiteral("FQI%1-LON/%2/ALH/CC").arg(origin, date);
}

// The commands and the answers they must get, worked out before the clients start: the
// clients only compare, so they leave the processor to the session.
struct Workload {
    std::vector<QStringList> commands;   // per client, in the order sent
    std::vector<QStringList> answers;
};

const Workload& workload()
{
    static const Workload work = [] {
        const HostLogic logic(Office);
        Workload w;
        for (int client = 0; client < ClientCount; ++client) {
            QStringList commands, answers;
            for (int request = 0; request < RequestsPerClient; ++request) {
                commands.append(command(client, request));
                answers.append(logic.answer(commands.last()).answer);
            }
            w.commands.push_back(commands);
            w.answers.push_back(answers);
        }
        return w;
    }();
    return work;
}

struct ClientRun {
    int answered = 0;
    QString fault;   // the first wrong or missing answer
};

// Half the clients go through HostSession, one command at a time as the window does;
// the other half write commands in bursts and then read the answers. The bursts are
// short so that no client waits for the whole queue.
void runClient(int client, const std::atomic<bool>& stop, ClientRun& run)
{
    const QStringList& commands = workload().commands[std::size_t(client)];
    const QStringList& answers = workload().answers[std::size_t(client)];
    const auto check = [&](int request, const std::optional<QString>& answer) {
        if (answer == answers[request]) {
            ++run.answered;
            return true;
        }
        run.fault = QStringLiteral("client %1, request %2 (%3): %4")
                        .arg(client).arg(request).arg(commands[request], answer ? answer->left(200) : QStringLiteral("no answer"));
        return false;
    };
    try {
        if (client % 2 == 0) {
            const std::unique_ptr<HostSession> session = HostSession::Create();
            for (int request = 0; request < RequestsPerClient && !stop; ++request) {
                if (!check(request, session->SendCommand(commands[request])))
                    return;
            }
        } else {
            test::RawClient raw(SessionPaths::sessionSocket(), WaitMs);
            for (int first = 0; first < RequestsPerClient && !stop; first += Burst) {
                QByteArray frames;
                for (int request = first; request < first + Burst; ++request)
                    frames += *encodeFrame(commands[request]);
                raw.send(frames);
                for (int request = first; request < first + Burst; ++request) {
                    if (!check(request, raw.readFrame()))
                        return;
                }
            }
        }
    } catch (const ComponentError& error) {
        run.fault = QStringLiteral("client %1: %2").arg(client).arg(error.description);
    } catch (const std::exception& error) {
        run.fault = QStringLiteral("client %1: %2").arg(client).arg(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

class TestHostLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsAreDistinctAndSoAreTheirAnswers()
    {
        QSet<QString> commands, answers;
        for (std::size_t client = 0; client < ClientCount; ++client) {
            for (int request = 0; request < RequestsPerClient; ++request) {
                commands.insert(workload().commands[client][request]);
                answers.insert(workload().answers[client][request]);
            }
        }
        QCOMPARE(commands.size(), ClientCount * RequestsPerClient);
        QCOMPARE(answers.size(), ClientCount * RequestsPerClient);
    }

    void everyClientGetsItsOwnAnswersInOrder()
    {
        (void)workload();
        test::HostFixture host(Office);
        HostSession::setTimeouts(WaitMs, WaitMs);
        std::atomic<bool> stop = false;
        std::vector<ClientRun> runs(ClientCount);
        std::vector<std::unique_ptr<QThread>> clients;
        for (int client = 0; client < ClientCount; ++client) {
            clients.emplace_back(QThread::create([&, client] { runClient(client, stop, runs[std::size_t(client)]); }));
            clients.back()->start();
        }

        const QDeadlineTimer guard(GuardMs);
        bool finished = true;
        for (const auto& thread : clients)
            finished = thread->wait(guard) && finished;
        if (!finished) {
            stop = true;
            for (const auto& thread : clients)
                thread->wait();
        }

        HostSession::setTimeouts(test::scaled(2000), test::scaled(10000));
        for (const ClientRun& run : runs)
            QVERIFY2(run.fault.isEmpty(), qPrintable(run.fault));
        QVERIFY2(finished, "the clients did not finish within the guard");
        for (const ClientRun& run : runs)
            QCOMPARE(run.answered, RequestsPerClient);

        // The session saw every request once.
        QStringList sent;
        for (const QStringList& commands : workload().commands)
            sent += commands;
        QStringList received = host.commands();
        sent.sort();
        received.sort();
        QCOMPARE(received, sent);
    }
};

KVX_TEST_MAIN(TestHostLoad)
#include "tst_hostload.moc"
