// Every command the documents show is one the session answers as they say. A command in
// backticks, alone on a line of a code block or behind a "> " prompt there is answered
// without a refusal, unless the same line shows the answer it gets (`INVALID FORMAT - …`,
// `NO FARE: …`), which the answer must then begin with; a fare display in a code block is
// exactly the session's answer to the command shown last before it.
#include "HostFixture.h"
#include "HostLogic.h"
#include "TestEnvironment.h"
#include "toolkit/HostSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kvx;

namespace {

struct Example {
    QString place;     // file:line
    QString command;
    QString answer;    // what the document shows the answer as, or how it begins
    bool whole = false;   // the answer is the whole display, not its beginning
};

// In either case: the session reads letters as capitals.
const QRegularExpression CommandForm(QStringLiteral("^(FQI|DAC|JD\\*OFFICE)"), QRegularExpression::CaseInsensitiveOption);
const QStringList RefusalForms{InvalidFormatAnswer, QStringLiteral("NO FARE")};

// A command, not a prefix named in the text (`FQI`), a template (`DAC{text}`) or a command
// shortened with an ellipsis.
bool isCommand(const QString& text)
{
    return CommandForm.match(text).hasMatch() && text.size() > 3 && !text.contains(u'{')
        && !text.contains(u'…');
}

QList<Example> examplesIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{path, {}, {}, false}};
    const QString name = QDir(QStringLiteral(KVX_SOURCE_DIR)).relativeFilePath(path);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));

    QList<Example> examples;
    qsizetype display = -1;   // the example whose fare display the block shows
    bool inBlock = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const QString place = QStringLiteral("%1:%2").arg(name).arg(i + 1);
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            inBlock = !inBlock;
            display = -1;
            continue;
        }
        if (inBlock) {
            if (display >= 0) {
                examples[display].answer += u'\n' + line;
            } else if (line.startsWith(QLatin1String("INFORMATIVE PRICING")) && !examples.isEmpty()) {
                display = examples.size() - 1;
                examples[display] = {place, examples[display].command, line, true};
            } else if (line.startsWith(QLatin1String("> ")) ? isCommand(line.mid(2)) : isCommand(line) && !line.contains(u' ')) {
                examples.append({place, line.startsWith(QLatin1String("> ")) ? line.mid(2) : line, {}, false});
            }
            continue;
        }
        QStringList commands;
        QString answer;
        for (const QRegularExpressionMatch& match : span.globalMatch(line)) {
            const QString text = match.captured(1);
            if (isCommand(text))
                commands << text;
            else if (std::any_of(RefusalForms.begin(), RefusalForms.end(), [&](const QString& f) { return text.startsWith(f); }))
                answer = text.endsWith(u'…') ? text.chopped(1) : text;
        }
        for (const QString& command : std::as_const(commands))
            examples.append({place, command, answer, false});
    }
    return examples;
}

} // namespace

class TestDocExamples : public QObject {
    Q_OBJECT
    std::unique_ptr<test::HostFixture> m_host;

private Q_SLOTS:
    void initTestCase() { m_host = std::make_unique<test::HostFixture>(); }
    void cleanupTestCase() { m_host.reset(); }

    void commandsAreAnsweredAsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("whole");
        const QDir source(QStringLiteral(KVX_SOURCE_DIR));
        QStringList files{source.filePath(QStringLiteral("README.md"))};
        for (const QFileInfo& doc : QDir(source.filePath(QStringLiteral("docs"))).entryInfoList({"*.md"}, QDir::Files))
            files << doc.filePath();
        int found = 0;
        for (const QString& file : std::as_const(files)) {
            for (const Example& example : examplesIn(file)) {
                QTest::addRow("%s %s", qPrintable(example.place), qPrintable(example.command))
                    << example.command << example.answer << example.whole;
                ++found;
            }
        }
        if (found == 0)
            QTest::newRow("no command found in the documents") << QString() << QString() << false;
    }
    void commandsAreAnsweredAsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(bool, whole);
        QVERIFY(!command.isEmpty());
        const QString given = HostSession::Create()->SendCommand(command);
        if (whole) {
            QCOMPARE(given, answer);
        } else if (!answer.isEmpty()) {
            QVERIFY2(given.startsWith(answer), qPrintable(given));
        } else {
            for (const QString& refusal : RefusalForms)
                QVERIFY2(!given.startsWith(refusal), qPrintable(given));
        }
    }
};

KVX_TEST_MAIN(TestDocExamples)
#include "tst_docexamples.moc"
