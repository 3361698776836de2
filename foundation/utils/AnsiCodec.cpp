/*
 * Converts between QString and Windows-1256 bytes through ICU. Each thread uses its own converter,
 * opened on first use and closed when the thread ends. Each conversion first resets the
 * converter's direction, so state left by an earlier call cannot affect the next one.
 */
#include "foundation/utils/AnsiCodec.h"

#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>

namespace {

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU converters keep state and are not thread-safe: each thread gets its own.
UConverter *converter()
{
    thread_local ConverterPtr instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr created(ucnv_open("windows-1256", &status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU has no windows-1256 converter");
        // A character the code page lacks becomes a single "?" rather than the converter's default
        // substitute.
        ucnv_setSubstChars(created.get(), "?", 1, &status);
        return created;
    }();
    return instance.get();
}

} // namespace

namespace AnsiCodec {

QByteArray fromUnicode(const QString &text)
{
    if (text.isEmpty())
        return {};
    UConverter *cnv = converter();
    ucnv_resetFromUnicode(cnv);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // One byte per UTF-16 unit at most: a surrogate pair becomes a single "?".
    QByteArray out(text.size() + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(cnv, out.data(), out.size(), source, text.size(), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("windows-1256 conversion failed");
    out.resize(length);
    return out;
}

QString toUnicode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    UConverter *cnv = converter();
    ucnv_resetToUnicode(cnv);
    // Each Windows-1256 byte decodes to one UTF-16 unit, so the byte count bounds the length; the
    // extra unit holds the terminator.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()), out.size(),
                                         bytes.constData(), bytes.size(), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("windows-1256 conversion failed");
    out.resize(length);
    return out;
}

} // namespace AnsiCodec
