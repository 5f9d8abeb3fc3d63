#include "AirportDirectory.h"
#include "ErrorReporter.h"
#include "HostFixture.h"
#include "HostLogic.h"
#include "HostSession.h"
#include "RawClient.h"
#include "SessionPaths.h"
#include "TestEnvironment.h"

#include <QApplication>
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
// A guard against a hang, far above what the run needs even under the sanitizers.
constexpr int GuardMs = 280000;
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

struct ClientRun {
    int answered = 0;
    QString fault;   // the first wrong or missing answer
};

// Half the clients go through HostSession, one command at a time as the window does;
// the other half write commands in bursts and then read the answers. The bursts are
// short so that no client waits for the whole queue: its answer timeout stays far off.
void runClient(int client, const HostLogic& logic, const std::atomic<bool>& stop, ClientRun& run)
{
    const auto check = [&](int request, const std::optional<QString>& answer) {
        const QString expected = logic.answer(command(client, request)).answer;
        if (answer == expected) {
            ++run.answered;
            return true;
        }
        run.fault = QStringLiteral("client %1, request %2 (%3): %4")
                        .arg(client).arg(request).arg(command(client, request),
                                                      answer ? answer->left(200) : QStringLiteral("no answer"));
        return false;
    };
    try {
        if (client % 2 == 0) {
            const std::unique_ptr<HostSession> session = HostSession::Create();
            for (int request = 0; request < RequestsPerClient && !stop; ++request) {
                if (!check(request, session->SendCommand(command(client, request))))
                    return;
            }
        } else {
            test::RawClient raw(SessionPaths::sessionSocket());
            for (int first = 0; first < RequestsPerClient && !stop; first += Burst) {
                QByteArray frames;
                for (int request = first; request < first + Burst; ++request)
                    frames += *encodeFrame(command(client, request));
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
        const HostLogic logic(Office);
        QSet<QString> answers;
        for (int client = 0; client < ClientCount; ++client) {
            for (int request = 0; request < RequestsPerClient; ++request) {
                const HostReply reply = logic.answer(command(client, request));
                QVERIFY2(reply.error.isEmpty(), qPrintable(command(client, request) + ": " + reply.error));
                answers.insert(reply.answer);
            }
        }
        QCOMPARE(answers.size(), ClientCount * RequestsPerClient);
    }

    void everyClientGetsItsOwnAnswersInOrder()
    {
        test::HostFixture host(Office);
        const HostLogic logic(Office);
        std::atomic<bool> stop = false;
        std::vector<ClientRun> runs(ClientCount);
        std::vector<std::unique_ptr<QThread>> clients;
        for (int client = 0; client < ClientCount; ++client) {
            clients.emplace_back(QThread::create([&, client] { runClient(client, logic, stop, runs[std::size_t(client)]); }));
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

        for (const ClientRun& run : runs)
            QVERIFY2(run.fault.isEmpty(), qPrintable(run.fault));
        QVERIFY2(finished, "the clients did not finish within the guard");
        for (const ClientRun& run : runs)
            QCOMPARE(run.answered, RequestsPerClient);

        // The session saw every request once.
        QStringList sent;
        for (int client = 0; client < ClientCount; ++client) {
            for (int request = 0; request < RequestsPerClient; ++request)
                sent.append(command(client, request));
        }
        QStringList received = host.commands();
        sent.sort();
        received.sort();
        QCOMPARE(received, sent);
    }
};

KVX_TEST_MAIN(TestHostLoad)
#include "tst_hostload.moc"
