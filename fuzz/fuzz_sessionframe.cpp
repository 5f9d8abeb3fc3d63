// The session framing as both ends read it. The first byte says how the rest of the
// stream is cut into reads; the frames handed out must be the ones sent, byte for byte and
// in order, whatever the cuts, and a refused frame must really be over the cap or not UTF-8.
#include "FuzzInput.h"
#include "toolkit/SessionFrame.h"

#include <QStringList>
#include <QtEndian>

using namespace kvx;
using fuzz::require;

namespace {

struct Decoded {
    QStringList frames;
    FrameDecoder::Error error = FrameDecoder::Error::None;
    bool pending = false;
};

Decoded decode(QByteArrayView stream, qsizetype readSize)
{
    FrameDecoder decoder;
    Decoded out;
    for (qsizetype at = 0; at < stream.size(); at += readSize) {
        decoder.feed(stream.sliced(at, std::min(readSize, stream.size() - at)));
        // Taking frames between reads, as the server does, must not change what comes out.
        if (readSize % 2 == 1) {
            while (std::optional<QString> frame = decoder.takeFrame())
                out.frames.append(*frame);
        }
    }
    while (std::optional<QString> frame = decoder.takeFrame())
        out.frames.append(*frame);
    out.pending = decoder.hasPendingData();
    out.error = decoder.error();
    require(out.error != FrameDecoder::Error::None || decoder.errorString().isEmpty(), "no error, no error text");
    require(out.error == FrameDecoder::Error::None || !decoder.errorString().isEmpty(), "an error has a text");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const qsizetype readSize = data[0] == 0xFF ? std::max<qsizetype>(stream.size(), 1) : data[0] % 64 + 1;

    const Decoded cut = decode(stream, readSize);
    const Decoded whole = decode(stream, std::max<qsizetype>(stream.size(), 1));
    require(cut.frames == whole.frames && cut.error == whole.error, "the cuts between reads change nothing");

    // Each frame, encoded again, is exactly the next piece of the stream.
    qsizetype offset = 0;
    for (const QString& frame : whole.frames) {
        const std::optional<QByteArray> encoded = encodeFrame(frame);
        require(encoded.has_value(), "a decoded frame fits the cap");
        require(QByteArrayView(stream).sliced(offset).startsWith(*encoded), "a frame comes out as it was sent",
                frame.left(80));
        offset += encoded->size();
    }

    // What follows the last frame explains why decoding stopped there.
    const QByteArrayView rest = QByteArrayView(stream).sliced(offset);
    const quint32 length = rest.size() >= FrameHeaderSize ? qFromBigEndian<quint32>(rest.data()) : 0;
    const qsizetype available = rest.size() - FrameHeaderSize;
    switch (whole.error) {
    case FrameDecoder::Error::None:
        require(rest.size() < FrameHeaderSize || (length <= MaxFrameBody && available < qsizetype(length)),
                "without an error only an unfinished frame is left");
        require(cut.pending == !rest.isEmpty(), "pending data means part of a frame arrived");
        break;
    case FrameDecoder::Error::Oversized:
        require(rest.size() >= FrameHeaderSize && length > MaxFrameBody, "only a length over the cap is oversized");
        break;
    case FrameDecoder::Error::InvalidUtf8: {
        require(rest.size() >= FrameHeaderSize && length <= MaxFrameBody && available >= qsizetype(length),
                "a body is judged only once it has all arrived");
        const QByteArray body = rest.sliced(FrameHeaderSize, length).toByteArray();
        require(QString::fromUtf8(body).toUtf8() != body, "only a body that is not UTF-8 is refused");
        break;
    }
    }
    return 0;
}
