// What a terminal shows after a command, in any bytes and cut anywhere: the answer read off
// it never holds the echo's line before it, and is the same however the output was cut.
#include "FuzzInput.h"
#include "toolkit/HostProfile.h"
#include "toolkit/ScreenAnswer.h"

using namespace kvx;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says where the output is cut in two.
    const QByteArray output = fuzz::bytes(data + 1, size - 1);
    const qsizetype cut = output.isEmpty() ? 0 : data[0] % (output.size() + 1);
    const QString command = QStringLiteral("JD*OFFICE");

    ScreenAnswer whole(command, HostProfile::builtIn());
    whole.feed(QByteArrayView(output));
    ScreenAnswer pieces(command, HostProfile::builtIn());
    pieces.feed(QByteArrayView(output).first(cut));
    pieces.feed(QByteArrayView(output).sliced(cut));

    require(whole.whole() == pieces.whole(), "the answer does not depend on how the output came",
            QString::fromLatin1(output.toHex()));
    require(whole.sofar() == pieces.sofar(), "nor does the answer so far");
    if (const std::optional<QString> answer = whole.whole())
        require(!answer->endsWith(u'\n'), "an answer ends with its last line, not with a blank one", *answer);
    return 0;
}
