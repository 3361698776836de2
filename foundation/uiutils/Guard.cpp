#include "foundation/uiutils/Guard.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"

namespace {

// Called inside a catch handler. Nothing may leave it, not even a failure to show the error.
void reportCurrentException() noexcept
{
    QString text;
    try {
        try {
            throw;
        } catch (const SilentAbort &) {
            return;
        } catch (const std::exception &error) {
            text = ShownText(error);
        } catch (...) {
            text = QStringLiteral("Unknown error.");
        }
        ShowError(text);
    } catch (...) {
        try {
            WriteLogLine(text);
        } catch (...) {
        }
    }
}

} // namespace

bool Guarded(const std::function<void()> &body) noexcept
{
    try {
        body();
        return true;
    } catch (...) {
        reportCurrentException();
    }
    return false;
}
