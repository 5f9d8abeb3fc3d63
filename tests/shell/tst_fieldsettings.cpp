#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include "Timeouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <condition_variable>
#include <optional>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

using test::FieldStore;

// Asked of QSettings once, before any test puts something at the path that would hold it up.
QString storeFile()
{
    static const QString file = FieldStore::file();
    return file;
}

void writeStore(const QList<std::pair<QString, QString>>& values)
{
    FieldStore store;
    for (const auto& [key, value] : values)
        store.setValue(key, value);
}

bool writeRawStore(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(storeFile()).path());
    QFile file(storeFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Bytes of every value, lines and brackets among them, the same on every run.
QByteArray junk(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}


mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What stands at a path, as far as a test can tell it apart: kind, mode, owner and bytes.
QString fingerprint(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    QString print = QStringLiteral("mode %1 uid %2").arg(info.st_mode, 0, 8).arg(info.st_uid);
    if (S_ISLNK(info.st_mode))
        print += " -> " + QFile::symLinkTarget(path);
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        print += file.open(QIODevice::ReadOnly) ? " " + QString::fromLatin1(file.readAll().toHex()) : " unreadable";
    }
    return print;
}

// Watches a named pipe while a start runs: if a reader is still stuck opening it after the
// wait, it is set free (the pipe opened for writing and closed), so that the test ends
// and tells instead of hanging.
class PipeWatch {
public:
    PipeWatch(const QString& path, int waitMs)
        : m_thread([this, native = QFile::encodeName(path), waitMs] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_cancelled; }))
                  return;
              const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) {
                  readerWasStuck = true;
                  ::close(fd);
              }
          })
    {
    }
    ~PipeWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

    bool readerWasStuck = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_cancelled = false;
    std::thread m_thread;
};

} // namespace

class TestFieldSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FieldStore::remove();
    }
    // A named pipe left at the store's path would hold up QSettings in the next init().
    void cleanup()
    {
        QFile::remove(storeFile());
        ::chmod(QFile::encodeName(QFileInfo(storeFile()).path()).constData(), 0755);
    }

    // What an agent typed comes back at the next start exactly as typing left it: texts,
    // open columns, colours, bold, width, and the same request in the pricing input.
    void nextStartShowsTheTypedRequest()
    {
        QStringList typed;
        PricingRequest request;
        {
            FormFixture fx(FormFixture::Store::Kept);
            QVERIFY(fx.load());
            QVERIFY(fx.typeFields(test::ThreeLegs));
            // Only typing makes the discount bold; assigning its text does not.
            typed = test::boxStates(fx.form()).replaceInStrings(QRegularExpression("^(cboDisc.edit .*) bold$"), "\\1");
            request = fx.request();
            QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
            QVERIFY(fx.desktop.boxes.isEmpty());
            QVERIFY(fx->isUnloaded());
            QCOMPARE(fx.host.entries().last().value("kind").toString(), QStringLiteral("pricing"));
        }
        FormFixture next(FormFixture::Store::Kept);
        QVERIFY(next.load());
        QCOMPARE(test::boxStates(next.form()), typed);
        QCOMPARE(next.request(), request);
        QVERIFY(next.host.entries().isEmpty());   // the point of sale came back: no office query
        QCOMPARE(next.focusedName(), QStringLiteral("txtDest(3)"));
        QVERIFY(next->CmdOK->isDefault());
    }

    // All 70 keys are written each time, so a shorter request leaves no trace of a longer
    // one, and each holds the text of its box as shown.
    void saveWritesEveryKey()
    {
        writeStore({{"Origin", "OSL"}, {"Dest0", "LON"}, {"Dest1", "FRA"}, {"Dest2", "PAR"}, {"Dest3", "AMS"},
                    {"Date0", "01SEP"}, {"Date1", "02SEP"}, {"Date2", "03SEP"}, {"Date3", "04SEP"}});
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QCOMPARE(fx->grid.txtDest[3]->text(), QStringLiteral("AMS"));
        fx->options.chkRedisplay->setChecked(true);
        QVERIFY(fx.fill({"txtDest(1)=", "txtDest(2)=", "txtDest(3)=", "txtDate(1)=", "txtDate(2)=",
                                            "txtDate(3)=", "txtTicket=CPH", "cboDisc=UP - Korvales incl public"}));
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());

        FieldStore store;
        QCOMPARE(store.childKeys().size(), 70);
        const QStringList nonEmpty = [&] {
            QStringList keys;
            for (const QString& key : store.childKeys())
                if (!store.value(key).toString().isEmpty())
                    keys.append(key + '=' + store.value(key).toString());
            keys.sort();
            return keys;
        }();
        QCOMPARE(nonEmpty, (QStringList{"Date0=01SEP", "Dest0=LON", "Discount=UP - Korvales incl public",
                                        "Origin=OSL", "Sales=OSL", "Ticket=CPH"}));
    }

    // Missing keys give empty boxes; a discount that is no list entry comes back as text.
    void partialStore()
    {
        writeStore({{"Origin", "OSL"}, {"Dest0", "LON"}, {"Date0", "01SEP"}, {"Discount", "CH*ZZ*IN"}});
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QCOMPARE(fx->options.cboDisc->currentText(), QStringLiteral("CH*ZZ*IN"));
        QCOMPARE(fx.request().discount, QStringLiteral("CH*ZZ*IN"));
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(1)"));
        QVERIFY(fx->CmdOK->isDefault());
        for (TextBox* box : fx->findChildren<TextBox*>()) {
            static const QStringList filled{"txtOrigin", "txtDest(0)", "txtDate(0)", "txtSales", "cboDisc.edit"};
            if (!filled.contains(box->objectName()))
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        }
    }

    // Values typing could never produce are restored as they stand, and OK refuses them.
    void oddValuesAreRestoredAsStored()
    {
        const QList<std::pair<QString, QString>> odd{
            {"Origin", "osl"},        {"Dest0", "LONDON"}, {"Date0", "1st of September"}, {"Air0", "l h"},
            {"Ind0", "%&"},           {"Class0", "first"}, {"Sales", "os"},               {"Ticket", "Copenhagen"},
            {"GlobalRouting0", "\u00e6\u00f8\u00e5"},      {"Discount", "a, b"},
        };
        writeStore(odd);
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        for (const auto& [key, value] : odd) {
            const QString name = key == "Discount" ? "cboDisc" : key == "Origin" || key == "Sales" || key == "Ticket"
                ? "txt" + key
                : "txt" + QString(key).replace(QRegularExpression("(\\d+)$"), "(\\1)");
            QCOMPARE(test::boxNamed(fx.form(), name)->text(), value);
        }
        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::PointOfSaleText);
    }

    // A damaged store never stops the start: what can be read is restored, the rest is
    // empty, and the next OK writes it anew.
    void damagedStoreIsReadAndMended_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("dest0");
        QTest::addColumn<bool>("tooLarge");   // not read: a message, empty fields

        QTest::newRow("binary garbage") << QByteArray("\0\x01\xff\xfe[[[=\n\x7f", 11) << "" << "" << false;
        QTest::newRow("unclosed group") << QByteArray("[Settings\nOrigin=OSL\n") << "OSL" << "" << false;
        QTest::newRow("garbage after values") << QByteArray("[Settings]\nOrigin=OSL\n\x01\xff junk\n[\n") << "OSL" << "" << false;
        QTest::newRow("value read as a list") << QByteArray("[Settings]\nDest0=LON, FRA\n") << "" << "LON, FRA" << false;
        QTest::newRow("unknown stored type") << QByteArray("[Settings]\nDest0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QRect)\n")
                                             << "" << "" << false;
        QTest::newRow("unterminated quote") << QByteArray("[Settings]\nOrigin=\"OSL\nDest0=LON\n")
                                            << "OSL\nDest0=LON\n" << "" << false;
        QTest::newRow("cut off mid-line") << QByteArray("[Settings]\nOrigin=OSL\nDest0=LO") << "OSL" << "LO" << false;
        QTest::newRow("5 MB of junk") << junk(5 << 20) << "" << "" << true;
        QTest::newRow("odd characters") << QString("[Settings]\nOrigin=\u00c5\u202e\U0001F600\t;#\nDest0=\\0\\x1\n").toUtf8()
                                        << QString("\u00c5\u202e\U0001F600") << QString(QChar(0)) + QChar(1) << false;
        QTest::newRow("a megabyte in one value") << "[Settings]\nDest0=" + QByteArray((1 << 20) - 64, 'X') + '\n' << ""
                                                 << QString(32767, 'X') << false;
        QTest::newRow("a byte over a megabyte") << "[Settings]\nOrigin=OSL\n" + QByteArray((1 << 20) - 21, '#') << "" << ""
                                                << true;
    }

    void damagedStoreIsReadAndMended()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, origin);
        QFETCH(QString, dest0);
        QFETCH(bool, tooLarge);
        QVERIFY(writeRawStore(bytes));
        {
            FormFixture fx(FormFixture::Store::Kept);
            QVERIFY(fx.load());
            QCOMPARE(fx.desktop.boxes.size(), tooLarge ? 1 : 0);
            if (tooLarge) {
                QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotRestoredText);
                QVERIFY2(fx.desktop.boxes.first().detail.contains(QStringLiteral("%1: the file is %2 bytes long, more than the "
                                                                                 "1048576 a store may hold; it is not read.")
                                                                      .arg(storeFile()).arg(bytes.size())),
                         qPrintable(fx.desktop.boxes.first().detail));
                fx.desktop.reset();
            }
            QCOMPARE(fx->grid.txtOrigin->text(), origin);
            QCOMPARE(fx->grid.txtDest[0]->text(), dest0);
            QVERIFY(fx.fill(test::OneLeg + QStringList{"txtDest(1)="}));
            fx->CmdOK_Click();
            QVERIFY(fx.desktop.boxes.isEmpty());
        }
        FieldStore store;
        QCOMPARE(store.value("Dest0").toString(), QStringLiteral("LON"));
        QCOMPARE(store.status(), QSettings::NoError);
    }

    // A store that cannot be written stops OK before anything is sent, with a message
    // naming the file; the window stays, or comes back, with the request. Root may write
    // into read-only files and folders, so the store is blocked by what stands at its
    // path instead: a folder where the file goes, or a file where its folder goes.
    void unwritableStoreStopsOk_data()
    {
        QTest::addColumn<bool>("folderAtFile");
        QTest::addColumn<bool>("keepImage");
        QTest::addColumn<QString>("reason");
        const QString folder = "the file is a folder, not a regular file; it is left alone.";
        QTest::newRow("folder at the file") << true << false << folder;
        QTest::newRow("file at the folder")
            << false << false << QFileInfo(storeFile()).path() + ", where its folder belongs, is a file.";
        QTest::newRow("folder at the file, Keep Image") << true << true << folder;
    }

    void unwritableStoreStopsOk()
    {
        QFETCH(bool, folderAtFile);
        QFETCH(bool, keepImage);
        QFETCH(QString, reason);
        const QString file = storeFile();
        if (folderAtFile) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile blocker(QFileInfo(file).path());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotRestoredText);
        QCOMPARE(fx.desktop.boxes.first().detail, file + ": " + reason);
        fx.desktop.reset();
        fx->options.chkRedisplay->setChecked(keepImage);
        QVERIFY(fx.fill(test::OneLeg));
        const QStringList before = test::boxStates(fx.form());
        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotSavedText);
        QCOMPARE(fx.desktop.boxes.first().detail.section('\n', 0, 0), file + ": " + reason);
        for (const QJsonObject& entry : fx.host.entries())
            QCOMPARE(entry.value("kind").toString(), QStringLiteral("profile"));
        QVERIFY(!fx->isUnloaded());
        QVERIFY(fx->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        QCOMPARE(QApplication::activeWindow(), &fx.form());
        QCOMPARE(test::boxStates(fx.form()), before);
    }
    // A store that is not a regular file of the agent's, in a folder of the agent's, is
    // neither read nor written: the window starts empty with a message naming the file and
    // the reason, OK says the request could not be saved and sends nothing, and what stands
    // there is left exactly as it was. A named pipe never holds up the start.
    void refusedStoreIsLeftAlone_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");   // %1: the store's folder, %2: the link's target
        QTest::newRow("named pipe") << "pipe" << "the file is a named pipe, not a regular file; it is left alone.";
        QTest::newRow("device node") << "device" << "the file is a character device, not a regular file; it is left alone.";
        QTest::newRow("link to a device node")
            << "link to device" << "the file is a link to %2, which is a character device, not a regular file; it is left alone.";
        QTest::newRow("link to another user's file")
            << "link to another's" << "the file is a link to %2, which belongs to another user (uid 65534); it is left alone.";
        QTest::newRow("another user's folder")
            << "another's folder" << "its folder %1 belongs to another user (uid 65534); it is left alone.";
        QTest::newRow("folder anyone may write into")
            << "open folder 0777" << "its folder %1 can be written by others (mode 0777); it is left alone.";
        QTest::newRow("folder its group may write into")
            << "open folder 0770" << "its folder %1 can be written by others (mode 0770); it is left alone.";
        QTest::newRow("shared folder with the sticky bit")
            << "open folder 1777" << "its folder %1 can be written by others (mode 1777); it is left alone.";
        QTest::newRow("another user's link to the agent's file")
            << "link of another's" << "the file is a link that belongs to another user (uid 65534); it is left alone.";
        QTest::newRow("link to nothing") << "dangling link" << "the file is a link to %2, which does not exist; it is left alone.";
        // Whoever may change a folder on the way could point the save at any file of the
        // agent's (%3: the folder the link leads into).
        QTest::newRow("link into another user's folder")
            << "chain: target in another's folder"
            << "the file is a link to %2, which lies in %3, a folder of another user (uid 65534); it is left alone.";
        QTest::newRow("link into a folder anyone may write into")
            << "chain: target in an open folder"
            << "the file is a link to %2, which lies in %3, a folder others can write into (mode 1777); it is left alone.";
        QTest::newRow("link through another user's link")
            << "chain: through another's link"
            << "the file is a link to %3/hop, which is a link that belongs to another user (uid 65534); it is left alone.";
        QTest::newRow("store's folder behind another user's folder")
            << "chain: folder behind another's folder"
            << "the folder %3 on the way to it belongs to another user (uid 65534); it is left alone.";
    }
    void refusedStoreIsLeftAlone()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        const bool needsRoot = setup.contains("device") || setup.contains("another");
        if (needsRoot && ::getuid() != 0)
            QSKIP("device nodes and files of another user need root");
        const QString file = storeFile();
        const QString folder = QFileInfo(file).path();
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target");
        const QByteArray others = QFile::encodeName(elsewhere.path());
        if (setup.startsWith("chain")) {
            QVERIFY(writeRawStore("[Settings]\nOrigin=OSL\nDest0=LON\n"));
            QVERIFY(QFile::rename(file, target) && QFile::link(target, file));
        }
        if (setup == "chain: target in another's folder" || setup == "chain: folder behind another's folder")
            QCOMPARE(::chown(others.constData(), 65534, 65534), 0);
        if (setup == "chain: target in an open folder")
            QCOMPARE(::chmod(others.constData(), 01777), 0);
        if (setup == "chain: through another's link") {
            const QString hop = elsewhere.filePath("hop");
            QVERIFY(QFile::remove(file) && QFile::link(hop, file) && QFile::link(target, hop));
            QCOMPARE(::lchown(QFile::encodeName(hop).constData(), 65534, 65534), 0);
        }
        if (setup == "chain: folder behind another's folder") {
            const QString inner = elsewhere.filePath("inner");
            QVERIFY(QFile::remove(file) && QFile::rename(target, file));
            QVERIFY(QDir().rename(folder, inner) && QFile::link(inner, folder));
        }
        const QByteArray native = QFile::encodeName(setup.startsWith("link") || setup == "dangling link" ? target : file);
        if (setup.contains("pipe"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        if (setup.contains("device"))
            QCOMPARE(::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);   // as /dev/null
        if (!setup.startsWith("chain") && (setup.contains("another") || setup.startsWith("open folder")))
            QVERIFY(writeRawStore("[Settings]\nOrigin=OSL\nDest0=LON\n"));
        if (setup == "link to another's") {
            QVERIFY(QFile::rename(file, target));
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        }
        if (setup == "another's folder")
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        if (setup.startsWith("open folder"))
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), setup.section(' ', 2).toUInt(nullptr, 8)), 0);
        if (setup == "link of another's") {
            QVERIFY(QFile::rename(file, target));
            QVERIFY(QFile::link(target, file));
            QCOMPARE(::lchown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        } else if ((setup.startsWith("link") || setup == "dangling link") && !setup.startsWith("chain")) {
            QVERIFY(QFile::link(target, file));
        }
        const QString before = fingerprint(file) + " | " + fingerprint(target) + " | " + fingerprint(folder);
        const QString detail =
            file + ": " + QString(reason).replace("%1", folder).replace("%2", target).replace("%3", elsewhere.path());

        {
            FormFixture fx(FormFixture::Store::Kept);
            std::optional<PipeWatch> watch;
            if (setup == "pipe")
                watch.emplace(file, test::scaled(5000));
            QVERIFY(fx.load());
            QVERIFY2(!watch || !watch->readerWasStuck, "the start was stuck opening the pipe");
            QCOMPARE(fx.desktop.boxes.size(), 1);
            QCOMPARE(fx.desktop.boxes.first().icon, Desktop::Icon::Exclamation);
            QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotRestoredText);
            QCOMPARE(fx.desktop.boxes.first().detail, detail);
            QVERIFY(fx->grid.txtOrigin->text().isEmpty());
            QCOMPARE(fx->options.txtSales->text(), QStringLiteral("OSL"));   // from the office, as on a first start

            fx.desktop.reset();
            QVERIFY(fx.fill(test::OneLeg));
            fx->CmdOK_Click();
            QCOMPARE(fx.desktop.boxes.size(), 1);
            QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotSavedText);
            QCOMPARE(fx.desktop.boxes.first().detail.section('\n', 0, 0), detail);
            QVERIFY(fx.host.entries(QStringLiteral("pricing")).isEmpty());
            QVERIFY(!fx->isUnloaded());
        }
        QCOMPARE(fingerprint(file) + " | " + fingerprint(target) + " | " + fingerprint(folder), before);
    }

    // A new store is for the agent alone (file 0600, folder 0700); a store that exists, or
    // is reached through a link to a file of the agent's, is written as always: it keeps its
    // mode, the link stays a link, and the next start restores the request through it.
    void savedStoreModes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("mode");   // of the file written to
        QTest::newRow("new store") << "none" << 0600;
        QTest::newRow("store of mode 0644") << "file" << 0644;
        QTest::newRow("link to the agent's own file") << "link" << 0640;
        QTest::newRow("link to a link to the agent's own file") << "two links" << 0640;
        // Values another user may have written are not restored, nor kept by the save,
        // which makes the file the agent's alone.
        QTest::newRow("store others may write to") << "shared" << 0666;
    }
    void savedStoreModes()
    {
        QFETCH(QString, setup);
        QFETCH(int, mode);
        const QString file = storeFile();
        QTemporaryDir elsewhere;
        const bool linked = setup.contains("link");
        const QString written = linked ? elsewhere.filePath("kvx.conf") : file;
        const bool shared = setup == "shared";
        if (setup != "none") {
            // A session another user may have chosen in a store others may write to.
            QVERIFY(writeRawStore(shared ? "[Settings]\nOrigin=BGO\nSession=tmux:planted\n" : "[Settings]\nOrigin=BGO\n"));
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        if (linked)
            QVERIFY(QFile::rename(file, written) && QFile::link(written, file));
        if (setup == "two links") {
            const QString hop = elsewhere.filePath("hop");
            QVERIFY(QFile::rename(file, hop) && QFile::link(hop, file));
        }
        {
            FormFixture fx(FormFixture::Store::Kept);
            QVERIFY(fx.load());
            if (shared) {
                QCOMPARE(fx.desktop.boxes.size(), 1);
                QCOMPARE(fx.desktop.boxes.first().detail,
                         file + ": the file can be written by others (mode 0666); it is not read, and the next save "
                                "writes it for you alone.");
                fx.desktop.reset();
            }
            QVERIFY(fx.desktop.boxes.isEmpty());
            QCOMPARE(fx->grid.txtOrigin->text(), setup == "none" || shared ? QString() : QStringLiteral("BGO"));
            QVERIFY(fx.fill(test::OneLeg));
            fx->CmdOK_Click();
            QVERIFY(fx.desktop.boxes.isEmpty());
            QCOMPARE(fx.host.entries(QStringLiteral("pricing")).size(), 1);
        }
        QCOMPARE(int(modeOf(written)), shared ? 0600 : mode);
        QVERIFY(!test::FieldStore().contains("Session"));   // nothing of a shared store is kept
        if (setup == "none")
            QCOMPARE(int(modeOf(QFileInfo(file).path())), 0700);
        QCOMPARE(QFileInfo(file).isSymLink(), linked);
        FormFixture next(FormFixture::Store::Kept);
        QVERIFY(next.load());
        QCOMPARE(next->grid.txtDest[0]->text(), QStringLiteral("LON"));
    }
};

KVX_TEST_MAIN(TestFieldSettings)
#include "tst_fieldsettings.moc"
