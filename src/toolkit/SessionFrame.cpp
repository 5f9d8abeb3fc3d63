/*
 * Turns texts into length-prefixed frames and back, and checks that a command line fits in one
 * frame. On the receiving side, FrameDecoder::feed collects bytes however the reads cut them,
 * decodeBuffered moves each complete frame into a queue, and takeFrame hands them out oldest
 * first. The first bad frame stops the decoder for good, yet frames queued before it can still be
 * taken.
 */
#include "toolkit/SessionFrame.h"

#include <QStringDecoder>
#include <QtEndian>

namespace kvx {

bool isControlCharacter(QChar ch)
{
    return ch.category() == QChar::Other_Control || ch.category() == QChar::Separator_Line
        || ch.category() == QChar::Separator_Paragraph;
}

std::optional<QString> commandRefusal(const QString& line)
{
    for (const QChar ch : line) {
        if (isControlCharacter(ch))
            return QStringLiteral("The command holds the control character U+%1")
                .arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    // The limit counts UTF-8 bytes, not characters: 30000 euro signs take 90000 bytes and are
    // refused.
    if (line.toUtf8().size() > qsizetype(MaxFrameBody))
        return QStringLiteral("The command is longer than %1 bytes").arg(MaxFrameBody);
    return std::nullopt;
}

std::optional<QByteArray> encodeFrame(const QString& text)
{
    const QByteArray body = text.toUtf8();
    if (body.size() > qsizetype(MaxFrameBody))
        return std::nullopt;
    // The header's bytes may start out uninitialized because the next line overwrites all four.
    // "LIST" becomes 00 00 00 04 and its four letters, eight bytes in all.
    QByteArray frame(FrameHeaderSize, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

void FrameDecoder::feed(QByteArrayView bytes)
{
    if (m_error != Error::None || bytes.isEmpty())
        return;
    m_buffer.append(bytes);
    decodeBuffered();
}

void FrameDecoder::decodeBuffered()
{
    qsizetype offset = 0;
    while (m_buffer.size() - offset >= FrameHeaderSize) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + offset);
        // Checked before the body is waited for, so an oversized length never makes the buffer
        // grow towards it.
        if (length > MaxFrameBody) {
            m_error = Error::Oversized;
            m_refusedLength = length;
            m_buffer.clear();
            return;
        }
        if (m_buffer.size() - offset - FrameHeaderSize < qsizetype(length))
            break;
        // Without ConvertInitialBom a leading U+FEFF would silently vanish from the text.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(QByteArrayView(m_buffer).sliced(offset + FrameHeaderSize, length));
        if (utf8.hasError()) {
            m_error = Error::InvalidUtf8;
            m_buffer.clear();
            return;
        }
        m_frames.push_back(std::move(text));
        offset += FrameHeaderSize + length;
    }
    // Drops the decoded frames in one go and keeps the start of the next. With a 5-byte body and
    // two bytes of another header buffered, offset is 9 and two bytes stay.
    m_buffer.remove(0, offset);
}

std::optional<QString> FrameDecoder::takeFrame()
{
    if (m_frames.empty())
        return std::nullopt;
    QString frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

QString FrameDecoder::errorString() const
{
    switch (m_error) {
    case Error::None:
        return {};
    case Error::Oversized:
        return QStringLiteral("a frame of %1 bytes, more than the %2 allowed").arg(m_refusedLength).arg(MaxFrameBody);
    case Error::InvalidUtf8:
        return QStringLiteral("a frame that is not valid UTF-8");
    }
    return {};
}

} // namespace kvx
