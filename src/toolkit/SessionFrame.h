#pragma once
// The session's wire format: each message is a frame of a 4-byte big-endian length and
// that many bytes of UTF-8 text, at most MaxFrameBody bytes. Pure functions over bytes,
// shared by the client and kvx-host; docs/session-protocol.md describes it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <optional>

namespace kvx {

inline constexpr quint32 MaxFrameBody = 64 * 1024;
inline constexpr qsizetype FrameHeaderSize = 4;

// The frame carrying `text`, or nothing when its UTF-8 is longer than MaxFrameBody.
[[nodiscard]] std::optional<QByteArray> encodeFrame(const QString& text);

// A C0 or C1 control, DEL, or a Unicode line or paragraph separator: what breaks a line.
[[nodiscard]] bool isControlCharacter(QChar ch);

// Why `line` cannot go out as one command ("The command holds the control character
// U+0009", "The command is longer than 65536 bytes"), or nothing when it can. A line break
// inside a command would reach the host as two commands.
[[nodiscard]] std::optional<QString> commandRefusal(const QString& line);

// Takes the bytes of a stream as they arrive and hands out whole frames. A length above
// the cap or a body that is not UTF-8 stops the decoder: the stream is out of step from
// there on, so the rest is ignored.
class FrameDecoder {
public:
    enum class Error { None, Oversized, InvalidUtf8 };

    void feed(QByteArrayView bytes);
    [[nodiscard]] std::optional<QString> takeFrame();

    [[nodiscard]] Error error() const { return m_error; }
    // "a frame of 70000 bytes, more than the 65536 allowed", "a frame that is not valid UTF-8"
    [[nodiscard]] QString errorString() const;
    // True while whole frames wait to be taken or part of a frame has arrived.
    [[nodiscard]] bool hasPendingData() const { return !m_frames.empty() || !m_buffer.isEmpty(); }

private:
    void decodeBuffered();

    QByteArray m_buffer;
    std::deque<QString> m_frames;
    Error m_error = Error::None;
    quint32 m_refusedLength = 0;
};

} // namespace kvx
