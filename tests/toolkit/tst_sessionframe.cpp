/*
 * Checks the framing of session text: a four-byte big-endian length followed by that many bytes of
 * UTF-8. The decoder tests feed byte chunks cut at awkward places into a FrameDecoder, look at its
 * error and pending state, then take frames until none is left. The encoder tests pass the output
 * of encodeFrame through the same decoder. Frames completed before an error can still be taken,
 * while nothing after the error is decoded.
 */
#include "toolkit/SessionFrame.h"
#include "TestEnvironment.h"

#include <QTest>
#include <QtEndian>

using namespace kvx;

namespace {

QByteArray header(quint32 length)
{
    // The bytes can start uninitialized because the conversion below writes all four of them.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Builds a frame independently of encodeFrame, so the decoder is not tested only against its own
// counterpart. JD*OFFICE has 9 bytes and becomes 00 00 00 09 plus the text, 13 bytes in total.
QByteArray frame(const QByteArray& body) { return header(quint32(body.size())) + body; }

} // namespace

class TestSessionFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesTheStream_data()
    {
        QTest::addColumn<QByteArrayList>("reads");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("pending");

        const int none = int(FrameDecoder::Error::None);
        const int oversized = int(FrameDecoder::Error::Oversized);
        const int utf8 = int(FrameDecoder::Error::InvalidUtf8);
        const QByteArray hello = frame("JD*OFFICE");
        const QByteArray big(MaxFrameBody, 'A');

        QTest::newRow("one frame in one read") << QByteArrayList{hello} << QStringList{"JD*OFFICE"} << none << false;
        QTest::newRow("split inside the header")
            << QByteArrayList{hello.left(2), hello.mid(2)} << QStringList{"JD*OFFICE"} << none << false;
        // The first read ends after the header and "JD*", the second brings "OFF" and the last
        // "ICE".
        QTest::newRow("split inside the body")
            << QByteArrayList{hello.left(7), hello.mid(7, 3), hello.mid(10)} << QStringList{"JD*OFFICE"} << none << false;
        QTest::newRow("two frames in one read")
            << QByteArrayList{hello + frame("DACOSLO")} << QStringList{"JD*OFFICE", "DACOSLO"} << none << false;
        // Six bytes of the second frame are its header and "DA". They stay pending after the first
        // frame is taken.
        QTest::newRow("a frame and the start of the next")
            << QByteArrayList{hello + frame("DACOSLO").left(6)} << QStringList{"JD*OFFICE"} << none << true;
        // A length of zero is a complete frame with empty text, not a sign that there is nothing
        // to read.
        QTest::newRow("empty frame") << QByteArrayList{frame("") + hello} << QStringList{"", "JD*OFFICE"} << none << false;
        // Six bytes cover the header, Z and C3, so the cut falls between the two bytes of ü.
        // Decoding has to wait for the whole body instead of converting each read by itself.
        QTest::newRow("multi-byte UTF-8 split between reads")
            << QByteArrayList{frame("Z\xC3\xBCrich \xE2\x9C\x88").left(6), frame("Z\xC3\xBCrich \xE2\x9C\x88").mid(6)}
            << QStringList{QStringLiteral("Zürich ✈")} << none << false;
        QTest::newRow("a body of exactly the cap") << QByteArrayList{frame(big)} << QStringList{QString::fromLatin1(big)} << none << false;
        // The header alone is enough to refuse: no body is awaited or buffered.
        QTest::newRow("length one above the cap") << QByteArrayList{header(MaxFrameBody + 1)} << QStringList{} << oversized << false;
        // The largest length the header can express. Held in a signed 32-bit number it would
        // become -1 and slip under the cap.
        QTest::newRow("length of 4 GiB") << QByteArrayList{header(0xFFFFFFFFu)} << QStringList{} << oversized << false;
        // The good frame can still be taken, but the two bytes after the refused header no longer
        // count as pending once it is gone.
        QTest::newRow("frames before an oversized length are kept")
            << QByteArrayList{hello, header(1u << 24) + "xx"} << QStringList{"JD*OFFICE"} << oversized << true;
        // C3 announces a second byte between 80 and BF, and 28 is not one.
        QTest::newRow("invalid byte") << QByteArrayList{frame("OK\xC3\x28")} << QStringList{} << utf8 << false;
        // E2 starts a sequence of three bytes, but the body ends after two. The length is known,
        // so this is an error and not a reason to wait.
        QTest::newRow("truncated sequence at the end") << QByteArrayList{frame("OK\xE2\x9C")} << QStringList{} << utf8 << false;
        QTest::newRow("overlong encoding of a slash") << QByteArrayList{frame("\xC0\xAF")} << QStringList{} << utf8 << false;
        QTest::newRow("encoded surrogate") << QByteArrayList{frame("\xED\xA0\x80")} << QStringList{} << utf8 << false;
        QTest::newRow("nothing after an error is decoded")
            << QByteArrayList{frame("\xFF"), hello} << QStringList{} << utf8 << false;
    }
    void decodesTheStream()
    {
        QFETCH(QByteArrayList, reads);
        QFETCH(QStringList, frames);
        QFETCH(int, error);
        QFETCH(bool, pending);

        FrameDecoder decoder;
        for (const QByteArray& read : reads)
            decoder.feed(read);
        QCOMPARE(int(decoder.error()), error);
        QCOMPARE(decoder.errorString().isEmpty(), error == int(FrameDecoder::Error::None));
        // Completed frames that nobody has taken yet count as pending data too, not just the bytes
        // of an unfinished one.
        QCOMPARE(decoder.hasPendingData(), !frames.isEmpty() || pending);
        QStringList decoded;
        // The loop ends on an empty optional, not on empty text, so an empty frame in the stream
        // does not stop it.
        while (const std::optional<QString> text = decoder.takeFrame())
            decoded.append(*text);
        QCOMPARE(decoded, frames);
        // With the frames gone, only an unfinished frame may remain pending, and after an error
        // not even that.
        QCOMPARE(decoder.hasPendingData(), pending && error == int(FrameDecoder::Error::None));
    }

    void oversizedErrorNamesTheLength()
    {
        FrameDecoder decoder;
        decoder.feed(header(70000));
        QVERIFY(decoder.errorString().contains("70000"));
        QVERIFY(decoder.errorString().contains("65536"));
    }

    void encodeRoundTripsThroughTheDecoder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("multi-line answer") << QStringLiteral("OFFICE PROFILE\nOFFICE ID: OSLKV0100");
        QTest::newRow("non-Latin") << QStringLiteral("Zürich ✈ 東京");
        // A UTF-8 converter may swallow a leading byte-order mark; here it is part of the text and
        // has to come back.
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFJD*OFFICE");
        QTest::newRow("at the cap") << QString(MaxFrameBody, u'X');
    }
    void encodeRoundTripsThroughTheDecoder()
    {
        QFETCH(QString, text);
        const std::optional<QByteArray> encoded = encodeFrame(text);
        QVERIFY(encoded);
        // The length in the header counts the body alone, without the header's own bytes.
        QCOMPARE(qFromBigEndian<quint32>(encoded->constData()), quint32(encoded->size() - FrameHeaderSize));
        FrameDecoder decoder;
        decoder.feed(*encoded);
        QCOMPARE(decoder.takeFrame(), std::optional<QString>(text));
        QVERIFY(!decoder.hasPendingData());
    }

    // With the cap at 65536, the first text is one byte too long. The second has 32769 characters
    // of two bytes each, 65538 bytes, although its character count is far below the cap.
    void encodeRefusesTextAboveTheCap()
    {
        QVERIFY(!encodeFrame(QString(MaxFrameBody + 1, u'X')));
        // The cap counts UTF-8 bytes, not characters.
        QVERIFY(!encodeFrame(QString(MaxFrameBody / 2 + 1, u'ü')));
    }
};

KVX_TEST_MAIN(TestSessionFrame)
#include "tst_sessionframe.moc"
