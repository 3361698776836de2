// Feeds arbitrary text to the decoders of the methods' text arguments: letter pairs (L) and URL
// encoding followed by letter pairs (UL). Only AppError may come out of a decoder; any other
// exception or a crash is a finding. A text that decodes must encode again to a text that
// decodes to the same thing.

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkLetterPairs(const QString &wire)
{
    try {
        const QString text = DecodeLetterPairs(wire);
        require(DecodeLetterPairs(EncodeLetterPairs(text)) == text);
    } catch (const AppError &) {
    }
}

void checkUrlLetterPairs(const QString &wire)
{
    try {
        const QString text = DecodeUrlLetterPairs(wire);
        require(DecodeUrlLetterPairs(EncodeUrlLetterPairs(text)) == text);
    } catch (const AppError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Wire texts are JSON strings: any character, though the peers send letters only.
    for (const QString &wire : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        checkLetterPairs(wire);
        checkUrlLetterPairs(wire);
    }
    return 0;
}
